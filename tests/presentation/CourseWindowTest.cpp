// The course window's logic through a fake view: what it shows when it opens,
// and what Load, Exit, Update and Offset queue for the main thread.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/app/ProgramState.h"
#include "presentation/menu/LoadCourse.h"
#include "tests/presentation/FakeCourseWindow.h"
#include "tests/support/TestSupport.h"

using namespace testsupport;
using namespace player;
using menutest::FakeHost;
using menutest::FakeView;

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// Each test plays both threads in turn: calls on the window and the fake view stand for the
// window's thread, and performed() for the main thread, which is where queued requests reach the
// host.
class CourseWindowLogic : public ::testing::Test {
protected:
    void SetUp() override {
        resetLog();
        resetEngineState();
        // The flags are shared by the whole process, so a value left by an earlier test would
        // carry over into this one.
        setSharedValue(&SharedValues::programFlags, 0);
        course("Drills", "Alpha", "Alpha Drill", "Two plates");
        course("Drills", "Bravo", "Bravo Drill", "");
        // Only Bravo is listed, so Drills shows Bravo first and the unlisted Alpha second, the
        // reverse of the folder's order.
        writeText(dir.file("Courses/Drills/SortOrder.xml"), "<Name>Bravo</Name>\n");
        // The only course here is cut off and cannot be read. The folder still counts as a
        // category, but one that shows no courses.
        writeText(dir.file("Courses/Empty/broken.crs"), "<Course><Name>");
        course("Sample", "Tour", "Tour", "All of it");
        host->settings = ProgramSettings::create(false);
        // The check for updates runs once per process, not once per window. Without this, whether
        // a test starts the updater would depend on which tests ran before it.
        LoadCourse::forgetUpdateCheck();
    }
    void TearDown() override {
        resetEngineState();
        resetLog();
    }
    void course(const std::string& category, const std::string& base, const std::string& name,
                const std::string& description) {
        writeText(dir.file("Courses/" + category + "/" + base + ".crs"),
                  "<Course>\n\t<Name>" + name + "</Name>\n\t<Description>" + description + "</Description>\n</Course>\n");
    }
    // A window over the fake view, filled as when it opens.
    std::shared_ptr<LoadCourse> open(const CourseWindowSettings& settings) {
        // The window takes ownership of the view and the fixture keeps a bare pointer to it, so
        // view may be used only while the returned window is alive. Opening another window points
        // it at the new view.
        auto owned = std::make_unique<FakeView>();
        view = owned.get();
        auto window = LoadCourse::create(*menu, host, settings, std::move(owned));
        // Calls initWindow directly instead of run(), so the camera and owner requests that run()
        // puts around the window are not in the queue.
        if (window) window->initWindow();
        return window;
    }
    // What the main thread carries out at its next update.
    Texts performed() {
        // Requests wait in the menu manager until update() runs them. Tests also call this just to
        // empty the queue after opening, so that a later comparison sees only what the click under
        // test added.
        menu->update();
        return host->take();
    }
    static CourseWindowSettings stored(int category, int lanes, int delay, bool disabled, bool review) {
        CourseWindowSettings s;
        s.present = true;
        s.category = category;
        s.laneCount = lanes;
        s.startToneDelay = delay;
        s.startToneDisabled = disabled;
        s.aarAfterStage = review;
        return s;
    }

    TempDir dir;
    ScopedCwd cwd{dir.path()};
    std::shared_ptr<MenuManager> menu = MenuManager::create();
    std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
    FakeView* view = nullptr;
};

}  // namespace

TEST_F(CourseWindowLogic, OpensWithTheStoredChoicesAndTouchesNothingItself) {
    // Stored values become item positions: three lanes select item 2, as the list starts at 1, and
    // a delay of 2 seconds selects item 3, as item 0 is "Disabled" and item 1 is 0 seconds.
    auto window = open(stored(0, 3, 2, false, false));
    ASSERT_TRUE(window);
    EXPECT_EQ(view->text("Title"), "Load Course - Version 1.2.3.4");
    EXPECT_EQ(view->itemTexts("ComboCategoryName"), (Texts{"Drills", "Empty", "Sample"}));
    EXPECT_EQ(view->selectedItem("ComboCategoryName"), 0);
    EXPECT_EQ(view->itemTexts("CourseList"), (Texts{"Bravo Drill|", "Alpha Drill|Two plates"}));
    EXPECT_EQ(view->selectedItem("CourseList"), 0);
    EXPECT_EQ(view->itemTexts("ComboShooters"), (Texts{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(view->selectedItem("ComboShooters"), 2);
    EXPECT_EQ(view->itemTexts("ComboDelay"),
              (Texts{"Disabled", "0 seconds", "1 second", "2 seconds", "3 seconds", "4 seconds", "5 seconds"}));
    EXPECT_EQ(view->selectedItem("ComboDelay"), 3);
    EXPECT_FALSE(view->isChecked("CheckAARAfterStage"));
    EXPECT_TRUE(view->isEnabled("ButtonLoad"));
    // Nothing of the program was touched by the window's thread: the lane layout
    // for three shooters waits for the main thread.
    EXPECT_TRUE(host->effects.empty());
    // Opening queues the lane count twice, both times with the stored 3.
    EXPECT_EQ(performed(), (Texts{"shooters 3", "shooters 3"}));
    EXPECT_EQ(host->settings->Category, 0);
}

TEST_F(CourseWindowLogic, StoredValuesOutOfRangeAndNoSettings) {
    struct Case {
        CourseWindowSettings settings;
        int category, shooters, delay;
        bool checked;
    };
    CourseWindowSettings none;
    // Lane counts and delays are brought into range: 0 lanes select item 0 and 8 select item 4,
    // the fifth shooter, while a delay of 9 selects item 6, 5 seconds. In the next case a disabled
    // tone wins over its stored delay of 4 and selects item 0.
    for (const Case& c : {Case{none, 0, 0, 1, true}, Case{stored(9, 0, 9, false, true), 0, 0, 6, true},
                          Case{stored(-2, 8, 4, true, false), 0, 4, 0, false},
                          Case{stored(2, 5, 0, false, false), 2, 4, 1, false}}) {
        auto window = open(c.settings);
        ASSERT_TRUE(window);
        // A stored category outside the list shows the first one, selected.
        EXPECT_EQ(view->selectedItem("ComboCategoryName"), c.category) << c.settings.category;
        EXPECT_EQ(view->selectedItem("CourseList"), 0);
        EXPECT_EQ(view->selectedItem("ComboShooters"), c.shooters) << c.settings.laneCount;
        EXPECT_EQ(view->selectedItem("ComboDelay"), c.delay) << c.settings.startToneDelay;
        EXPECT_EQ(view->isChecked("CheckAARAfterStage"), c.checked);
        performed();
    }
}

TEST_F(CourseWindowLogic, LoadRequestsTheCourseWithTheChosenToneAndSavesTheChoices) {
    struct Case {
        int delayItem;
        const char* tone;
        const char* saved;
    };
    // The delay item maps back the same way: item 4 is a 3 second delay with the tone on, and item
    // 0 turns the tone off and saves a delay of 0.
    for (const Case& c : {Case{0, "tone 0 off", "StartToneDelay = 0\nLaneCount = 4\nBottomTargets = false\nStartToneDisabled = true\n"},
                          Case{1, "tone 0 on", "StartToneDelay = 0\nLaneCount = 4\nBottomTargets = false\nStartToneDisabled = false\n"},
                          Case{4, "tone 3 on", "StartToneDelay = 3\nLaneCount = 4\nBottomTargets = false\nStartToneDisabled = false\n"}}) {
        auto window = open(stored(0, 1, 0, false, true));
        ASSERT_TRUE(window);
        performed();
        // Selecting in the fake view does not tell the window; the choices count because the click
        // reads the controls.
        view->selectItem("ComboShooters", 3);
        view->selectItem("ComboDelay", c.delayItem);
        view->selectItem("CourseList", 1);
        view->setChecked("CheckAARAfterStage", false);
        window->onClick("ButtonLoad");
        EXPECT_TRUE(view->closed);
        EXPECT_FALSE(view->isEnabled("ButtonLoad"));
        EXPECT_EQ(window->result(), 0);
        EXPECT_TRUE(host->effects.empty());
        // Puts a window request in the manager after the click but before the main thread's
        // update, so the check of pendingRequest below has something to replace.
        menu->request(0);
        // The order matters: lane count, review and tone are set before the course is requested,
        // so they are already in force when it is.
        EXPECT_EQ(performed(), (Texts{"shooters 4", "review off", c.tone, "course Drills|Alpha Drill|Courses/Drills/Alpha.crs",
                                      "owner on"}));
        // The course request takes the place of a waiting window request.
        EXPECT_EQ(menu->pendingRequest(), -1);
        // The whole file is compared. The review choice reaches the settings in memory, checked
        // below, but adds no line here.
        EXPECT_EQ(readText(dir.file("ProgramSettings.ini")), std::string("[Settings]\nCategory = 0\n") + c.saved);
        EXPECT_EQ(host->settings->LaneCount, 4);
        EXPECT_FALSE(host->settings->AARAfterStage);
    }
}

TEST_F(CourseWindowLogic, ACategoryWithoutCoursesLoadsNothingAndAnotherIsStoredWithTheNextLoad) {
    auto window = open(stored(0, 1, 0, false, true));
    ASSERT_TRUE(window);
    performed();
    view->selectItem("ComboCategoryName", 1);
    // The fake view does not raise events by itself, so the test reports the new selection to the
    // window by hand.
    window->onItemSelect("ComboCategoryName");
    EXPECT_TRUE(view->itemTexts("CourseList").empty());
    EXPECT_EQ(view->selectedItem("CourseList"), -1);
    window->onClick("ButtonLoad");
    EXPECT_FALSE(view->closed);
    EXPECT_FALSE(view->isEnabled("ButtonLoad"));
    Texts done = performed();
    // Other requests may be in the queue after the category change; only a course request would be
    // wrong here.
    EXPECT_EQ(std::count_if(done.begin(), done.end(), [](const std::string& e) { return e.rfind("course", 0) == 0; }),
              0);
    // Another category refills the list and selects its first course.
    view->selectItem("ComboCategoryName", 2);
    window->onItemSelect("ComboCategoryName");
    EXPECT_EQ(view->itemTexts("CourseList"), Texts{"Tour|All of it"});
    EXPECT_EQ(view->selectedItem("CourseList"), 0);
    performed();
    // The category reaches the settings with the main thread's update, without a course having
    // been loaded.
    EXPECT_EQ(host->settings->Category, 2);
}

TEST_F(CourseWindowLogic, OffsetOpensZeroingForTheChosenShootersWithoutSaving) {
    auto window = open(stored(0, 1, 0, false, true));
    ASSERT_TRUE(window);
    performed();
    view->selectItem("ComboShooters", 4);
    window->onClick("ButtonOffset");
    EXPECT_TRUE(view->closed);
    // The count of 1 is applied once more before the chosen 5, and zeroing comes last, when the
    // lanes are set and the owner is back on.
    EXPECT_EQ(performed(), (Texts{"shooters 1", "shooters 5", "owner on", "zeroing"}));
    EXPECT_EQ(host->settings->LaneCount, 5);
    EXPECT_FALSE(fs::exists(dir.file("ProgramSettings.ini")));
}

TEST_F(CourseWindowLogic, ExitAndUpdateEndTheProgram) {
    auto window = open(stored(0, 1, 0, false, true));
    ASSERT_TRUE(window);
    performed();
    window->onClick("ButtonExit");
    EXPECT_TRUE(view->closed);
    // A result of 1 ends the program; Load leaves it at 0.
    EXPECT_EQ(window->result(), 1);
    EXPECT_EQ(performed(), Texts{"owner on"});

    // Without an updater the button still ends the program, and says why nothing started.
    window = open(stored(0, 1, 0, false, true));
    performed();
    window->onClick("ButtonUpdate");
    EXPECT_TRUE(view->closed);
    EXPECT_EQ(window->result(), 1);
    EXPECT_TRUE(logContains("Unable to find Updater.exe"));
    // The program ends before its next update: the manager's release still
    // carries out what the window queued.
    window.reset();
    // The window was made over this manager, so it is released first.
    menu.reset();
    EXPECT_EQ(host->take(), Texts{"no launcher"});
    // open() uses the fixture's manager, so a new one must be in place before the next window.
    menu = MenuManager::create();

    // With one beside the working folder it is started from there with "-check".
    const std::string marker = dir.file("updater.ran");
    fs::create_directories(dir.file("Bin"));
    // A shell script stands in for the updater and writes its arguments to the marker file. It
    // needs the execute permission set below to be started.
    writeText(dir.file("Updater.exe"), "#!/bin/sh\nprintf '%s' \"$*\" > '" + marker + "'\n");
    chmod(dir.file("Updater.exe").c_str(), 0755);
    // The course list is read from the working folder, which is about to become Bin. Without its
    // courses there, no window would be made.
    fs::rename(dir.file("Courses"), dir.file("Bin/Courses"));
    ScopedCwd inBin(dir.file("Bin"));
    window = open(stored(0, 1, 0, false, true));
    ASSERT_TRUE(window);
    window->onClick("ButtonUpdate");
    // The updater is a separate process, so the test waits up to 3 seconds (300 times 10 ms) for
    // its file. The shell creates the file before printf fills it, hence the short extra wait.
    for (int i = 0; i < 300 && !fs::exists(marker); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(readText(marker), "-check");
    performed();
}

TEST_F(CourseWindowLogic, RunQueuesTheCameraAndOwnerAroundTheWindowAndChecksForUpdatesOnce) {
    const std::string marker = dir.file("quiet.ran");
    // Appends a line for each start instead of overwriting, so a second start would show in the
    // marker.
    writeText(dir.file("Updater.exe"), "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + marker + "'\n");
    chmod(dir.file("Updater.exe").c_str(), 0755);
    for (int round = 0; round < 2; ++round) {
        auto owned = std::make_unique<FakeView>();
        view = owned.get();
        auto window = LoadCourse::create(*menu, host, stored(0, 2, 0, false, true), std::move(owned));
        ASSERT_TRUE(window);
        EXPECT_EQ(window->run(), 0);
        // No skin files exist in this test, and the English path is still the one handed to the
        // view.
        EXPECT_EQ(view->skinPath, "OriginalUI/English/LoadCourse.xml");
        // Camera and owner go off before the window's own requests and come back in reverse order
        // after them.
        EXPECT_EQ(performed(), (Texts{"camera off", "owner off", "shooters 2", "shooters 2", "owner on", "camera on"}));
    }
    for (int i = 0; i < 300 && !fs::exists(marker); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Gives a second updater, if one had been started, time to add its line before the file is
    // compared.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(readText(marker), "-quiet\n");
}

TEST_F(CourseWindowLogic, AWindowThatCannotBeMadeEndsQuietly) {
    auto owned = std::make_unique<FakeView>();
    owned->openResult = false;
    view = owned.get();
    auto window = LoadCourse::create(*menu, host, stored(0, 2, 0, false, true), std::move(owned));
    // Making the window does not open the view; that happens in run(), which is where the failure
    // shows.
    ASSERT_TRUE(window);
    EXPECT_EQ(window->run(), 0);
    // There is no "owner off" and no lane count, as the window never opened, yet the owner and
    // camera are still switched back on.
    EXPECT_EQ(performed(), (Texts{"camera off", "owner on", "camera on"}));
    EXPECT_TRUE(logContains("Unable to create course window"));
    // No course list, no window.
    fs::remove_all(dir.file("Courses"));
    resetLog();
    EXPECT_FALSE(LoadCourse::create(*menu, host, stored(0, 2, 0, false, true), std::make_unique<FakeView>()));
    EXPECT_TRUE(logContains("Unable to load course list"));
}

TEST_F(CourseWindowLogic, TheLanguagesOwnSkinOrElseEnglish) {
    writeText(dir.file("OriginalUI/English/LoadCourse.xml"), "<Window/>");
    writeText(dir.file("OriginalUI/German/LoadCourse.xml"), "<Window/>");
    // French has a folder but no skin file in it, and Spanish has no folder at all. Both fall back
    // to English, so it is the file that decides, not the folder.
    fs::create_directories(dir.file("OriginalUI/French"));
    EXPECT_EQ(LoadCourse::skinRootPath(), "OriginalUI/");
    EXPECT_EQ(LoadCourse::skinFilePath("LoadCourse.xml", "German"), "German/LoadCourse.xml");
    EXPECT_EQ(LoadCourse::skinFilePath("LoadCourse.xml", "French"), "English/LoadCourse.xml");
    EXPECT_EQ(LoadCourse::skinFilePath("LoadCourse.xml", "Spanish"), "English/LoadCourse.xml");
}
