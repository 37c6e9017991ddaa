// The app core: start-up order and its failure messages, shutdown order, the
// update pass with course requests and camera shots, and the program-wide values.
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <thread>

#include "common/File.h"
#include "engine/course/Course.h"
#include "engine/course/Stage.h"
#include "engine/course/StageManager.h"
#include "engine/course/TargetManager.h"
#include "presentation/display/AARControls.h"
#include "engine/zeroing/ShotOffset.h"
#include "presentation/display/Display.h"
#include "presentation/menu/MenuManager.h"
#include "tests/player/EngineFixture.h"
#include "tests/player/Spawn.h"

using namespace player;

namespace {

// Compared as a whole, so a system that is added, dropped or moved at start-up has to be changed
// here too. The list holds for a start without network mode, which puts the client and its thread
// at indices 8 and 9.
const std::vector<std::string> kStartUp = {
    "create camera interface", "create global settings", "create options",         "create lighting conditions",
    "create usage data",       "create run data",        "create weapon manager",  "create translations",
    "create GUI manager",      "create program settings", "create sound system",   "create timer",
    "create resource manager", "create display",         "create menu manager",    "create course",
    "create shot offset"};

// This is not the start-up order reversed: the shot offset is created last but released fourth,
// and the camera interface is created first but released near the end. A start-up that failed half
// way must release its systems in this same order, with gaps for those it never made.
const std::vector<std::string> kShutdown = {
    "release course",         "release menu manager",     "release translations",     "release shot offset",
    "release weapon manager", "release usage data",       "release run data",         "release program settings",
    "release GUI manager",    "release sound system",     "release options",          "release lighting conditions",
    "release global settings", "release timer",           "release camera interface", "release resource manager",
    "release display"};

}  // namespace

using AppCore = EngineFixture;

TEST_F(AppCore, StartsInOrderAndShutsDownInOrder) {
    ASSERT_TRUE(engineInit()) << testsupport::logPage();
    EXPECT_EQ(eventsStartingWith("create"), kStartUp);
    ASSERT_TRUE(getCourse());
    EXPECT_EQ(getCourse()->name(), "Default Background");
    EXPECT_EQ(programState().lastCoursePath, "Default\\DefaultBackground.crs");
    auto camera = getCameraInterface();
    ASSERT_TRUE(camera);
    EXPECT_TRUE(camera->isEnabled());
    EXPECT_FALSE(testsupport::logContains("Unable to"));
    // The test lets go of its own handle so that it does not hold on to the player's camera
    // interface during the shutdown checked below.
    camera.reset();
    // A driver holding the ring sees what the shutdown leaves in it.
    auto after = CameraInterface::create(ring);
    ASSERT_TRUE(after);
    EXPECT_TRUE(after->isEnabled());

    events.clear();
    shutdownSystems();
    // The events are compared unfiltered here, so the shutdown may report nothing besides these
    // releases.
    EXPECT_EQ(events, kShutdown);
    EXPECT_FALSE(getDisplay());
    EXPECT_FALSE(getCourse());
    // The second handle has its own view of the ring and can still read it after the player has
    // let go: disabled, with both indices back at zero.
    EXPECT_FALSE(after->isEnabled());
    EXPECT_EQ(*reinterpret_cast<uint32_t*>(after->view() + camera_ring::kOffsetRead), 0u);
    EXPECT_EQ(*reinterpret_cast<uint32_t*>(after->view() + camera_ring::kOffsetWrite), 0u);
    // Shutdown writes the options file back.
    EXPECT_TRUE(fileExists("Options/Options.ini", true));
}

// A driver that made the ring and left stale indices in it, holding no lock and
// knowing only the ring's layout (336 bytes; read index at 320, write index at
// 324, enable byte at 328): start-up keeps that very ring, empties it and
// enables it, so what the driver writes next is what the player reads.
TEST_F(AppCore, StartUpEmptiesAndEnablesTheRingADriverMadeFirst) {
    // SetUp has unlinked this name, so the call makes a new ring, and it does so before engineInit
    // has a chance to.
    const int fd = shm_open(ring.c_str(), O_CREAT | O_RDWR, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 336), 0);
    void* mapped = mmap(nullptr, 336, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    ASSERT_NE(mapped, MAP_FAILED);
    auto* view = static_cast<uint8_t*>(mapped);
    // Indices 9 and 12 look like entries still waiting to be read. Start-up must set both to 0, or
    // the player would take stale entries for shots.
    const uint32_t read = 9, write = 12;
    std::memcpy(view + 320, &read, 4);
    std::memcpy(view + 324, &write, 4);
    view[328] = 0;

    ASSERT_TRUE(engineInit()) << testsupport::logPage();
    // Both start at 1 so that the zeros expected below can only have come from the ring.
    uint32_t r = 1, w = 1;
    std::memcpy(&r, view + 320, 4);
    std::memcpy(&w, view + 324, 4);
    EXPECT_EQ(r, 0u);
    EXPECT_EQ(w, 0u);
    EXPECT_NE(view[328], 0) << "the player enables the ring the driver writes into";
    munmap(mapped, 336);
}

TEST_F(AppCore, EachMissingDataFileStopsStartUpWithItsMessage) {
    struct Case {
        const char* file;
        std::vector<std::string> messages;
        const char* lastCreated;
    };
    // The last field is the system that came up just before the one that failed, since a system
    // that fails reports no creation. Without the font the GUI manager fails, and the entry before
    // it in kStartUp is "create translations". Where two messages are given, the first names the
    // part that failed and the second the system that needed it.
    const std::vector<Case> cases = {
        {"GUI/English.ttf", {"Unable to create GUI manager."}, "create translations"},
        {"Sounds/Shot.wav", {"Unable to create sound system."}, "create program settings"},
        {"Sounds/ParSound.wav", {"Unable to create sound system."}, "create program settings"},
        {"GUI/InstructionDialog.xml", {"Unable to create instruction dialog", "Unable to create display."},
         "create resource manager"},
        {"GUI/TextDialog.xml", {"Unable to create text dialog", "Unable to create display."},
         "create resource manager"},
        {"res/Textures/Exit.png", {"Unable to load button image", "Unable to create display."},
         "create resource manager"},
        {"res/Textures/Decrease.png", {"Unable to get button texture", "Unable to create display."},
         "create resource manager"},
        {"Default/DefaultBackground.crs", {"Unable to load default course."}, "create menu manager"},
    };
    const std::string all = testsupport::readText("GUI/English.ttf");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The content is kept so that the file can be put back at the end of the round; each case
        // then lacks its own file and no other.
        const std::string saved = testsupport::readText(c.file);
        ASSERT_TRUE(deleteFile(c.file));
        // Events and log are emptied for each case, or the messages and creations of the case
        // before would count for this one.
        events.clear();
        testsupport::resetLog();
        EXPECT_FALSE(engineInit());
        for (const auto& m : c.messages) EXPECT_TRUE(testsupport::logContains(m)) << m;
        EXPECT_TRUE(testsupport::logContains("Unable to initialize"));
        auto created = eventsStartingWith("create");
        ASSERT_FALSE(created.empty());
        EXPECT_EQ(created.back(), c.lastCreated);
        // What was made is released at shutdown, in the shutdown order.
        events.clear();
        shutdownSystems();
        auto released = eventsStartingWith("release");
        EXPECT_EQ(released.size(), created.size());
        // The position only moves forward through kShutdown, so releases may skip entries but not
        // go back. When the font is missing, eight systems exist and are found at indices 2, 4, 5,
        // 6, 10, 11, 12 and 14. A release that comes too early or is unknown drives the position
        // to the end and fails the check.
        size_t pos = 0;
        for (const auto& r : released) {
            while (pos < kShutdown.size() && kShutdown[pos] != r) ++pos;
            EXPECT_LT(pos, kShutdown.size()) << r << " out of order";
        }
        testsupport::writeText(c.file, saved);
        // The same reset and flag as in SetUp, so the next case starts up like the first.
        resetEngineState();
        setSharedValue(&SharedValues::programFlags, kFlagTestMode);
    }
}

TEST_F(AppCore, MissingMachineSettingsKeepDefaultsAndOffsetsAreCopied) {
    ASSERT_TRUE(deleteFile("../../../Settings/Settings.ini"));
    ASSERT_TRUE(engineInit());
    // A missing settings file does not stop start-up; the offsets simply stay at zero.
    for (float v : programState().shotOffsets) EXPECT_EQ(v, 0.0f);
    shutdownSystems();
    resetEngineState();
    setSharedValue(&SharedValues::programFlags, kFlagTestMode);
    testsupport::writeText("../../../Settings/Settings.ini", "shooter1X = 12.5\nshooter5Y = -3\n");
    ASSERT_TRUE(engineInit());
    // Offsets lie in X, Y pairs by shooter: shooter n has X at 2(n - 1) and Y right after it. So
    // shooter1X is index 0, shooter5Y is index 9, and index 2, set below, is saved as shooter2X.
    EXPECT_FLOAT_EQ(programState().shotOffsets[0], 12.5f);
    EXPECT_FLOAT_EQ(programState().shotOffsets[9], -3.0f);
    programState().shotOffsets[2] = 4.0f;
    EXPECT_TRUE(saveShotOffsets());
    EXPECT_NE(testsupport::readText("../../../Settings/Settings.ini").find("shooter2X = 4.000000"), std::string::npos);
}

TEST_F(AppCore, ShotsWaitingAtThePassAreRoutedInRingOrder) {
    ASSERT_TRUE(engineInit());
    engineEnterMenu();
    writeShots({{10, 20}, {30, 40}, {50, 60}});
    ASSERT_TRUE(updateFrame(0.016f));
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_EQ(shots[0], std::make_pair(10.0f, 20.0f));
    EXPECT_EQ(shots[2], std::make_pair(50.0f, 60.0f));
    // Nothing new was written, so a second pass must leave the count at three: a routed shot is
    // used up and not read again.
    ASSERT_TRUE(updateFrame(0.016f));
    EXPECT_EQ(shots.size(), 3u);
}

TEST_F(AppCore, NoShotIsTakenInThePassThatLoadsACourse) {
    ASSERT_TRUE(engineInit());
    engineEnterMenu();
    requestDefaultCourse(false);
    writeShots({{1, 2}, {3, 4}});
    ASSERT_TRUE(updateFrame(0.016f));
    // The shots are held back, not lost: they stay in the ring while the course loads, and the
    // next pass routes both.
    EXPECT_TRUE(shots.empty());
    EXPECT_FALSE(currentCourseRequest().pending);
    ASSERT_TRUE(updateFrame(0.016f));
    EXPECT_EQ(shots.size(), 2u);
}

TEST_F(AppCore, ACourseRequestThatCannotBeLoadedReturnsToTheCourseSelection) {
    struct Case {
        const char* category;
        const char* name;
        const char* path;
    };
    // The first case names a file that does not exist. The others each leave one field empty, the
    // category, the name or the path, and one empty field is enough to refuse the request even
    // when the path is that of the default course.
    for (Case c : {Case{"Menu", "Gone", "Courses/Nowhere/Gone.crs"}, Case{"", "Default Background",
                   "Default\\DefaultBackground.crs"}, Case{"Menu", "", "Default\\DefaultBackground.crs"},
                   Case{"Menu", "X", ""}}) {
        // Each round ends with a shutdown, so the next one needs an engine started afresh.
        if (!getDisplay()) {
            ASSERT_TRUE(engineInit());
        }
        requestCourse(c.category, c.name, c.path, false);
        // A course that cannot be loaded does not fail the pass: it returns true, logs the message
        // and asks for no quit.
        EXPECT_TRUE(updateFrame(0.016f)) << c.path;
        EXPECT_TRUE(testsupport::logContains("Unable to load course")) << c.path;
        EXPECT_EQ(getMenuManager()->pendingRequest(), 0) << c.path;
        EXPECT_FALSE(isQuitRequested());
        shutdownSystems();
        resetEngineState();
        setSharedValue(&SharedValues::programFlags, kFlagTestMode);
    }
}

TEST_F(AppCore, RestartRequestsTheLastCourseAgainWithStart) {
    // Before start-up there is no course to restart, so the call is refused.
    EXPECT_FALSE(restartCourse());
    ASSERT_TRUE(engineInit());
    requestCourse("Menu", "Default Background", "Default\\DefaultBackground.crs", false);
    ASSERT_TRUE(updateFrame(0.016f));
    ASSERT_TRUE(restartCourse());
    // The first request was made with start off; the restart repeats its name but turns start on.
    // The pass that serves it clears the flag again.
    CourseRequest r = currentCourseRequest();
    EXPECT_TRUE(r.pending);
    EXPECT_TRUE(r.start);
    EXPECT_EQ(r.name, "Default Background");
    ASSERT_TRUE(updateFrame(0.016f));
    EXPECT_FALSE(currentCourseRequest().start);
}

TEST_F(AppCore, ProgramWideValues) {
    ASSERT_TRUE(engineInit());
    // Indices count from 0 but the default names from 1. A name that was set replaces the number
    // after "Lane", and an index beyond the names given, such as 2 with two names, falls back to
    // its number.
    EXPECT_EQ(getLaneName(0), "Lane 1");
    setLaneNames({"Alpha", "Bravo"});
    EXPECT_EQ(getLaneName(1), "Lane Bravo");
    EXPECT_EQ(getLaneName(2), "Lane 3");
    // The default course has no stages: index 0 is its totals page, 1 is past it.
    setReviewStage(0);
    EXPECT_EQ(programState().reviewStage, 0);
    // An index outside the range, above or below, is ignored and leaves the review stage as it
    // was; it is not moved to the nearest valid one.
    setReviewStage(1);
    EXPECT_EQ(programState().reviewStage, 0);
    setReviewStage(-1);
    EXPECT_EQ(programState().reviewStage, 0);
    // With index 0 as the sole page, the review is at its first and its last stage at once.
    EXPECT_TRUE(isReviewAtFirstStage());
    EXPECT_TRUE(isReviewAtLastStage());
    EXPECT_FALSE(setTargetZoom(true));
    EXPECT_FALSE(programState().targetZoom);
    EXPECT_EQ(getCameraShotCount(), 0);  // no driver
}

TEST_F(AppCore, TheCourseWindowsWorkIsDoneAtTheStartOfTheNextPass) {
    ASSERT_TRUE(engineInit());
    engineEnterMenu();
    // The setters are called from a second thread, as the course window would. Joining it first
    // makes sure both calls have returned before the values are checked.
    std::thread window([] {
        setShooterCount(3);
        setZeroingMode(true);
    });
    window.join();
    // The shooter count is in force at once, while zeroing waits for the pass.
    EXPECT_EQ(sharedValue(&SharedValues::shooterCount), 3);
    EXPECT_FALSE(sharedValue(&SharedValues::zeroingActive));  // not yet: the main thread opens the screen
    ASSERT_TRUE(updateFrame(0.016f));
    EXPECT_TRUE(sharedValue(&SharedValues::zeroingActive));
    // While zeroing, shots go to the zeroing screen only.
    writeShots({{5, 5}});
    ASSERT_TRUE(updateFrame(0.016f));
    // The observer counts a shot wherever it is routed, so it sees this one although the zeroing
    // screen takes it.
    EXPECT_EQ(shots.size(), 1u);
    // Leaving the zeroing screen takes effect immediately, without another pass.
    getShotOffset()->cancel();
    EXPECT_FALSE(sharedValue(&SharedValues::zeroingActive));
}

TEST_F(AppCore, NetworkModeRunsTheClientThreadAndEscapeQuits) {
    // Network mode is read during start-up, so the flag and the settings file must both be in
    // place before engineInit. Port 0 lets the system pick a free port, which keeps parallel runs
    // from colliding.
    setSharedValue(&SharedValues::programFlags, kFlagTestMode | kFlagNetworkMode);
    testsupport::writeText("../../../Settings/Network.ini", "[Discovery]\nBindAddress = 127.0.0.1\nPort = 0\n");
    ASSERT_TRUE(engineInit());
    auto created = eventsStartingWith("create");
    ASSERT_GE(created.size(), 10u);
    // The client and its thread come right after the eight systems that end with the translations,
    // ahead of the GUI manager.
    EXPECT_EQ(created[8], "create client");
    EXPECT_EQ(created[9], "create client thread");
    EXPECT_TRUE(getNetworkClient());
    routeKey('A', 0);
    EXPECT_FALSE(isQuitRequested());
    // 0x1B is Escape. It only records the wish to quit: the update after it still succeeds.
    routeKey(0x1B, 0);
    EXPECT_TRUE(isQuitRequested());
    EXPECT_TRUE(engineUpdate(0.016f));
    events.clear();
    shutdownSystems();
    ASSERT_FALSE(events.empty());
    // The thread is joined before the first release, so it is no longer running when the systems
    // it might use go away.
    EXPECT_EQ(events.front(), "join client thread");
}

TEST_F(AppCore, ShotsOfTheStandInDriverReachTheShotRouting) {
    ASSERT_TRUE(engineInit());
    engineEnterMenu();
    ASSERT_TRUE(updateFrame(0.016f));  // the menu request's pass
    // The driver writes its shots and ends; the very next pass routes all of them.
    pid_t driver = playertest::startProgram({playertest::fakeCamera(), "--ring", ring, "--socket", "", "wait-enabled",
                                             "5000", ",", "burst", "3", "100", "200", "10", "0"});
    ASSERT_GT(driver, 0);
    // Waiting for the driver to end puts all its shots in the ring before the pass. That none has
    // been routed yet shows that shots are taken only within a pass.
    EXPECT_EQ(playertest::waitProgram(driver), 0);
    EXPECT_TRUE(shots.empty());
    ASSERT_TRUE(updateFrame(0.016f));
    ASSERT_EQ(shots.size(), 3u);
    // The burst is three shots from (100, 200) with a step of (10, 0), hence x values of 100, 110
    // and 120.
    EXPECT_EQ(shots[0], std::make_pair(100.0f, 200.0f));
    EXPECT_EQ(shots[1], std::make_pair(110.0f, 200.0f));
    EXPECT_EQ(shots[2], std::make_pair(120.0f, 200.0f));
}

TEST_F(AppCore, ADriverThatKeepsWritingCannotHoldAPassInTheDrain) {
    ASSERT_TRUE(engineInit());
    engineEnterMenu();
    ASSERT_TRUE(updateFrame(0.016f));
    // Every routed shot makes the "driver" write one more, so the ring never empties.
    setShotObserver([this](float x, float y) {
        shots.emplace_back(x, y);
        writeShots({{x + 1, y}});
    });
    writeShots({{0, 0}, {100, 0}, {200, 0}});
    ASSERT_TRUE(updateFrame(0.016f));
    // A pass stops after 15 shots. It starts with three, and each one routed adds another, so
    // three are still waiting at the end and the next pass takes 15 more.
    EXPECT_EQ(shots.size(), 15u);
    ASSERT_TRUE(updateFrame(0.016f));
    EXPECT_EQ(shots.size(), 30u);
    setShotObserver(nullptr);
}

TEST_F(AppCore, BadRingIndicesOfTheDriverAreRefusedByThePass) {
    ASSERT_TRUE(engineInit());
    engineEnterMenu();
    ASSERT_TRUE(updateFrame(0.016f));
    auto camera = getCameraInterface();
    ASSERT_TRUE(camera);
    // The index is written straight into the shared ring, as a faulty driver would do it. The pass
    // must log it and carry on without reading a shot, and still return true.
    __atomic_store_n(reinterpret_cast<uint32_t*>(camera->view() + camera_ring::kOffsetWrite), 40u, __ATOMIC_RELEASE);
    ASSERT_TRUE(updateFrame(0.016f));
    EXPECT_TRUE(shots.empty());
    EXPECT_TRUE(testsupport::logContains("ring index out of range"));
    // The driver comes back to its senses: the ring works again.
    __atomic_store_n(reinterpret_cast<uint32_t*>(camera->view() + camera_ring::kOffsetWrite), 0u, __ATOMIC_RELEASE);
    writeShots({{1, 2}});
    ASSERT_TRUE(updateFrame(0.016f));
    EXPECT_EQ(shots.size(), 1u);
}

TEST_F(AppCore, AShotOnAReviewButtonIsTakenByTheDisplayAndNeverReachesTheCourse) {
    ASSERT_TRUE(engineInit());
    engineEnterMenu();
    requestCourse("Samples", "Basic Drill", "Courses\\Samples\\Basic Drill.crs", false);
    ASSERT_TRUE(updateFrame(0.016f));
    ASSERT_TRUE(getCourse()) << testsupport::logPage();
    auto stages = getCourse()->stageManager();
    ASSERT_TRUE(stages);
    // Drives the stage to shooting, pressing space (32) only while instructions or a prompt are
    // showing. The limit of 600 passes, 9.6 seconds of frame time, keeps a stage that never gets
    // there from hanging the test; the checks after the loop then fail.
    for (int i = 0; i < 600 && stages->getCurrentStage() && stages->getCurrentStage()->getState() != StageShooting;
         ++i) {
        const int state = stages->getCurrentStage()->getState();
        if (state == StageInstructions || state == StagePrompt) routeKey(32, 0);
        ASSERT_TRUE(updateFrame(0.016f));
        drawFrame(0.016f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The stage is fetched again because the loop also ends when there is no current stage left.
    auto stage = stages->getCurrentStage();
    ASSERT_TRUE(stage);
    ASSERT_EQ(stage->getState(), StageShooting);
    ASSERT_TRUE(stage->isAnyShooterActive());
    auto lane = stage->targetManager(0);
    ASSERT_TRUE(lane);
    // The lane's count is compared with this starting value, so shots it may already hold do not
    // matter.
    const size_t before = lane->shots().size();

    // The aim is the middle of the button's rectangle as the display has it, so the test still
    // hits it if the layout changes.
    const platform::Rectf& zoom = Display::current()->aarControls()->buttons[AARControls::Zoom].destination;
    const float zx = (zoom.x1 + zoom.x2) / 2.0f, zy = (zoom.y1 + zoom.y2) / 2.0f;
    writeShots({{zx, zy}});
    ASSERT_TRUE(updateFrame(0.016f));
    drawFrame(0.016f);
    // The observer saw the shot, so it did leave the ring; the unchanged lane count then shows
    // that the course never got it.
    EXPECT_EQ(shots.size(), 1u);
    EXPECT_EQ(lane->shots().size(), before);  // the review bar took it

    writeShots({{zx, zoom.y1 - 40.0f}});  // just above the bar: the course records it
    ASSERT_TRUE(updateFrame(0.016f));
    drawFrame(0.016f);
    // A shot at the same x but above the bar is recorded, which proves the lane was taking shots
    // and the button alone kept the first one out.
    EXPECT_EQ(lane->shots().size(), before + 1);
}
