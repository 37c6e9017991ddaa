#pragma once
// A running player engine on a fresh copy of the data tree: headless GL with a
// stand-in window, a camera ring of the test's own, a timer clock that moves
// only with the frames, and the sounds the course plays. Courses are written
// into "Courses/Test/" and run frame by frame with a fixed frame time.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "common/Timer.h"
#include "player/app/AppCore.h"
#include "engine/camera/CameraInterface.h"
#include "engine/course/Course.h"
#include "engine/course/CourseSounds.h"
#include "engine/course/StageManager.h"
#include "engine/course/Target.h"
#include "engine/course/TargetManager.h"
#include "platform/gl/HeadlessContext.h"
#include "tests/support/CourseText.h"
#include "tests/support/TestSupport.h"
#include "tests/support/engine/CourseProbe.h"

namespace courserun {

// The lines of a results file between its header and its totals line, as a
// plain CSV reader sees them: fields split at commas and trimmed, each named
// by the header's column.
std::vector<std::map<std::string, std::string>> resultRows(const std::string& text);

class CourseRun : public ::testing::Test, public enginetest::CourseProbe {
protected:
    void SetUp() override;
    void TearDown() override;
    // Hook for tests that change the data tree before the engine starts.
    virtual void beforeEngine() {}

    // Writes the course to "Courses/Test/<file>.crs" and returns its path.
    std::string writeCourse(const CourseSpec& course, const std::string& file = "Test");
    // Loads (and, stand-alone, starts) the course through a course request.
    bool load(const std::string& path, int lanes = 1);
    bool load(const CourseSpec& course, int lanes = 1) { return load(writeCourse(course), lanes); }
    // One update and one draw pass of dt; the timer clock moves by dt first.
    void frame(float dt = kFrame) override;
    void key(int code) override;
    // Camera shots at window positions, taken by the next update pass.
    void shoot(const std::vector<std::pair<float, float>>& points);
    void shootAndFrame(float x, float y);

    // What a loaded course went through on its way to the totals.
    struct RunSummary {
        bool sawShooting = false;
        bool sawTotals = false;
        bool sawComplete = false;
    };
    // Runs the loaded course stage by stage with the lanes given: Space through
    // instructions, prompts and reviews, one shot per lane every ten frames, a
    // stage ended with Escape after 20 seconds of shooting.
    RunSummary runToTotals(int lanes);

    testsupport::TempDir dir;
    std::string work;
    std::string ring;
    std::unique_ptr<testsupport::ScopedCwd> cwd;
    std::shared_ptr<platform::HeadlessContext> context;
    std::shared_ptr<ManualTimerClock> clock;
    int windowWidth = 1280, windowHeight = 720;
};

// The engine in network mode with the station's reports recorded ("CODE" or
// "CODE payload"; the shot reports as "RNSH").
class CourseRunNetworked : public CourseRun {
protected:
    void beforeEngine() override;
    void TearDown() override;
    // A course of `count` stages of one bullseye that one hit ends.
    bool loadStages(int count, bool instructions);
    // Loads the course and starts it as the station's "PLAY" does.
    bool loadAndStart(const CourseSpec& course);

    std::vector<std::string> reports;
    std::vector<std::string> shotReports;
};

}  // namespace courserun
