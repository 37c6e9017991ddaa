/*
 * Surrounds a test with everything the engine needs and takes it all away again. SetUp points the
 * engine at a ring through the environment and enters the copied tree before it resets the
 * engine's state. Two observers then fill events and shots, which tests read and clear between
 * steps. TearDown shuts the engine down while the context, the folder and the observers still
 * exist, and only then removes them. The derived fixture adds a successful engineInit, so tests of
 * start-up itself use the base one.
 */
#pragma once
// A fresh copy of the data tree as the working folder, a headless GL context
// with a 1280 x 720 stand-in window, a camera ring of the test's own, and the
// engine's creation and release events.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "player/app/AppCore.h"
#include "engine/camera/CameraInterface.h"
#include "platform/gl/HeadlessContext.h"
#include "presentation/display/Display.h"
#include "tests/support/CameraRing.h"
#include "tests/support/TestSupport.h"

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        // The process id separates test programs running side by side and the counter separates
        // tests within one: the second test of process 4711 gets "/tess-engine-4711-2".
        ring = "/tess-engine-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
        shm_unlink(ring.c_str());
        setenv("TESS_CAMERA_RING", ring.c_str(), 1);
        work = testsupport::copyDataTree(dir);
        cwd = std::make_unique<testsupport::ScopedCwd>(work);
        context = platform::HeadlessContext::create(1280, 720);
        ASSERT_TRUE(context) << platform::HeadlessContext::lastError();
        player::resetEngineState();
        player::setSharedValue(&player::SharedValues::programFlags, player::kFlagTestMode);
        player::setWindowSize(1280, 720);
        player::setLifecycleObserver([this](const std::string& e) { events.push_back(e); });
        player::setShotObserver([this](float x, float y) { shots.emplace_back(x, y); });
        testsupport::resetLog();
    }

    void TearDown() override {
        player::shutdownSystems();
        // Both observers capture this fixture, so they must be gone before it is destroyed.
        player::setLifecycleObserver(nullptr);
        player::setShotObserver(nullptr);
        player::resetEngineState();
        player::setSharedValue(&player::SharedValues::programFlags, 0);
        testsupport::resetLog();
        context.reset();
        cwd.reset();
        shm_unlink(ring.c_str());
        unsetenv("TESS_CAMERA_RING");
    }

    std::vector<std::string> eventsStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        // Searching backwards from position 0 can match only at the start of the event, and the
        // order of events is kept.
        for (const auto& e : events)
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        return out;
    }

    // Writes entries into the ring as the driver does.
    void writeShots(const std::vector<std::pair<float, float>>& points) {
        auto driver = player::CameraInterface::create(ring);
        // A failed assertion here leaves only this helper; the calling test runs on, already
        // marked as failed.
        ASSERT_TRUE(driver);
        testsupport::writeRingShots(driver->view(), points);
    }

    testsupport::TempDir dir;
    std::string work;
    std::string ring;
    std::unique_ptr<testsupport::ScopedCwd> cwd;
    std::shared_ptr<platform::HeadlessContext> context;
    std::vector<std::string> events;
    std::vector<std::pair<float, float>> shots;
};

// The engine started on that context, with its display frame.
class StartedEngineFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(player::engineInit()) << testsupport::logPage();
        display = player::Display::current();
        ASSERT_TRUE(display);
    }
    std::shared_ptr<player::Display> display;
};
