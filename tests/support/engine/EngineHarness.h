#pragma once
// A run engine with no player around it: the program-wide objects are recording
// fakes of the engine's own interfaces (screen, sounds, text, station) and
// pictures held in memory, the timer clock moves only with the frames, and a
// course runs from its text in a working folder of the test's own. No GL
// context, data tree, camera ring or app core is needed; the update and draw
// passes are the harness's, in the app core's order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/Timer.h"
#include "engine/app/ProgramState.h"
#include "tests/support/CourseText.h"
#include "tests/support/TestSupport.h"
#include "tests/support/engine/CourseProbe.h"
#include "tests/support/engine/MemoryResources.h"
#include "tests/support/engine/RecordingDisplay.h"
#include "tests/support/engine/RecordingSound.h"
#include "tests/support/engine/RecordingStation.h"
#include "tests/support/engine/RecordingText.h"

namespace enginetest {

// No bullet drop unless a test gives a position its ammunition: the weapon
// settings of the working folder's tree with ammunition and weather off.
void writeWeaponsWithoutDrop();
// The engine's own program-wide objects made afresh from the working folder:
// settings, options, run data, weapons and timer; false when one cannot be made.
bool makeEngineObjects(player::ProgramObjects& objects);

class EngineHarness : public ::testing::Test, public CourseProbe {
protected:
    void SetUp() override;
    void TearDown() override;

    // The picture of the shipped data tree at path (relative to the working
    // folder, "Targets/Bullseye.png"), decoded into memory, with its target
    // settings file beside it in the working folder.
    void addShippedPicture(const std::string& path);
    // A file of the shipped data tree copied into the working folder, for what
    // the engine reads itself; nothing when the tree has none.
    void copyShippedFile(const std::string& path);
    // Writes the course to "Courses/Test/<file>.crs" with the pictures its
    // targets name, and returns its path.
    std::string writeCourse(const courserun::CourseSpec& course, const std::string& file = "Test");
    // Makes and, without a station, starts the course, as the app core loads one.
    bool load(const std::string& path, int lanes = 1);
    bool load(const courserun::CourseSpec& course, int lanes = 1) { return load(writeCourse(course), lanes); }
    // One update and one draw pass of dt; the timer clock moves by dt first.
    void frame(float dt = kFrame) override;
    void key(int code) override;
    // Shots at window positions, taken by the next update pass.
    void shoot(const std::vector<std::pair<float, float>>& points);
    void shootAndFrame(float x, float y);
    // The station stands in the program from now on (network mode).
    void useStation();

    testsupport::TempDir dir;
    std::string work;
    std::unique_ptr<testsupport::ScopedCwd> cwd;
    std::shared_ptr<ManualTimerClock> clock;
    std::vector<std::pair<float, float>> pendingShots;
    int windowWidth = 1280, windowHeight = 720;

    std::shared_ptr<RecordingDisplay> display = std::make_shared<RecordingDisplay>();
    std::shared_ptr<RecordingText> text = std::make_shared<RecordingText>();
    std::shared_ptr<RecordingSound> soundSystem = std::make_shared<RecordingSound>();
    std::shared_ptr<MemoryResources> resources = std::make_shared<MemoryResources>();
    std::shared_ptr<RecordingStation> station = std::make_shared<RecordingStation>();
};

}  // namespace enginetest
