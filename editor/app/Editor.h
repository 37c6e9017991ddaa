#pragma once
// The course editor's frame: its command line, the start-up that creates the
// program-wide objects in a fixed order, the shutdown that saves
// "EditorSettings.ini" and releases them, the registration of every own type
// in the QML module "Varnels", the accessors through which the pages reach the
// program-wide objects, and the operation that opens a course for editing.
#include <cstdint>
#include <memory>
#include <string>

class GlobalSettings;
class LightingConditions;
class Translations;

namespace kit {
class Application;
class Window;
}

namespace editor {

class CourseDataObject;
class CourseEditor;
class CourseList;
class MainWindow;
class OffscreenRenderer;
class ProgramSettings;
class ResourceManager;
class TargetManager;

// Program flag word.
constexpr uint32_t kTestModeFlag = 1;
constexpr uint32_t kLauncherFlag = 2;

// "TestMode" sets bit 1, "Launcher" bit 2 (exact case); the program path and
// any other word are passed over.
uint32_t parseCommandLine(int argc, const char* const* argv);

// The user-interface folder of the course editor.
constexpr const char* kUiFolder = "EditorUI";

// Registers the editor's types and its main window's factory with the kit.
void registerComponents(kit::Application& application);

// Creates the program-wide objects; false (logged) after the first fatal failure.
bool editorStartup();
// Saves the editor settings and releases the program-wide objects in reverse
// order of creation; also after a failed start-up.
void editorShutdown();
// Releases what ends with the user interface: the current course and the view model.
void releaseUserInterfaceObjects();

// The main window's factory: the view model's language list, the window and
// its file, then the offscreen renderer. Null when no window could be made
// (logged); a window without a renderer is still handed out.
kit::Window* createMainWindow(kit::Application& application);

// Makes the named course the current course, read from path; false (with
// "Course info is invalid" for an empty text) when no course is current after.
bool openCourse(const std::string& category, const std::string& name, const std::string& path);

// Program-wide accessors: each a shared copy, empty when the object does not exist.
std::shared_ptr<GlobalSettings> globalSettings();
std::shared_ptr<Translations> translations();
std::shared_ptr<ProgramSettings> programSettings();
std::shared_ptr<LightingConditions> lightingConditions();
std::shared_ptr<ResourceManager> resourceManager();
std::shared_ptr<CourseList> courseList();
std::shared_ptr<CourseEditor> currentCourse();
// The target manager of the current stage of the current course, or empty.
std::shared_ptr<TargetManager> currentTargetManager();
std::shared_ptr<OffscreenRenderer> offscreenRenderer();
CourseDataObject* viewModel();
MainWindow* mainWindow();

// The text of the key in the current language (the key itself without translations).
std::string translate(const std::string& key);

}  // namespace editor
