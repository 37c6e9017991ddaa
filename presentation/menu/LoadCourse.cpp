/*
 * Drives the course selection window: create pairs the window with its course list, and run opens
 * the skin, fills the controls from a copy of the settings and stays in the view's loop until the
 * window closes. Clicks and selections come back through onClick and onItemSelect, which read the
 * controls and queue actions with post and postSettings for the menu manager to carry out in
 * order. Chosen values are captured by copy, so a queued action does not look at the controls
 * again.
 */
#include "presentation/menu/LoadCourse.h"

#include <algorithm>

#include "common/File.h"
#include "common/Launcher.h"
#include "common/Log.h"
#include "common/ProgramSettings.h"

namespace player {

namespace {

const char* const kSkinRoot = "OriginalUI/";
const char* const kUpdateSettings = "../../../Settings/Settings.ini";

std::atomic<bool> updateCheckDone{false};

int clampShooters(int n) { return std::min(5, std::max(1, n)); }

// Row 0 turns the tone off and row i stands for i - 1 seconds: row 1 gives "0 seconds", row 2 "1
// second", row 6 "5 seconds".
std::string delayText(int index) {
    if (index == 0) return "Disabled";
    const int seconds = index - 1;
    return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

}  // namespace

std::string LoadCourse::skinRootPath() { return kSkinRoot; }

std::string LoadCourse::skinFilePath(const std::string& file, const std::string& language) {
    const std::string own = language + "/" + file;
    // The tests need the root in front, but the result stays relative to it because run adds
    // skinRootPath itself.
    if (!language.empty() && directoryExists(kSkinRoot + language) && fileExists(kSkinRoot + own, true)) return own;
    return "English/" + file;
}

void LoadCourse::forgetUpdateCheck() { updateCheckDone.store(false); }

std::shared_ptr<LoadCourse> LoadCourse::create(MenuManager& menu, std::shared_ptr<CourseWindowHost> host,
                                               const CourseWindowSettings& settings,
                                               std::unique_ptr<CourseWindowView> view) {
    if (!host || !view) return nullptr;
    std::shared_ptr<LoadCourse> window(new LoadCourse(menu, std::move(host), settings, std::move(view)));
    window->courseList_ = CourseList::create();
    if (!window->courseList_) {
        Log::error("Unable to load course list");
        return nullptr;
    }
    return window;
}

LoadCourse::LoadCourse(MenuManager& menu, std::shared_ptr<CourseWindowHost> host, const CourseWindowSettings& settings,
                       std::unique_ptr<CourseWindowView> view)
    : menu_(menu), host_(std::move(host)), settings_(settings), view_(std::move(view)) {}

void LoadCourse::post(std::function<void(CourseWindowHost&)> action) {
    // The action holds its own reference to the host, so it can still run after this window object
    // is gone.
    std::shared_ptr<CourseWindowHost> host = host_;
    menu_.post([host, action] { action(*host); });
}

void LoadCourse::postSettings(std::function<void(ProgramSettings&)> change) {
    post([change](CourseWindowHost& host) {
        if (auto settings = host.programSettings()) change(*settings);
    });
}

int LoadCourse::run() {
    post([](CourseWindowHost& host) { host.setCameraEnabled(false); });
    const std::string skin = skinRootPath() + skinFilePath(kSkinFile, host_->language());
    if (view_->open(skin, host_->ownerWindow(), this)) {
        post([](CourseWindowHost& host) { host.setOwnerEnabled(false); });
        initWindow();
        // exchange marks the check as done and tells whether it already was, so two windows cannot
        // both start it. The mark stays even when no updater folder is found.
        if (!updateCheckDone.exchange(true)) {
            std::string folder;
            if (updaterFolder(folder)) startUpdateCheck(kUpdateSettings, folder);
        }
        view_->runLoop();
    } else {
        Log::error("Unable to create course window");
    }
    // Queued on both paths: a skin that failed to open must also give the camera back.
    post([](CourseWindowHost& host) {
        host.setOwnerEnabled(true);
        host.setCameraEnabled(true);
    });
    return result_;
}

void LoadCourse::close() { view_->close(); }

void LoadCourse::closeAndReturn() {
    view_->close();
    post([](CourseWindowHost& host) { host.setOwnerEnabled(true); });
}

// Filling the window ------------------------------------------------------------------

void LoadCourse::initWindow() {
    setTitle();
    // Selecting the category reaches onItemSelect, which switches the course list, so the courses
    // filled next belong to it. Without stored settings the first category is taken.
    fillCategories(settings_.present ? settings_.category : 0);
    fillCourses();
    fillShooters();
    fillDelays();
    view_->setChecked("CheckAARAfterStage", settings_.present ? settings_.aarAfterStage : true);
    view_->setEnabled("ButtonLoad", true);
}

void LoadCourse::setTitle() {
    const std::string title = view_->text("Title");
    view_->setText("Title", title + host_->translate("Version") + " " + host_->versionText());
}

// Limits the index to the rows present: 9 in a list of 7 becomes 6, and in an empty list any index
// becomes -1. onItemSelect is called here directly so that a selection made by code has the same
// effects as the operator's.
void LoadCourse::selectItem(const std::string& control, int index) {
    const int count = view_->itemCount(control);
    if (index >= count) index = count - 1;
    if (index < 0) index = -1;
    view_->selectItem(control, index);
    onItemSelect(control);
}

void LoadCourse::fillCategories(int categoryIndex) {
    const char* const combo = "ComboCategoryName";
    view_->removeAllItems(combo);
    for (const std::string& name : courseList_->categories) view_->addItem(combo, {name});
    // A stored index outside the list shows (and selects) the first category
    // rather than loading it with nothing selected.
    const int count = static_cast<int>(courseList_->categories.size());
    if (categoryIndex < 0 || categoryIndex >= count) categoryIndex = 0;
    selectItem(combo, categoryIndex);
}

void LoadCourse::fillCourses() {
    const char* const list = "CourseList";
    view_->removeAllItems(list);
    for (const auto& item : courseList_->courses) view_->addItem(list, {item->Name, item->Description});
    if (!courseList_->courses.empty()) view_->selectItem(list, 0);
}

void LoadCourse::fillShooters() {
    const char* const combo = "ComboShooters";
    view_->removeAllItems(combo);
    for (int n = 1; n <= 5; ++n) view_->addItem(combo, {std::to_string(n)});
    const int n = settings_.present ? clampShooters(settings_.laneCount) : 1;
    post([n](CourseWindowHost& host) { host.setShooterCount(n); });
    selectItem(combo, n - 1);
}

void LoadCourse::fillDelays() {
    const char* const combo = "ComboDelay";
    view_->removeAllItems(combo);
    for (int i = 0; i <= 6; ++i) view_->addItem(combo, {delayText(i)});
    int index = 1;
    // A stored delay of 3 selects row 4, "3 seconds"; a delay of 9 gives row 10, which selectItem
    // cuts to 6. Without stored settings, row 1 means 0 seconds.
    if (settings_.present) index = settings_.startToneDisabled ? 0 : settings_.startToneDelay + 1;
    selectItem(combo, index);
}

// The operator's choices ----------------------------------------------------------------

int LoadCourse::selectedShooters() const {
    if (!view_->hasControl("ComboShooters")) return 1;
    // No selection is -1, which becomes 0 and is raised to 1.
    return clampShooters(view_->selectedItem("ComboShooters") + 1);
}

bool LoadCourse::loadSelectedCourse() {
    const int row = view_->selectedItem("CourseList");
    if (row < 0 || static_cast<size_t>(row) >= courseList_->courses.size()) return false;
    // A skin without the delay box counts as row 0, so the tone is disabled; row 4 gives a delay
    // of 3.
    const int c = view_->hasControl("ComboDelay") ? view_->selectedItem("ComboDelay") : 0;
    const bool disabled = c == 0;
    const int delay = c > 0 ? c - 1 : 0;
    postSettings([disabled, delay](ProgramSettings& s) {
        s.StartToneDisabled = disabled;
        s.StartToneDelay = delay;
    });
    post([disabled, delay](CourseWindowHost& host) { host.setStartTone(delay, disabled); });
    const std::shared_ptr<CourseItem> item = courseList_->courses[static_cast<size_t>(row)];
    MenuManager* menu = &menu_;
    // The strings are copied on this thread, so the queued action does not reach into the course
    // list, which a later category choice may change.
    const std::string category = item->category, name = item->Name, path = item->path;
    post([menu, category, name, path](CourseWindowHost& host) {
        host.requestCourse(category, name, path);
        // Withdraws a pending menu request, so the update that runs this action does not go on to
        // open another window.
        menu->request(-1);
    });
    return true;
}

void LoadCourse::onClick(const std::string& control) {
    if (control == "ButtonLoad") {
        view_->setEnabled("ButtonLoad", false);
        const int n = selectedShooters();
        post([n](CourseWindowHost& host) { host.setShooterCount(n); });
        postSettings([n](ProgramSettings& s) { s.LaneCount = n; });
        const bool review = view_->isChecked("CheckAARAfterStage");
        // Saved before the course is looked at, so the lane count and review switch are kept even
        // when no course is selected.
        postSettings([review](ProgramSettings& s) {
            s.AARAfterStage = review;
            s.save();
        });
        post([review](CourseWindowHost& host) { host.setReviewAfterStage(review); });
        if (!loadSelectedCourse()) return;
        // A second save, because loadSelectedCourse has queued the tone settings since the first
        // one.
        postSettings([](ProgramSettings& s) { s.save(); });
        closeAndReturn();
    } else if (control == "ButtonExit") {
        result_ = 1;
        closeAndReturn();
    } else if (control == "ButtonUpdate") {
        post([](CourseWindowHost& host) { host.clearLauncherFlag(); });
        std::string folder;
        if (updaterFolder(folder)) runUpdater(folder);
        else Log::error("Unable to find Updater.exe");
        result_ = 1;
        view_->close();
    } else if (control == "ButtonOffset") {
        const int n = selectedShooters();
        post([n](CourseWindowHost& host) {
            host.setShooterCount(1);
            host.setShooterCount(n);
        });
        postSettings([n](ProgramSettings& s) { s.LaneCount = n; });
        closeAndReturn();
        // Queued after closeAndReturn, so the owner window is enabled again before the zeroing
        // screen opens.
        post([](CourseWindowHost& host) { host.openZeroing(); });
    }
}

void LoadCourse::onItemSelect(const std::string& control) {
    if (control == "ComboCategoryName") {
        const int a = view_->selectedItem(control);
        if (a == -1) return;
        courseList_->selectCategoryIndex(a);
        postSettings([a](ProgramSettings& s) { s.Category = a; });
        fillCourses();
    } else if (control == "ComboShooters") {
        const int n = view_->selectedItem(control) + 1;
        if (n < 1) return;
        post([n](CourseWindowHost& host) { host.setShooterCount(n); });
    }
}

// Goes straight to the host on the window's thread instead of through the action queue.
void LoadCourse::onPointer(int x, int y, bool down) { host_->pointerSeen(x, y, down); }

}  // namespace player
