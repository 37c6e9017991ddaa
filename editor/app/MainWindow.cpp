/*
 * Connects the kit's window base to the editor: page names, translated texts, dialogs and the
 * commands that act on the selected target. Those commands look up the current course and its
 * target on each call and do nothing when either is missing. The window is usable only after its
 * file has loaded, and on destruction it withdraws itself from the dialog hooks.
 */
#include "editor/app/MainWindow.h"

#include "common/GlobalSettings.h"
#include "common/Launcher.h"
#include "common/Translations.h"
#include "coursefile/Course.h"
#include "coursefile/Target.h"
#include "editor/app/Editor.h"
#include "editor/scene/SceneView.h"
#include "platform/qtkit/Application.h"
#include "platform/qtkit/FileDialogs.h"

namespace editor {

namespace {

std::vector<QString> pageTable() {
    return {"CourseSelection", "CourseEdit", "StageSelection", "StageEdit",
            "MediaPreview",    "TargetEdit", "InstructionEdit", "RatingsEdit"};
}

// Runs the alignment on the selected target of the current course, then has
// the scene drawn again.
template <class Action>
void alignSelected(Action action) {
    // The shared copies keep course and target alive until the action has finished.
    std::shared_ptr<CourseEditor> course = currentCourse();
    if (!course) return;
    std::shared_ptr<Target> target = course->getSelectedTarget();
    if (!target) return;
    action(*target);
    // The action changes only the target; without this mark the scene would not be told to redraw
    // it.
    markSceneDirty();
}

}  // namespace

MainWindow::MainWindow() : kit::MainWindowBase(QStringLiteral("MainWindow"), pageTable()) {
    // The lookup runs on each call, so the window holds no translations itself and gets the key
    // back once they are released.
    setTranslator([](const std::string& text) { return editor::translate(text); });
}

MainWindow::~MainWindow() {
    // Compared first, so that destroying this window does not remove another one registered since,
    // or one it never replaced.
    if (getInfoDialog() == this) setInfoDialog(nullptr);
    if (getArchiveDialogs() == this) setArchiveDialogs(nullptr);
}

bool MainWindow::initialize(QQmlEngine* engine) {
    if (!load(engine)) return false;
    // Runs only for a loaded window, and its outcome does not affect the result.
    startUpdateCheck();
    return true;
}

void MainWindow::startUpdateCheck() {
    std::string folder;
    // Without an updater folder the check is skipped silently. The leading :: below is needed: the
    // plain name would find this member function, which takes no arguments.
    if (!updaterFolder(folder)) return;
    ::startUpdateCheck(GlobalSettings::defaultPath(), folder);
}

void MainWindow::showInfo(const std::string& message, const std::string& caption) {
    kit::MainWindowBase::showInfo(message, caption);
}

bool MainWindow::chooseFolder(const std::string& title, std::string& folder) {
    return kit::fileDialogs().chooseFolder(title, folder);
}

bool MainWindow::chooseFile(const std::string& title, const std::string& filterName, const std::string& pattern,
                            const std::string& startFolder, std::string& path) {
    return kit::fileDialogs().chooseFile(title, filterName, pattern, startFolder, path);
}

void MainWindow::editSelectedTarget() {
    std::shared_ptr<CourseEditor> course = currentCourse();
    if (course && course->getSelectedTarget()) requestPage(TargetEditPage);
}

void MainWindow::centerSelectedHorizontally() { alignSelected([](Target& t) { t.centerHorizontally(); }); }
void MainWindow::centerSelectedVertically() { alignSelected([](Target& t) { t.centerVertically(); }); }
void MainWindow::moveSelectedToLeft() { alignSelected([](Target& t) { t.moveToLeft(); }); }
void MainWindow::moveSelectedToRight() { alignSelected([](Target& t) { t.moveToRight(); }); }
void MainWindow::moveSelectedToTop() { alignSelected([](Target& t) { t.moveToTop(); }); }
void MainWindow::moveSelectedToBottom() { alignSelected([](Target& t) { t.moveToBottom(); }); }

void MainWindow::renderScene() { updateSceneTexture(); }

// True lets the window close. With unsaved changes the close is refused and the answer decides:
// yes ends the program directly, without passing through this question again, and no leaves
// everything as it was.
bool MainWindow::closeRequested() {
    if (!courseModified) return true;
    showConfirmation("Are you sure you want to discard changes?", [](bool yes) {
        if (yes) kit::Application::shutdown(0);
    });
    return false;
}

}  // namespace editor
