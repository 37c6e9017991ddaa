#pragma once
// Small writers of the media records and a working-folder fixture for the
// catalogue and archive tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace cattest {

// The 1044-byte media header: magic, path and name.
std::string mediaHeader(const std::string& path, const std::string& name);
std::string targetRecord(const std::string& path, const std::string& name, int filterCategory);
std::string objectRecord(const std::string& path, const std::string& name, int material);
std::string stockList(const std::vector<std::string>& names);

// A temporary working folder that is the current folder for the test's life.
class WorkFolder : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::resetLog();
        cwd = std::make_unique<testsupport::ScopedCwd>(dir.path());
    }
    void TearDown() override { cwd.reset(); }
    void put(const std::string& relative, const std::string& content = "x") {
        testsupport::writeText(dir.file(relative), content);
    }
    void mkdir(const std::string& relative);

    testsupport::TempDir dir;
    std::unique_ptr<testsupport::ScopedCwd> cwd;
};

}  // namespace cattest
