// The application shell: the command line, the first frames, key and mouse
// gating by the course window, the cursor auto-hide; and the player program
// itself under Xvfb, driven by the stand-in camera driver.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <condition_variable>
#include <thread>

#include "common/File.h"
#include "player/app/Main.h"
#include "platform/xwin/SyntheticInput.h"
#include "platform/xwin/WindowSkin.h"
#include "presentation/menu/MenuManager.h"
#include "tests/player/EngineFixture.h"
#include "tests/player/Spawn.h"

using namespace player;

// The rows show that switch words are matched with their case: "testmode" and "LAUNCHER" set no
// flag and give no screen name either. In the fourth row "Left" comes before "Right" and the later
// word is the name that stays.
TEST(CommandLine, SwitchWordsAndTheScreenName) {
    struct Case {
        std::vector<std::string> words;
        uint32_t flags;
        std::string screen;
    };
    const Case cases[] = {
        {{"TestMode"}, kFlagTestMode, ""},
        {{"testmode", "LAUNCHER"}, 0, ""},
        {{"Launcher", "TestMode"}, kFlagTestMode | kFlagLauncher, ""},
        {{"Screen9", "NetworkMode", "Left", "Right"}, kFlagNetworkMode, "Right"},
        {{"NetworkMode"}, kFlagNetworkMode, ""},
    };
    // The flags and the screen name live outside the test, so both are cleared before each row,
    // and a row is judged by its own words alone. They are cleared again at the end so that
    // nothing reaches later tests in the same process.
    for (const Case& c : cases) {
        setSharedValue(&SharedValues::programFlags, 0);
        programState().commandLineScreenName.clear();
        parseCommandLine(c.words);
        EXPECT_EQ(sharedValue(&SharedValues::programFlags), c.flags);
        EXPECT_EQ(programState().commandLineScreenName, c.screen);
    }
    setSharedValue(&SharedValues::programFlags, 0);
    ShellSettings s = prepareSettings({"TestMode"});
    EXPECT_EQ(s.width, 1280);
    EXPECT_EQ(s.height, 720);
    EXPECT_TRUE(s.borderless);
    EXPECT_FALSE(s.resizable);
    EXPECT_FALSE(s.alwaysOnTop);
    EXPECT_EQ(s.title, "Tessaro");
    EXPECT_EQ(s.frameRate, 60);
    setSharedValue(&SharedValues::programFlags, 0);
    programState().commandLineScreenName.clear();
}

// The countdown adds up over updates: 1.0 s leaves the cursor visible, and 0.3 s more makes 1.3 s
// and hides it. Further time keeps it hidden. With a delay of 3.0 s and a reset, 2.9 s is too
// short and 3.1 s is enough.
TEST(CursorHide, CountsDownAndResets) {
    CursorAutoHide cursor;
    cursor.update(1.0f);
    EXPECT_FALSE(cursor.isHidden());
    cursor.update(0.3f);
    EXPECT_TRUE(cursor.isHidden());
    cursor.update(5.0f);
    EXPECT_TRUE(cursor.isHidden());
    cursor.setDelay(3.0f);
    cursor.reset();
    EXPECT_FALSE(cursor.isHidden());
    cursor.update(2.9f);
    EXPECT_FALSE(cursor.isHidden());
    cursor.update(0.2f);
    EXPECT_TRUE(cursor.isHidden());
}

namespace {

// Stands in for a course window that stays open until told to close. closed is never set back, so
// an instance serves for one opening: a second run() would return at once.
class BlockingWindow : public CourseWindow {
public:
    int run() override {
        std::unique_lock<std::mutex> lock(m);
        // The wait gives up the mutex, which lets close() take it from another thread. The
        // predicate covers a close() that came before run() as well as spurious wake-ups, and the
        // 10 s limit keeps a test that fails before closing from hanging.
        cv.wait_for(lock, std::chrono::seconds(10), [this] { return closed; });
        return 0;
    }
    void close() override {
        // The flag changes under the mutex, so the change cannot fall between the waiter's check
        // of closed and its going to sleep, where the notification would be lost.
        std::lock_guard<std::mutex> g(m);
        closed = true;
        cv.notify_all();
    }
    std::mutex m;
    std::condition_variable cv;
    bool closed = false;
};

}  // namespace

using Shell = EngineFixture;

TEST_F(Shell, FirstFrameStartsTheEngineAndKeysAreGatedByTheCourseWindow) {
    Main app;
    app.setup();
    app.update();
    EXPECT_EQ(app.frameTime, 0.0f);
    ASSERT_EQ(app.engineState, 1) << testsupport::logPage();
    EXPECT_FALSE(isQuitRequested());
    // Without a course window the request ends at once; input flows.
    for (int i = 0; i < 200 && getMenuManager()->activeRequest() != -1; ++i) {
        // The request moves on with the frames here, so each turn runs one. 200 turns of 5 ms
        // allow it about a second, and activeRequest() is -1 once none is left.
        app.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The key toggles the setting, so the test compares with the value found here instead of
    // expecting a fixed one.
    const bool shots0 = programState().showShots;
    app.keyDown(0x53);
    EXPECT_NE(programState().showShots, shots0);
    app.mouseDown(10, 20, 1, false);
    ASSERT_EQ(shots.size(), 1u);
    app.mouseDown(10, 20, 3, false);  // not the left button
    EXPECT_EQ(shots.size(), 1u);

    // While the course window runs, presses and keys are dropped.
    auto window = std::make_shared<BlockingWindow>();
    // The lambda holds its own shared pointer, so the window lives for as long as the factory is
    // installed, and the test and the menu manager work on the same object.
    MenuManager::setCourseWindowFactory([window](MenuManager&) { return window; });
    getMenuManager()->request(0);
    app.update();
    ASSERT_EQ(getMenuManager()->activeRequest(), 0);
    app.mouseDown(10, 20, 1, false);
    app.keyDown(0x53);
    EXPECT_EQ(shots.size(), 1u);
    // A second key press that got through would have toggled the setting back to shots0, so a
    // value that still differs shows that the key was dropped.
    EXPECT_NE(programState().showShots, shots0);
    getMenuManager()->close(false);
    // No frames are run in this wait, unlike the one above: after close() the request has to end
    // without the help of app.update().
    for (int i = 0; i < 200 && getMenuManager()->activeRequest() != -1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    app.mouseDown(10, 20, 1, false);
    EXPECT_EQ(shots.size(), 2u);
    // The factory is static and would outlast this test, handing the closed window to the next
    // one.
    MenuManager::setCourseWindowFactory(nullptr);

    // Pointer movement: the same position twice does not poke the cursor.
    app.mouseMove(5, 5, false, false);
    app.cursorHide.update(2.0f);
    EXPECT_TRUE(app.cursorHide.isHidden());
    app.mouseMove(5, 5, false, false);
    EXPECT_TRUE(app.cursorHide.isHidden());
    // The position is new, so a mouse would count as moved here. Only the last argument keeps the
    // cursor hidden.
    app.onForeignMouseMove(6, 5, 0xFF515700u);  // pen or touch: never
    EXPECT_TRUE(app.cursorHide.isHidden());
    app.onForeignMouseDown(0);
    EXPECT_FALSE(app.cursorHide.isHidden());
}

namespace {

// One run of the player program in a data tree of its own. The ring's name joins the process id
// and a counter, such as "/tess-player-1234-2" for the second run of process 1234, so test
// processes running side by side do not share a ring. It is unlinked before use, in case an
// earlier process with the same id left one, and again at the end, in case the player was killed.
struct PlayerRun {
    testsupport::TempDir dir;
    std::string work;
    std::string ring;
    PlayerRun() {
        static int counter = 0;
        ring = "/tess-player-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
        shm_unlink(ring.c_str());
        work = testsupport::copyDataTree(dir);
    }
    ~PlayerRun() { shm_unlink(ring.c_str()); }
    pid_t start(long frames) {
        // The child inherits the working directory, so its relative paths lead into this run's
        // copy of the data. The change is needed only while the program is being started.
        testsupport::ScopedCwd cwd(work);
        return playertest::startProgram(
            {playertest::tessaro(), "TestMode"},
            {"TESS_CAMERA_RING=" + ring, "TESS_FIXED_DT=0.016666", "TESS_FRAME_LIMIT=" + std::to_string(frames)});
    }
    // A failed start gives -1, which no caller takes for the clean exit status 0, and nothing is
    // waited for.
    int run(long frames) {
        pid_t pid = start(frames);
        return pid > 0 ? playertest::waitProgram(pid) : -1;
    }
    std::string log() { return testsupport::readText(work + "/Log.html"); }
};

}  // namespace

TEST(PlayerProgram, RunsTakesTheDriversShotsAndLeavesTheRingDisabled) {
    PlayerRun player;
    pid_t pid = player.start(600);
    ASSERT_GT(pid, 0);
    // The player opens on the course window, which holds the camera input off
    // until a course is loaded.
    xwin::WindowSkin skin;
    // The caption and the button's place are read from the skin file in the player's own tree, so
    // the click follows the layout instead of fixed coordinates.
    std::string error;
    ASSERT_TRUE(xwin::loadWindowSkin(player.work + "/OriginalUI/English/LoadCourse.xml", skin, error)) << error;
    xwin::SyntheticInput input;
    int x = 0, y = 0;
    ASSERT_TRUE(input.waitForWindow(skin.caption, 30000, x, y));
    const xwin::Rect load = skin.find("ButtonLoad")->rect;
    // The skin's rectangle is relative to the window, and x and y are the window's place on the
    // screen as waitForWindow() reported it.
    input.click(x + load.centreX(), y + load.centreY());
    EXPECT_TRUE(input.waitForNoWindow(skin.caption, 10000));
    // The driver starts only after the window has gone. Its commands are separated by ","
    // arguments: wait until the input is enabled, send five shots, then wait until they have been
    // taken.
    pid_t driver = playertest::startProgram({playertest::fakeCamera(), "--ring", player.ring, "--socket", "",
                                             "wait-enabled", "60000", ",", "burst", "5", "100", "100", "20", "0",
                                             ",", "wait-drained", "60000"});
    ASSERT_GT(driver, 0);
    EXPECT_EQ(playertest::waitProgram(pid), 0);
    EXPECT_EQ(playertest::waitProgram(driver), 0);  // every shot was taken by an update pass
    const std::string log = player.log();
    EXPECT_NE(log.find("Logging started"), std::string::npos);
    EXPECT_EQ(log.find("Unable to"), std::string::npos) << log;
    // The player and the driver have ended: the last of them removed the ring.
    EXPECT_LT(shm_open(player.ring.c_str(), O_RDONLY, 0), 0);
    // ENOENT tells a ring that is gone from one that exists but cannot be opened.
    EXPECT_EQ(errno, ENOENT);
    EXPECT_TRUE(fileExists(player.work + "/Options/Options.ini", true));
}

TEST(PlayerProgram, LeavesAResultsFileWithTheCountsTheDriverReports) {
    PlayerRun player;
    const std::string socket = player.dir.file("camera.sock");
    // The settings folder lies outside the working tree, three levels up, and the file must be
    // there before the player starts and looks for the socket.
    testsupport::writeText(player.work + "/../../../Settings/CameraDriver.ini", "socket = " + socket + "\n");
    pid_t driver = playertest::startProgram({playertest::fakeCamera(), "--ring", player.ring, "--socket", socket,
                                             "--count", "7", "--hold", "60000", "wait-enabled", "60000", ",",
                                             "burst", "5", "100", "100", "20", "0", ",", "wait-drained", "60000"});
    ASSERT_GT(driver, 0);
    EXPECT_EQ(player.run(240), 0);
    // The driver may still be holding on, so it is told to end and then reaped. Its exit status is
    // not checked, as the signal may be what ended it.
    kill(driver, SIGTERM);
    playertest::waitProgram(driver);

    std::vector<std::string> names;
    ASSERT_TRUE(listFiles(player.work + "/../Runs/*.csv", names)) << player.log();
    ASSERT_EQ(names.size(), 1u);
    const std::string text = testsupport::readText(player.work + "/../Runs/" + names[0]);
    const std::string header =
        "Simulator ID, Date, Time, Session, Course Name, Stage, Screen, Lane, Tracking Number, Time to Complete, "
        "Shots, Hits, Misses, Penalties, Score\r\n";
    ASSERT_EQ(text.rfind(header, 0), 0u) << text;
    // The default course completes no stage: the totals line alone, with the
    // driver's counter at the course start (7 before the burst, at most 12)
    // and at exit (12).
    int start = -1, end = -1, fired = -1;
    // sscanf counts only the three numbers and would return 3 even if ", N/A" did not follow, so
    // the rest of the line is compared separately below. If the course starts at 7, fired is 5; if
    // two shots came before the start, it is 9, 12 and 3.
    ASSERT_EQ(std::sscanf(text.c_str() + header.size(), "Shot totals, %d, %d, %d, N/A", &start, &end, &fired), 3)
        << text;
    EXPECT_GE(start, 7);
    EXPECT_EQ(end, 12);
    EXPECT_EQ(fired, end - start);
    // The header has no "N/A", so the first match comes right after the third number. Four columns
    // before it and eleven from it on make the fifteen.
    const std::string tail = text.substr(text.find(", N/A"));
    EXPECT_EQ(tail, ", N/A, N/A, N/A, N/A, N/A, N/A, N/A, N/A, N/A, N/A, N/A\r\n") << "fifteen columns in all";
}

TEST(PlayerProgram, AFailedStartUpIsLoggedAndTheProgramEnds) {
    PlayerRun player;
    ASSERT_TRUE(deleteFile(player.work + "/Default/DefaultBackground.crs"));
    // A failed start-up still exits with status 0, so only the log tells it from a good run.
    EXPECT_EQ(player.run(600), 0);
    const std::string log = player.log();
    EXPECT_NE(log.find("Unable to load default course."), std::string::npos) << log;
    EXPECT_NE(log.find("Unable to initialize"), std::string::npos);
}

// SIGHUP, SIGTERM and SIGINT mid-run end the player cleanly: exit status 0 and
// a whole log. SIGINT is ignored at the start, as for a program a script starts
// in the background; the player's own handler still takes it.
TEST(PlayerProgram, QuitSignalsMidRunEndItCleanlyWithAWholeLog) {
    struct Case {
        int signal;
        bool ignoredAtStart;
    } cases[] = {{SIGHUP, false}, {SIGTERM, false}, {SIGINT, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(strsignal(c.signal));
        PlayerRun player;
        pid_t pid;
        {
            testsupport::ScopedCwd cwd(player.work);
            struct sigaction old {};
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            // An ignored signal stays ignored across exec, while a handler would not, so setting
            // it here in the test process is what hands it to the player. The old action is put
            // back as soon as the child has started, and old is filled only in this case.
            if (c.ignoredAtStart) sigaction(c.signal, &ignore, &old);
            pid = playertest::startProgram({playertest::tessaro(), "TestMode"},
                                           {"TESS_CAMERA_RING=" + player.ring, "TESS_FIXED_DT=0.016666",
                                            "TESS_FRAME_LIMIT=100000000"});
            if (c.ignoredAtStart) sigaction(c.signal, &old, nullptr);
        }
        ASSERT_GT(pid, 0);
        // The page reaches the disk while the player runs: its frame loop is going.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!fileExists(player.work + "/Log.html", true) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_TRUE(fileExists(player.work + "/Log.html", true));
        EXPECT_NE(player.log().find("Logging started"), std::string::npos);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_EQ(kill(pid, c.signal), 0);
        int status = 0;
        pid_t done = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // WNOHANG returns 0 while the player still runs, which lets the loop give up after 60 s. A
        // plain wait would hang the test if the signal had no effect.
        while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (done == 0) {
            // SIGKILL cannot be caught, so the wait after it is sure to end, and no player is left
            // running when the next signal is tried.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "the player did not end";
            continue;
        }
        // A player killed by the signal's default action has no exit status. This check must come
        // first, as WEXITSTATUS means something only after a normal exit.
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), 0);
        const std::string log = player.log();
        EXPECT_NE(log.find("Logging ended</FONT><BR></BODY></HTML>\n"), std::string::npos) << log;
        EXPECT_EQ(log.find("Caught exception"), std::string::npos);
    }
}

TEST_F(Shell, AFailedEngineStartEndsTheProgramAtItsFirstDraw) {
    ASSERT_TRUE(deleteFile("Default/DefaultBackground.crs"));
    Main app;
    app.setup();
    app.update();
    EXPECT_EQ(app.engineState, 0);
    EXPECT_TRUE(isQuitRequested());
    EXPECT_TRUE(testsupport::logContains("Unable to load default course."));
    EXPECT_TRUE(testsupport::logContains("Unable to initialize"));
    // The failed update only requests the end; the framework is told to quit in the draw that
    // follows.
    EXPECT_FALSE(app.quitFramework);
    app.draw();
    EXPECT_TRUE(app.quitFramework);
    // Clean-up still releases what the start-up made.
    events.clear();
    app.cleanup();
    EXPECT_FALSE(eventsStartingWith("release").empty());
    EXPECT_FALSE(getDisplay());
}

TEST_F(Shell, ReleasesAndMovementStillCountWhileTheCourseWindowIsOpen) {
    testsupport::writeText("../../../Settings/Settings.ini", "mouseHideTime = 3\n");
    Main app;
    app.setup();
    // Before the engine starts the cursor hides after 1.25 s.
    EXPECT_FLOAT_EQ(app.cursorHide.delay, 1.25f);
    app.update();
    ASSERT_EQ(app.engineState, 1) << testsupport::logPage();
    EXPECT_FLOAT_EQ(app.cursorHide.delay, 3.0f);  // the machine-wide setting from then on

    auto window = std::make_shared<BlockingWindow>();
    MenuManager::setCourseWindowFactory([window](MenuManager&) { return window; });
    // No request is made by the test here: the player asks for the course window by itself, and
    // the frames bring it up.
    for (int i = 0; i < 200 && getMenuManager()->activeRequest() != 0; ++i) {
        app.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(getMenuManager()->activeRequest(), 0);
    app.cursorHide.reset();
    app.cursorHide.update(3.5f);
    ASSERT_TRUE(app.cursorHide.isHidden());
    app.mouseDown(10, 10, 1, false);  // a press is dropped, the cursor stays hidden
    EXPECT_TRUE(app.cursorHide.isHidden());
    EXPECT_TRUE(shots.empty());
    app.mouseUp(10, 10, 1, false);  // a release is not
    EXPECT_FALSE(app.cursorHide.isHidden());
    app.cursorHide.update(3.5f);
    app.mouseMove(30, 40, false, false);
    EXPECT_FALSE(app.cursorHide.isHidden());
    // The position is recorded even while the course window is open.
    EXPECT_EQ(app.lastMousePosition[0], 30);
    EXPECT_EQ(app.lastMousePosition[1], 40);
    app.cursorHide.update(3.5f);
    app.mouseUp(10, 10, 1, true);  // touch: never
    EXPECT_TRUE(app.cursorHide.isHidden());
    // Ends the blocked run() now instead of after its 10 s limit.
    getMenuManager()->close(false);
    MenuManager::setCourseWindowFactory(nullptr);
}

TEST_F(Shell, TheCourseWindowsThreadRestartsTheCursorCountdown) {
    Main app;
    app.setup();
    app.update();
    ASSERT_EQ(app.engineState, 1) << testsupport::logPage();
    struct Case {
        uint32_t extraInfo;
        bool shown;
    };
    for (Case c : {Case{0, true}, Case{0xFF515700u, false}, Case{0x00000010u, false}, Case{0x00000100u, true}}) {
        SCOPED_TRACE(c.extraInfo);
        app.cursorHide.update(10.0f);
        ASSERT_TRUE(app.cursorHide.isHidden());
        // The call comes from a second thread, as it would from the window's own. The join makes
        // its effect visible here before the cursor is checked.
        std::thread window([&] { app.onForeignMouseDown(c.extraInfo); });
        window.join();
        EXPECT_EQ(!app.cursorHide.isHidden(), c.shown);
        app.cursorHide.update(10.0f);
        // One pixel beyond the last position makes this a real movement, since a repeated position
        // would not count for a mouse either.
        std::thread moving([&] { app.onForeignMouseMove(app.lastMousePosition[0] + 1, 0, c.extraInfo); });
        moving.join();
        EXPECT_EQ(!app.cursorHide.isHidden(), c.shown);
    }
}
