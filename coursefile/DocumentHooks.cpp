/*
 * Holds the editor's shared document state: the modified and dirty flags, and the registered
 * dialog, view model, images, canvas and screen query. Other code registers its objects through
 * the setters and reaches them through the getters, which give null or empty when nothing is
 * registered. resetDocumentHooks returns everything to the initial state.
 */
#include "coursefile/DocumentHooks.h"

#include "coursefile/SceneCanvas.h"
#include "coursefile/SceneImages.h"

namespace editor {

bool courseModified = false;
bool sceneDirty = false;
bool uiRefreshing = false;

namespace {
// The hooks do not own these two objects; whoever registers one must set null before destroying
// it.
InfoDialog* gInfoDialog = nullptr;
CourseViewModel* gViewModel = nullptr;
// Weak, so registering does not keep the object alive; the getter returns empty once its last
// owner is gone.
std::weak_ptr<SceneImages> gImages;
std::weak_ptr<SceneCanvas> gCanvas;
CurrentCourseScreenQuery gScreenQuery;
}  // namespace

void markCourseModified() {
    // Changes that arise while uiRefreshing is set do not count as edits.
    if (!uiRefreshing) courseModified = true;
}

void markSceneDirty() { sceneDirty = true; }

void setInfoDialog(InfoDialog* dialog) { gInfoDialog = dialog; }
InfoDialog* getInfoDialog() { return gInfoDialog; }
bool hasMainWindow() { return gInfoDialog != nullptr; }

bool showInfo(const std::string& message, const std::string& caption) {
    if (!gInfoDialog) return false;
    gInfoDialog->showInfo(message, caption);
    return true;
}

void setCourseViewModel(CourseViewModel* viewModel) { gViewModel = viewModel; }
CourseViewModel* getCourseViewModel() { return gViewModel; }

void setSceneImages(const std::shared_ptr<SceneImages>& images) { gImages = images; }
std::shared_ptr<SceneImages> getSceneImages() { return gImages.lock(); }
void setSceneCanvas(const std::shared_ptr<SceneCanvas>& canvas) { gCanvas = canvas; }
std::shared_ptr<SceneCanvas> getSceneCanvas() { return gCanvas.lock(); }

void setCurrentCourseScreenQuery(CurrentCourseScreenQuery query) { gScreenQuery = std::move(query); }

bool readScreenSettingsForCurrentCourse() {
    // Without a query, or when the query returns false, the answer is true; only a query that
    // succeeds and sets useDefault gives false.
    if (!gScreenQuery) return true;
    bool useDefault = false;
    if (!gScreenQuery(useDefault)) return true;
    return !useDefault;
}

void resetDocumentHooks() {
    courseModified = false;
    sceneDirty = false;
    uiRefreshing = false;
    gInfoDialog = nullptr;
    gViewModel = nullptr;
    gImages.reset();
    gCanvas.reset();
    gScreenQuery = nullptr;
}

}  // namespace editor
