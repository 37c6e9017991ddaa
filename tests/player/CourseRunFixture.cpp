/*
 * Starts a whole player engine for a test, drives it frame by frame and takes it down again. SetUp
 * first puts the surroundings in place (ring name, data tree, working directory, GL context,
 * manual clock) and starts the engine last, so that it finds them all. Input goes in as keys or as
 * shots written into the shared ring, and frame then moves the clock, updates and draws. The
 * networked variant changes flags and settings in the beforeEngine hook and records the station
 * reports.
 */
#include "tests/player/CourseRunFixture.h"

#include <sstream>

#include "common/File.h"
#include "engine/course/StationReports.h"
#include "tests/support/CameraRing.h"
#include "tests/support/engine/EngineHarness.h"

using namespace player;

namespace courserun {

// The first line names the columns: "Lane, Score" followed by "1, 95" gives a row with Lane = 1
// and Score = 95. Quotes have no special meaning. A line shorter than the header leaves its last
// columns out of the map, surplus values are dropped, and text without lines gives no rows.
std::vector<std::map<std::string, std::string>> resultRows(const std::string& text) {
    auto fields = [](const std::string& line) {
        std::vector<std::string> out;
        std::stringstream in(line);
        for (std::string field; std::getline(in, field, ',');) {
            const size_t first = field.find_first_not_of(" \r");
            const size_t last = field.find_last_not_of(" \r");
            // A field of blanks alone has no first character to keep; substr from npos would
            // throw, so it becomes an empty string.
            out.push_back(first == std::string::npos ? std::string() : field.substr(first, last - first + 1));
        }
        return out;
    };
    std::stringstream in(text);
    std::string line;
    std::getline(in, line);
    const std::vector<std::string> header = fields(line);
    std::vector<std::map<std::string, std::string>> rows;
    while (std::getline(in, line)) {
        const std::vector<std::string> values = fields(line);
        if (values.empty() || values[0] == "Shot totals") continue;
        std::map<std::string, std::string> row;
        for (size_t i = 0; i < header.size() && i < values.size(); ++i) row[header[i]] = values[i];
        rows.push_back(row);
    }
    return rows;
}

void CourseRun::SetUp() {
    static int counter = 0;
    ring = "/tess-course-run-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    shm_unlink(ring.c_str());
    setenv("TESS_CAMERA_RING", ring.c_str(), 1);
    work = testsupport::copyDataTree(dir);
    cwd = std::make_unique<testsupport::ScopedCwd>(work);
    context = platform::HeadlessContext::create(windowWidth, windowHeight);
    ASSERT_TRUE(context) << platform::HeadlessContext::lastError();
    clock = std::make_shared<ManualTimerClock>();
    setTimerClock(clock);
    resetEngineState();
    // Set after resetEngineState, so the reset cannot undo it, and before beforeEngine, which may
    // replace it.
    setSharedValue(&SharedValues::programFlags, kFlagTestMode);
    setWindowSize(windowWidth, windowHeight);
    setCourseSoundObserver([this](const std::string& s) { sounds.push_back(s); });
    testsupport::resetLog();
    createDirectory("Courses/Test");
    enginetest::writeWeaponsWithoutDrop();
    beforeEngine();
    ASSERT_TRUE(engineInit()) << testsupport::logPage();
}

// Stops the engine while its context, clock and working directory still exist. The sound observer
// holds this fixture's pointer and must be gone before the fixture is. GoogleTest calls TearDown
// even after a failed SetUp.
void CourseRun::TearDown() {
    shutdownSystems();
    setCourseSoundObserver(nullptr);
    resetEngineState();
    setSharedValue(&SharedValues::programFlags, 0);
    setTimerClock(nullptr);
    testsupport::resetLog();
    context.reset();
    cwd.reset();
    shm_unlink(ring.c_str());
    unsetenv("TESS_CAMERA_RING");
}

std::string CourseRun::writeCourse(const CourseSpec& spec, const std::string& file) {
    const std::string path = "Courses/Test/" + file + ".crs";
    testsupport::writeText(path, courseXml(spec));
    return path;
}

// A single update has to carry out the request. The path is compared too, so that a course loaded
// earlier is not taken for this one.
bool CourseRun::load(const std::string& path, int lanes) {
    setShooterCount(lanes);
    requestCourse("Test", "Test Course", path, false);
    if (!updateFrame(kFrame)) return false;
    return getCourse() != nullptr && programState().lastCoursePath == path;
}

CourseRun::RunSummary CourseRun::runToTotals(int lanes) {
    RunSummary summary;
    const int count = course()->stageCount();
    // The limit ends a course that is stuck: 40000 frames of 0.05 s are 2000 seconds of course
    // time.
    for (int i = 0; i < 40000 && course()->currentStageIndex() < count; ++i) {
        auto s = stage();
        // Asked before the stage's state, so a review on screen gets its Space whatever state the
        // stage is in. The page after the last stage, where reviewStage equals the stage count, is
        // the totals.
        if (stages()->isReviewShown()) {
            if (programState().reviewStage == count) summary.sawTotals = true;
            key(32);
        } else if (s->getState() == StageInstructions || s->getState() == StagePrompt) {
            key(32);
        } else if (s->getState() == StageShooting) {
            summary.sawShooting = true;
            if (i % 10 == 0) {
                for (int l = 0; l < lanes; ++l) {
                    const LaneArea& a = s->laneArea(l);
                    shoot({{(a.x1 + a.x2) * 0.5f, 360.0f}});
                }
            }
            if (s->shootingTime() > 20.0f) key(27);
        } else if (s->getState() == StageComplete) {
            summary.sawComplete = true;
        }
        frame(0.05f);
    }
    return summary;
}

// The clock moves first, so timers read during the update already see the new time. A failed
// assertion leaves this function only; the calling test runs on.
void CourseRun::frame(float dt) {
    clock->advanceSeconds(dt);
    ASSERT_TRUE(updateFrame(dt));
    drawFrame(dt);
}

void CourseRun::key(int code) { routeKey(code, 0); }

// Opens the engine's ring a second time by name and writes as a driver would. Closing it again
// leaves the ring in place, because it was there before.
void CourseRun::shoot(const std::vector<std::pair<float, float>>& points) {
    auto driver = CameraInterface::create(ring);
    ASSERT_TRUE(driver);
    testsupport::writeRingShots(driver->view(), points);
}

void CourseRun::shootAndFrame(float x, float y) {
    shoot({{x, y}});
    frame();
}

void CourseRunNetworked::beforeEngine() {
    setSharedValue(&SharedValues::programFlags, kFlagTestMode | kFlagNetworkMode);
    // The client listens for a station on loopback only, on a port of its own.
    testsupport::writeText("../../../Settings/Network.ini", "[Discovery]\nBindAddress = 127.0.0.1\nPort = 0\n");
    setSharedValue(&SharedValues::aarAfterStage, false);
    setSharedValue(&SharedValues::startToneDelay, 0);
    // A shot report goes into the general list as its bare code, with its payload kept in
    // shotReports, so the order of reports can be compared without shot data.
    setStationReportObserver([this](const std::string& code, const std::string& payload) {
        if (code == "RNSH") shotReports.push_back(payload);
        reports.push_back(payload.empty() || code == "RNSH" ? code : code + " " + payload);
    });
}

void CourseRunNetworked::TearDown() {
    setStationReportObserver(nullptr);
    CourseRun::TearDown();
}

// Later stages are copies of the first without its instructions. A count below 1 still gives one
// stage.
bool CourseRunNetworked::loadStages(int count, bool instructions) {
    CourseSpec c;
    c.stages[0].targets[0].hitsToDisable = 1;
    if (instructions) c.stages[0].instructions = {"Listen to the station."};
    for (int i = 1; i < count; ++i) {
        c.stages.push_back(c.stages[0]);
        c.stages.back().instructions.clear();
    }
    return loadAndStart(c);
}

bool CourseRunNetworked::loadAndStart(const CourseSpec& spec) {
    if (!load(spec)) return false;
    course()->start();  // the station's start
    return true;
}

}  // namespace courserun
