/*
 * Holds the links between the course document and the application in file-wide variables, so that
 * document code can mark edits, show a message or reach the renderer without owning any of them.
 * The dialog and the view model are plain pointers, so whoever registers one must set null before
 * destroying it. The resource manager and the renderer are weak references, and their getters
 * return null once the owner has let go.
 */
#include "coursefile/EditorHooks.h"

#include "coursefile/render/OffscreenRenderer.h"
#include "coursefile/render/ResourceManager.h"

namespace editor {

bool courseModified = false;
bool sceneDirty = false;
bool uiRefreshing = false;

namespace {
InfoDialog* gInfoDialog = nullptr;
CourseViewModel* gViewModel = nullptr;
std::weak_ptr<ResourceManager> gResourceManager;
std::weak_ptr<OffscreenRenderer> gRenderer;
CurrentCourseScreenQuery gScreenQuery;
}  // namespace

void markCourseModified() {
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

void setResourceManager(const std::shared_ptr<ResourceManager>& manager) { gResourceManager = manager; }
std::shared_ptr<ResourceManager> getResourceManager() { return gResourceManager.lock(); }
void setOffscreenRenderer(const std::shared_ptr<OffscreenRenderer>& renderer) { gRenderer = renderer; }
std::shared_ptr<OffscreenRenderer> getOffscreenRenderer() { return gRenderer.lock(); }

void setCurrentCourseScreenQuery(CurrentCourseScreenQuery query) { gScreenQuery = std::move(query); }

bool readScreenSettingsForCurrentCourse() {
    if (!gScreenQuery) return true;
    // Starts false, so a query that reports a course without setting it gives true here. A course
    // that sets it to true gives false.
    bool useDefault = false;
    if (!gScreenQuery(useDefault)) return true;
    return !useDefault;
}

void resetEditorHooks() {
    courseModified = false;
    sceneDirty = false;
    uiRefreshing = false;
    gInfoDialog = nullptr;
    gViewModel = nullptr;
    gResourceManager.reset();
    gRenderer.reset();
    gScreenQuery = nullptr;
}

}  // namespace editor
