// The real course window under Xvfb, made from the shipped skin and clicked
// through synthetic X input: a course request, closing while the window is being
// made, a second request while one is open, a skin or font that cannot be read.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/app/ProgramState.h"
#include "platform/xwin/DialogWindow.h"
#include "platform/xwin/SyntheticInput.h"
#include "platform/xwin/WindowSkin.h"
#include "presentation/menu/LoadCourse.h"
#include "presentation/menu/XCourseWindowView.h"
#include "tests/presentation/FakeCourseWindow.h"
#include "tests/support/TestSupport.h"

using namespace testsupport;
using namespace player;
using menutest::FakeHost;

namespace {

using Texts = std::vector<std::string>;
const char* const kCaption = "Load Course";
const char* const kSkin = "OriginalUI/English/LoadCourse.xml";

// Polls in steps of 10 ms, at most 500 times, so it gives up after about five seconds and returns
// false. Both conditions must hold in the same pass: no worker running and no active request,
// which reads as -1. Callers assert the result, so a menu that stays busy fails the test instead
// of hanging it.
bool waitIdle(MenuManager& menu) {
    for (int i = 0; i < 500; ++i) {
        if (!menu.isWorkerRunning() && menu.activeRequest() == -1) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

bool contains(const Texts& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class RealCourseWindow : public ::testing::Test {
protected:
    // Runs once before the first fixture object exists, so the thread set-up comes ahead of the
    // SyntheticInput member and of the windows made during the tests.
    static void SetUpTestSuite() { xwin::initThreads(); }
    void SetUp() override {
        resetLog();
        resetEngineState();
        setSharedValue(&SharedValues::programFlags, 0);
        LoadCourse::forgetUpdateCheck();
        host->settings = ProgramSettings::create(false);
        // The lambda captures this, so it must not outlive the fixture; TearDown takes it out
        // again. Counting here lets a test tell a request that is still waiting from one that has
        // already led to a second window.
        MenuManager::setCourseWindowFactory([this](MenuManager& menu) -> std::shared_ptr<CourseWindow> {
            ++made;
            return LoadCourse::create(menu, host, menu.settingsSnapshot(), std::make_unique<XCourseWindowView>());
        });
        std::string error;
        // The path is relative and resolves in the copied data tree, because cwd is constructed
        // before SetUp runs. Click positions are taken from this skin, so moving a control in the
        // skin needs no change in the tests.
        ASSERT_TRUE(xwin::loadWindowSkin(kSkin, layout, error)) << error;
        ASSERT_TRUE(input.ready());
    }
    void TearDown() override {
        // The menu goes first: releasing it joins the worker, which could otherwise still use the
        // factory or the engine state that the next steps clear.
        menu.reset();
        MenuManager::setCourseWindowFactory(nullptr);
        resetEngineState();
        resetLog();
    }
    // Opens the window and waits for it; its root position in ox, oy.
    bool openWindow() {
        menu->request(0);
        menu->update();
        return input.waitForWindow(kCaption, 10000, ox, oy);
    }
    void click(const xwin::Rect& r) { input.click(ox + r.centreX(), oy + r.centreY()); }
    // The name must be one the skin defines, since the result of find is dereferenced directly.
    void click(const std::string& control) { click(layout.find(control)->rect); }
    // Two clicks: the first opens the drop-down list, the second lands on the row. Items count
    // from 0.
    void choose(const std::string& combo, int item) {
        click(combo);
        click(xwin::dropDownItemRect(*layout.find(combo), item));
    }
    Texts performed() {
        menu->update();
        return host->take();
    }

    // Declaration order matters here. The copy needs dir and the working directory needs the copy;
    // destruction runs in reverse, so cwd is undone before dir goes.
    TempDir dir;
    std::string work = copyDataTree(dir);
    ScopedCwd cwd{work};
    std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
    std::shared_ptr<MenuManager> menu = MenuManager::create();
    xwin::WindowSkin layout;
    xwin::SyntheticInput input;
    std::atomic<int> made{0};
    int ox = 0, oy = 0;
};

}  // namespace

TEST_F(RealCourseWindow, ClickedThroughToACourseRequest) {
    ASSERT_TRUE(openWindow());
    EXPECT_EQ(input.countWindows(kCaption), 1);
    choose("ComboCategoryName", 1);  // "Samples"
    choose("ComboCategoryName", 0);  // back to "Lane Drills"
    // Item 2 stands for three shooters, which is why both the action "shooters 3" and a LaneCount
    // of 3 are expected below.
    choose("ComboShooters", 2);
    choose("ComboDelay", 0);
    click("CheckAARAfterStage");  // on by default without a stored review switch
    click(xwin::listRowRect(*layout.find("CourseList"), 0));
    click("ButtonLoad");
    ASSERT_TRUE(input.waitForNoWindow(kCaption, 10000));
    ASSERT_TRUE(waitIdle(*menu));
    const Texts done = performed();
    EXPECT_TRUE(contains(done, "shooters 3"));
    EXPECT_TRUE(contains(done, "review off"));
    EXPECT_TRUE(contains(done, "tone 0 off"));
    EXPECT_TRUE(contains(done, "course Lane Drills|Lane Drill|Courses/Lane Drills/Lane Drill.crs"));
    EXPECT_EQ(done.back(), "camera on");
    EXPECT_EQ(host->settings->LaneCount, 3);
    EXPECT_EQ(host->settings->Category, 0);
    EXPECT_TRUE(host->settings->StartToneDisabled);
    EXPECT_FALSE(isQuitRequested());
}

TEST_F(RealCourseWindow, ASecondRequestWaitsAndExitEndsTheProgram) {
    ASSERT_TRUE(openWindow());
    menu->request(0);
    menu->update();
    // Gives a second window time to appear. Without the pause the two checks below could pass
    // simply because they ran too early.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(input.countWindows(kCaption), 1);
    EXPECT_EQ(made.load(), 1);
    menu->close(false);
    ASSERT_TRUE(input.waitForNoWindow(kCaption, 10000));
    ASSERT_TRUE(waitIdle(*menu));
    EXPECT_FALSE(isQuitRequested());
    // The waiting request opens the next window.
    menu->update();
    ASSERT_TRUE(input.waitForWindow(kCaption, 10000, ox, oy));
    EXPECT_EQ(made.load(), 2);
    click("ButtonExit");
    ASSERT_TRUE(input.waitForNoWindow(kCaption, 10000));
    ASSERT_TRUE(waitIdle(*menu));
    EXPECT_TRUE(isQuitRequested());
}

TEST_F(RealCourseWindow, ClosingWhileTheWindowIsBeingMade) {
    // The delays move the close request to different moments of the window's creation, from
    // immediately to 40 ms in. Each round must end idle, with no window left and no quit
    // requested.
    for (int delayMs : {0, 2, 10, 40}) {
        SCOPED_TRACE(delayMs);
        menu->request(0);
        menu->update();
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        menu->close(false);
        ASSERT_TRUE(waitIdle(*menu));
        EXPECT_TRUE(input.waitForNoWindow(kCaption, 5000));
        EXPECT_FALSE(isQuitRequested());
        // Empties the host's record, so actions do not pile up from round to round.
        performed();
    }
    // Released while its window is being made: closed once made, the worker joined.
    menu->request(0);
    menu->update();
    const auto start = std::chrono::steady_clock::now();
    menu.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(input.waitForNoWindow(kCaption, 5000));
}

TEST_F(RealCourseWindow, ASkinOrFontThatCannotBeReadOpensNoWindow) {
    const std::string skin = readText(kSkin);
    struct Case {
        std::string content;
        std::string logged;
    };
    std::string noFont2 = skin;
    // Replaces just the five characters "<Font", so the id attribute stays and the element only
    // loses its name. The error expected is therefore about font 2, not about parsing.
    noFont2.replace(noFont2.find("<Font id=\"2\""), 5, "<Unused");
    std::string badFont = skin;
    badFont.replace(badFont.find("GUI/English.ttf"), 15, "GUI/Missing.ttf");
    for (const Case& c : {Case{"<Window size=\"600,", "cannot parse"}, Case{noFont2, "font 2 is not given"},
                          Case{badFont, "cannot read font GUI/Missing.ttf"}, Case{"", "cannot parse"}}) {
        SCOPED_TRACE(c.logged);
        resetLog();
        writeText(kSkin, c.content);
        menu->request(0);
        menu->update();
        ASSERT_TRUE(waitIdle(*menu));
        EXPECT_TRUE(logContains(c.logged)) << logPage();
        EXPECT_EQ(input.countWindows(kCaption), 0);
        EXPECT_FALSE(isQuitRequested());
        // The whole sequence is compared, so a failed window must still end with the camera back
        // on and must start no course.
        EXPECT_EQ(performed(), (Texts{"camera off", "owner on", "camera on"}));
    }
    // A file that is gone is reported differently from an empty one: "cannot read" here, "cannot
    // parse" for the empty text above.
    std::remove(kSkin);
    resetLog();
    menu->request(0);
    menu->update();
    ASSERT_TRUE(waitIdle(*menu));
    EXPECT_TRUE(logContains("cannot read")) << logPage();
}
