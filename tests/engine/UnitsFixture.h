#pragma once
// A temporary root folder (root + "Settings/..." as the programs see it) that is
// also the working folder, with a fresh log.
#include <string>

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

class UnitsTest : public ::testing::Test {
protected:
    UnitsTest() : cwd_(dir_.path()) { testsupport::resetLog(); }
    ~UnitsTest() override { testsupport::resetLog(); }

    // root + "Settings/"...: the folder above the shared settings folder.
    std::string root() const { return dir_.path() + "/"; }

    void writeAmmunition(const std::string& name, const std::string& body) {
        testsupport::writeText(root() + "Settings/Ammunition/" + name + ".ini", body);
    }
    void writeWeaponInfo(const std::string& body) {
        testsupport::writeText(root() + "Settings/WeaponInfo.ini", body);
    }
    static bool logged(const std::string& text) { return testsupport::logContains(text); }

    // The default ammunition as the system settings editor writes it.
    static constexpr const char* kDefaultAmmunition =
        "[Ammunition]\nBC = 0.131000\nDragFunction = 0\nCaliber = 0.204000\n"
        "MuzzleVelocity = 2732.000000\nWeight = 45.000000\nZeroRange = 100.000000\n"
        "SightHeight = 0.041667\n";

private:
    testsupport::TempDir dir_;
    testsupport::ScopedCwd cwd_;
};
