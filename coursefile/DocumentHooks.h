#pragma once
// What the course document needs of the course editor application: the edit
// flags, the information dialog, the view model's collections, the scene's
// images and picture, and a question to the current course. The application
// installs the real ends; tests install fakes.
#include <functional>
#include <memory>
#include <string>

namespace editor {

class SceneCanvas;
class SceneImages;

// Edit flags ----------------------------------------------------------------------
// The course has changes that are not saved.
extern bool courseModified;
// The offscreen scene must be drawn again; cleared when it has been drawn.
extern bool sceneDirty;
// Pages are filling their controls from the model; model edits then do not mark
// the course modified.
extern bool uiRefreshing;

// Sets courseModified unless uiRefreshing is set.
void markCourseModified();
// Sets sceneDirty.
void markSceneDirty();

// Information dialog (the main window's) -------------------------------------------
class InfoDialog {
public:
    virtual ~InfoDialog() = default;
    // Shows the message with a button captioned caption and returns at once.
    virtual void showInfo(const std::string& message, const std::string& caption) = 0;
};
// The main window registers itself when it exists and clears it when it goes.
void setInfoDialog(InfoDialog* dialog);
InfoDialog* getInfoDialog();
// True when a main window exists.
bool hasMainWindow();
// Shows the message when a main window exists; false (nothing shown) otherwise.
bool showInfo(const std::string& message, const std::string& caption = "OK");

// View model --------------------------------------------------------------------------
class CourseViewModel {
public:
    virtual ~CourseViewModel() = default;
    // CourseDataObject::loadRatings: refill the rating collection from the current course.
    virtual void loadRatings() = 0;
    // CourseDataObject::loadInstructions: refill the instruction collection from the
    // current stage of the current course.
    virtual void loadInstructions() = 0;
};
void setCourseViewModel(CourseViewModel* viewModel);
CourseViewModel* getCourseViewModel();

// The scene's images and picture ------------------------------------------------------
// Held weakly: the application's core owns them and releases them in its own order.
void setSceneImages(const std::shared_ptr<SceneImages>& images);
std::shared_ptr<SceneImages> getSceneImages();
void setSceneCanvas(const std::shared_ptr<SceneCanvas>& canvas);
std::shared_ptr<SceneCanvas> getSceneCanvas();

// Current course --------------------------------------------------------------------------
// Answers whether a current course exists (return true) and, in useDefault, whether
// it uses the default screen size. The course document installs it.
using CurrentCourseScreenQuery = std::function<bool(bool& useDefault)>;
void setCurrentCourseScreenQuery(CurrentCourseScreenQuery query);
// Whether target size descriptions read "ScreenSettings.ini": yes unless the
// current course uses the default screen size (also yes without a current course).
bool readScreenSettingsForCurrentCourse();

// Forgets every hook of the document and clears the flags.
void resetDocumentHooks();

}  // namespace editor
