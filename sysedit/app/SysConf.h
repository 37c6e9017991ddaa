#pragma once
// The system settings editor's frame: its command line, the start-up that
// creates the program-wide objects, the shutdown that releases them, the
// registration of its types in the QML module "Varnels", and the accessors
// through which the page reaches the program-wide objects.
#include <cstdint>
#include <memory>
#include <string>

class GlobalSettings;
class Translations;
class WeaponInfo;

namespace kit {
class Application;
class Window;
}

namespace sysedit {

class CourseDataObject;
class MainWindow;
class SystemSettings;

// Program flag word.
constexpr uint32_t kTestModeFlag = 1;
constexpr uint32_t kLauncherFlag = 2;
constexpr uint32_t kSecondaryMonitorFlag = 8;

// The user-interface folder, and the folder holding "Settings/".
constexpr const char* kUiFolder = "UI";
constexpr const char* kSettingsRoot = "../../../";

// Every word, the program path included: "Launcher" sets bit 2, else
// "SecondaryMonitor" bit 8, else "TestMode" bit 1 (exact case).
uint32_t parseCommandLine(int argc, const char* const* argv);

// Registers the program's types and its main window's factory with the kit,
// after filling the language list when the view model exists.
void registerComponents(kit::Application& application);

// Machine-wide settings, translations, weapon settings, view model; false
// (logged) after the first fatal failure.
bool startUp();
// Releases the weapon settings, the translations and the machine-wide settings.
void shutDown();
// Releases what ends with the user interface: the view model.
void releaseUserInterfaceObjects();

// The main window's factory: the language list, then the window and its file.
// Null (logged) when no window could be made.
kit::Window* createMainWindow(kit::Application& application);

// The machine-wide language, or "English" without machine-wide settings.
std::string currentLanguage();

// Program-wide accessors: each a shared copy, empty when the object does not exist.
std::shared_ptr<GlobalSettings> globalSettings();
std::shared_ptr<Translations> translations();
std::shared_ptr<WeaponInfo> weaponInfo();
CourseDataObject* viewModel();
MainWindow* mainWindow();
// The settings page, once the window's file has made it.
SystemSettings* systemSettingsPage();
void setSystemSettingsPage(SystemSettings* page);

}  // namespace sysedit
