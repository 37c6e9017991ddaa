/*
 * Runs whole courses without a visible window: it writes course files, starts the engine in a copy
 * of the data tree and steps it frame by frame. Time comes from a manual clock, and shots enter
 * through the camera ring whose name SetUp puts into the environment. A test describes a course,
 * loads it and then alternates keys or shots with frames, since input takes effect when a frame is
 * updated. The networked fixture changes the flags and settings through beforeEngine, records the
 * reports to the station and plays the station's part by starting the course itself.
 */
#include "tests/course-run/CourseRunFixture.h"

#include <sstream>

#include "common/File.h"
#include "engine/course/StationReports.h"
#include "tests/support/CameraRing.h"

using namespace player;

namespace courserun {

namespace {

// Writes six decimals, so 0.5 becomes 0.500000; a stream would shorten it or switch to an exponent
// for large values. The longest float needs 48 characters with its sign and final zero, which fits
// the buffer.
std::string f(float v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", v);
    return buffer;
}

}  // namespace

// Texts go into the XML without escaping, so a name with & or < must be passed already escaped.
// The header and a target's extra are inserted as raw XML and bring their own tags and line ends.
std::string courseXml(const CourseSpec& course) {
    std::ostringstream out;
    out << "<Course>\n\t<Version>2.01</Version>\n\t<Name>" << course.name << "</Name>\n" << course.header;
    out << "\t<Stages>\n";
    if (!course.background.empty())
        out << "\t\t<Background>\n\t\t\t<Image>" << course.background << "</Image>\n\t\t</Background>\n";
    for (const StageSpec& s : course.stages) {
        out << "\t\t<Stage>\n\t\t\t<Name>" << s.name << "</Name>\n\t\t\t<ParTime>" << s.parTime
            << "</ParTime>\n\t\t\t<RoundLimit>" << s.roundLimit << "</RoundLimit>\n";
        if (!s.background.empty()) out << "\t\t\t<BackgroundName>" << s.background << "</BackgroundName>\n";
        out << "\t\t\t<Instructions>\n";
        for (const auto& line : s.instructions) out << "\t\t\t\t<Instruction>" << line << "</Instruction>\n";
        out << "\t\t\t\t<InstructionDelay>" << f(s.instructionDelay)
            << "</InstructionDelay>\n\t\t\t\t<InstructionColor>FFFFFF</InstructionColor>\n\t\t\t</Instructions>\n";
        // With writeTargets off the Targets element is missing altogether, while an empty target
        // list still writes an empty element. Tests can tell the two cases apart.
        if (s.writeTargets) {
            out << "\t\t\t<Targets>\n";
            for (const TargetSpec& t : s.targets) {
                out << "\t\t\t\t<Target>\n"
                    << "\t\t\t\t\t<Image>" << t.image << "</Image>\n"
                    << "\t\t\t\t\t<FaceSound>" << t.faceSound << "</FaceSound>\n"
                    << "\t\t\t\t\t<Sound>" << t.sound << "</Sound>\n"
                    << "\t\t\t\t\t<X>" << f(t.x) << "</X>\n\t\t\t\t\t<Y>" << f(t.y) << "</Y>\n"
                    << "\t\t\t\t\t<Distance>" << f(t.distance) << "</Distance>\n"
                    << "\t\t\t\t\t<Units>" << t.units << "</Units>\n"
                    << "\t\t\t\t\t<InitialDelay>" << f(t.initialDelay) << "</InitialDelay>\n"
                    << "\t\t\t\t\t<ShowTime>" << f(t.showTime) << "</ShowTime>\n"
                    << "\t\t\t\t\t<HitsToDisable>" << t.hitsToDisable << "</HitsToDisable>\n"
                    << "\t\t\t\t\t<TargetAction>" << t.action << "</TargetAction>\n"
                    << "\t\t\t\t\t<RepeatAction>" << (t.repeat ? "true" : "false") << "</RepeatAction>\n"
                    << "\t\t\t\t\t<RepeatActionDelay>" << f(t.repeatDelay) << "</RepeatActionDelay>\n"
                    << "\t\t\t\t\t<NoShoot>" << (t.noShoot ? "true" : "false") << "</NoShoot>\n"
                    << "\t\t\t\t\t<TargetType>" << t.type << "</TargetType>\n"
                    << t.extra << "\t\t\t\t</Target>\n";
            }
            out << "\t\t\t</Targets>\n";
        }
        out << "\t\t</Stage>\n";
    }
    out << "\t</Stages>\n</Course>\n";
    return out.str();
}

// The first line gives the column names and each later row becomes a map from name to value:
// "Lane, Score" followed by "1, 50" gives Score = 50. The line of shot totals is left out.
std::vector<std::map<std::string, std::string>> resultRows(const std::string& text) {
    auto fields = [](const std::string& line) {
        std::vector<std::string> out;
        std::stringstream in(line);
        for (std::string field; std::getline(in, field, ',');) {
            const size_t first = field.find_first_not_of(" \r");
            const size_t last = field.find_last_not_of(" \r");
            // A blank field finds no first character, and substr from npos would throw, so it is
            // turned into an empty string.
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
        // An empty line gives no fields, so this must be tested before values[0] is read.
        if (values.empty() || values[0] == "Shot totals") continue;
        std::map<std::string, std::string> row;
        // Stops at the shorter of the two lists: a short row lacks the last columns and surplus
        // values are dropped.
        for (size_t i = 0; i < header.size() && i < values.size(); ++i) row[header[i]] = values[i];
        rows.push_back(row);
    }
    return rows;
}

void CourseRun::SetUp() {
    static int counter = 0;
    // The process id separates test programs running at the same time, and the counter separates
    // tests within one. The unlink below removes a ring left behind under the same name.
    ring = "/tess-course-run-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    shm_unlink(ring.c_str());
    setenv("TESS_CAMERA_RING", ring.c_str(), 1);
    work = testsupport::copyDataTree(dir);
    cwd = std::make_unique<testsupport::ScopedCwd>(work);
    context = platform::HeadlessContext::create(windowWidth, windowHeight);
    ASSERT_TRUE(context) << platform::HeadlessContext::lastError();
    clock = std::make_shared<ManualTimerClock>();
    // Set before the engine starts, so timers made during engineInit already follow the manual
    // clock.
    setTimerClock(clock);
    resetEngineState();
    setSharedValue(&SharedValues::programFlags, kFlagTestMode);
    setWindowSize(windowWidth, windowHeight);
    setCourseSoundObserver([this](const std::string& s) { sounds.push_back(s); });
    testsupport::resetLog();
    createDirectory("Courses/Test");
    // No bullet drop unless a test gives a position its ammunition.
    std::string weapons;
    for (int i = 1; i <= 5; ++i)
        weapons += "[Shooter" + std::to_string(i) + "]\nAmmunition = Disabled\nWeather = Disabled\n";
    testsupport::writeText("../../../Settings/WeaponInfo.ini", weapons);
    // The hook runs after the flags are set, so a derived fixture can replace them, and before
    // engineInit, so the engine starts with its choices.
    beforeEngine();
    ASSERT_TRUE(engineInit()) << testsupport::logPage();
}

void CourseRun::TearDown() {
    // The engine goes down first, while its graphics context and working folder still exist. The
    // sound observer holds this and must be gone before the fixture is.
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

bool CourseRun::load(const std::string& path, int lanes) {
    setShooterCount(lanes);
    requestCourse("Test", "Test Course", path, false);
    // The request is carried out by this frame. Comparing the path as well makes sure that the
    // course now open is the requested one and not an earlier one. The manual clock does not move
    // here.
    if (!updateFrame(kFrame)) return false;
    return getCourse() != nullptr && programState().lastCoursePath == path;
}

CourseRun::RunSummary CourseRun::runToTotals(int lanes) {
    RunSummary summary;
    const int count = course()->stageCount();
    // At 0.05 seconds a frame the limit equals 2000 simulated seconds, so a course that hangs ends
    // the loop instead of the test program. Callers have to check the summary, because reaching
    // the limit reports nothing.
    for (int i = 0; i < 40000 && course()->currentStageIndex() < count; ++i) {
        auto s = stage();
        if (stages()->isReviewShown()) {
            if (programState().reviewStage == count) summary.sawTotals = true;
            key(32);
        } else if (s->getState() == StageInstructions || s->getState() == StagePrompt) {
            key(32);
        } else if (s->getState() == StageShooting) {
            summary.sawShooting = true;
            // One shot per lane every tenth pass, which is every half second of simulated time, at
            // the middle of the lane: x1 = 0 and x2 = 640 give 320.
            if (i % 10 == 0) {
                for (int l = 0; l < lanes; ++l) {
                    const LaneArea& a = s->laneArea(l);
                    shoot({{(a.x1 + a.x2) * 0.5f, 360.0f}});
                }
            }
            // Key 27 is sent once shooting has lasted over 20 seconds, for stages that these shots
            // do not finish.
            if (s->shootingTime() > 20.0f) key(27);
        } else if (s->getState() == StageComplete) {
            summary.sawComplete = true;
        }
        frame(0.05f);
    }
    return summary;
}

void CourseRun::frame(float dt) {
    // The clock moves by the same dt that the update gets, so timers and frame steps agree. A
    // failed update ends this function before drawing, but the caller's loop goes on.
    clock->advanceSeconds(dt);
    ASSERT_TRUE(updateFrame(dt));
    drawFrame(dt);
}

void CourseRun::frames(int n, float dt) {
    for (int i = 0; i < n; ++i) frame(dt);
}

void CourseRun::key(int code) { routeKey(code, 0); }

void CourseRun::shoot(const std::vector<std::pair<float, float>>& points) {
    // Opens the ring by name as a camera driver would and writes the points as one group. The
    // engine sees them at the next update, so a frame has to follow.
    auto driver = CameraInterface::create(ring);
    ASSERT_TRUE(driver);
    testsupport::writeRingShots(driver->view(), points);
}

void CourseRun::shootAndFrame(float x, float y) {
    shoot({{x, y}});
    frame();
}

// Key 32 moves past instructions and prompts; other states just get time to pass. The limit on
// frames turns a stage that never opens into a failed check.
void CourseRun::startShooting(int maxFrames) {
    for (int i = 0; i < maxFrames && stage() && stage()->getState() != StageShooting; ++i) {
        const int s = stage()->getState();
        if (s == StageInstructions || s == StagePrompt) key(32);
        frame();
    }
    ASSERT_TRUE(stage());
    ASSERT_EQ(stage()->getState(), StageShooting);
}

// From here to target, each step passes on a null pointer when the one before it has nothing, so
// tests may ask before a course is loaded.
std::shared_ptr<StageManager> CourseRun::stages() const {
    auto c = course();
    return c ? c->stageManager() : nullptr;
}

std::shared_ptr<Stage> CourseRun::stage() const {
    auto s = stages();
    return s ? s->getCurrentStage() : nullptr;
}

std::shared_ptr<TargetManager> CourseRun::lane(int i) const {
    auto s = stage();
    return s ? s->targetManager(i) : nullptr;
}

std::shared_ptr<Target> CourseRun::target(int laneIndex, int index) const {
    auto l = lane(laneIndex);
    return l ? l->target(index) : nullptr;
}

int CourseRun::soundCount(const std::string& name) const {
    int n = 0;
    for (const auto& s : sounds) n += s == name ? 1 : 0;
    return n;
}

void CourseRunNetworked::beforeEngine() {
    // The call replaces the flags that SetUp has stored, so the test mode flag has to be given
    // again.
    setSharedValue(&SharedValues::programFlags, kFlagTestMode | kFlagNetworkMode);
    // The client listens for a station on loopback only, on a port of its own.
    testsupport::writeText("../../../Settings/Network.ini", "[Discovery]\nBindAddress = 127.0.0.1\nPort = 0\n");
    setSharedValue(&SharedValues::aarAfterStage, false);
    setSharedValue(&SharedValues::startToneDelay, 0);
    setStationReportObserver([this](const std::string& code, const std::string& payload) {
        // The payload of a shot report is kept apart and reports gets the bare code, so tests can
        // compare the order of reports without the shot data. Other codes are joined to their
        // payload by a space.
        if (code == "RNSH") shotReports.push_back(payload);
        reports.push_back(payload.empty() || code == "RNSH" ? code : code + " " + payload);
    });
}

void CourseRunNetworked::TearDown() {
    // Dropped before the base class shuts the engine down, so reports sent during shutdown are not
    // recorded.
    setStationReportObserver(nullptr);
    CourseRun::TearDown();
}

// CourseSpec already contains one stage with one target, so a count of 3 adds two copies, and a
// count below 1 still gives one stage. The copies lose their instructions, so at most the first
// stage has any.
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
