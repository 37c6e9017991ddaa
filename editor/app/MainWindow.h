#pragma once
// The course editor's only window: the eight editing pages as named elements
// of "MainWindow.qml", one shown at a time, the shared dialogs, the quiet
// update check at construction, and the commands on the selected target.
// It is the course files' information dialog and archive dialogs.
#include "editor/render/EditorHooks.h"
#include "coursefile/archive/CourseArchive.h"
#include "platform/qtkit/MainWindowBase.h"

class QQmlEngine;

namespace editor {

class MainWindow : public kit::MainWindowBase, public InfoDialog, public ArchiveDialogs {
    Q_OBJECT
public:
    enum PageIndex {
        CourseSelectionPage = 0,
        CourseEditPage = 1,
        StageSelectionPage = 2,
        StageEditPage = 3,
        MediaPreviewPage = 4,
        TargetEditPage = 5,
        InstructionEditPage = 6,
        RatingsEditPage = 7,
    };

    MainWindow();
    ~MainWindow() override;

    // Loads "MainWindow.qml" and starts the update check; false when the file
    // cannot be loaded.
    bool initialize(QQmlEngine* engine);

    void showInfo(const std::string& message, const std::string& caption) override;
    bool chooseFolder(const std::string& title, std::string& folder) override;
    bool chooseFile(const std::string& title, const std::string& filterName, const std::string& pattern,
                    const std::string& startFolder, std::string& path) override;

    // Commands on the selected target of the current course.
    void editSelectedTarget();
    void centerSelectedHorizontally();
    void centerSelectedVertically();
    void moveSelectedToLeft();
    void moveSelectedToRight();
    void moveSelectedToTop();
    void moveSelectedToBottom();

protected:
    // Closing the window with unsaved changes asks first.
    bool closeRequested() override;
    // The stage picture, after the window has drawn itself.
    void renderScene() override;

private:
    void startUpdateCheck();
};

}  // namespace editor
