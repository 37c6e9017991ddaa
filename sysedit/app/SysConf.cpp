/*
 * Owns the program-wide objects and controls when they come and go. startUp() fills one shared
 * record, the accessors hand out what it holds, and shutDown() and releaseUserInterfaceObjects()
 * empty it. The main window comes later, from the factory that registerComponents() gives to the
 * kit, and that factory needs the view model made by startUp().
 */
#include "sysedit/app/SysConf.h"

#include "common/GlobalSettings.h"
#include "common/Log.h"
#include "common/Translations.h"
#include "common/WeaponInfo.h"
#include "platform/qtkit/Application.h"
#include "sysedit/app/CourseDataObject.h"
#include "sysedit/app/MainWindow.h"
#include "sysedit/pages/SystemSettings.h"

#include <QObject>
#include <cstring>

namespace sysedit {
namespace {

// The two raw pointers own nothing: they are set while the window and page are being made and must
// be cleared when those are destroyed.
struct ProgramObjects {
    std::shared_ptr<GlobalSettings> globalSettings;
    std::shared_ptr<Translations> translations;
    std::shared_ptr<WeaponInfo> weaponInfo;
    std::unique_ptr<CourseDataObject> viewModel;
    MainWindow* mainWindow = nullptr;
    SystemSettings* page = nullptr;
};

ProgramObjects& program() {
    static ProgramObjects objects;
    return objects;
}

}  // namespace

// Flags are combined over all words, so "Launcher TestMode" gives 2 | 1 = 3. Unknown words, such
// as the program path, add nothing.
uint32_t parseCommandLine(int argc, const char* const* argv) {
    uint32_t flags = 0;
    for (int i = 0; i < argc; ++i) {
        if (!argv[i]) continue;
        if (std::strcmp(argv[i], "Launcher") == 0) flags |= kLauncherFlag;
        else if (std::strcmp(argv[i], "SecondaryMonitor") == 0) flags |= kSecondaryMonitorFlag;
        else if (std::strcmp(argv[i], "TestMode") == 0) flags |= kTestModeFlag;
    }
    return flags;
}

void registerComponents(kit::Application& application) {
    // The result is not needed here: createMainWindow() loads the languages again and fails there
    // when no dictionary is found.
    if (program().viewModel) program().viewModel->loadLanguages();
    kit::Application::registerDataType<CourseDataObject>("CourseDataObject");
    application.registerWindow(QStringLiteral("MainWindow"),
                               [&application](QQmlEngine*) { return createMainWindow(application); });
    kit::Application::registerElement<SystemSettings>("SystemSettings");
    kit::Application::registerDataType<kit::Language>("Language");
    kit::Application::registerDataType<AmmunitionData>("AmmunitionData");
    kit::Application::registerDataType<PrinterData>("PrinterData");
}

bool startUp() {
    ProgramObjects& p = program();
    p.globalSettings = GlobalSettings::create(GlobalSettings::defaultPath());
    // currentLanguage() reads the settings stored one line above, so this order matters; the other
    // way round the language would come out as "English".
    p.translations = Translations::create("Translations", currentLanguage());

    p.weaponInfo = WeaponInfo::create(kSettingsRoot);
    // Missing machine-wide settings or translations are tolerated, as their readers check for
    // null. Missing weapon settings end the start-up.
    if (!p.weaponInfo) {
        Log::error("Unable to create weapon info");
        return false;
    }
    try {
        p.viewModel = std::make_unique<CourseDataObject>();
    } catch (const std::exception&) {
        Log::error("Unable to create course data.");
        return false;
    }
    if (kit::Application* application = kit::Application::instance()) {
        application->setDataContext(p.viewModel.get());
    }
    return true;
}

// Drops just this record's references; a caller still holding a copy from an accessor keeps that
// object alive.
void shutDown() {
    ProgramObjects& p = program();
    p.weaponInfo.reset();
    p.translations.reset();
    p.globalSettings.reset();
}

void releaseUserInterfaceObjects() {
    ProgramObjects& p = program();
    // The context is cleared first so that the application is not left with a pointer to a deleted
    // view model.
    if (kit::Application* application = kit::Application::instance()) application->setDataContext(nullptr);
    p.viewModel.reset();
}

kit::Window* createMainWindow(kit::Application& application) {
    ProgramObjects& p = program();
    if (!p.viewModel || !p.viewModel->loadLanguages()) {
        kit::Application::fail("Unable to create main window");
        return nullptr;
    }
    auto* window = new MainWindow();
    // The page, made while the window's file loads, already reaches its window.
    p.mainWindow = window;
    if (!window->initialize(application.engine())) {
        // The destroyed handler is not connected yet on this path, so the pointer has to be
        // cleared by hand before the window is deleted.
        p.mainWindow = nullptr;
        delete window;
        kit::Application::fail("Unable to create main window");
        return nullptr;
    }
    // Covers any later end of the window, whoever deletes it: afterwards mainWindow() and
    // systemSettingsPage() return null, which their callers check.
    QObject::connect(window, &QObject::destroyed, [] {
        program().mainWindow = nullptr;
        program().page = nullptr;
    });
    return window;
}

std::string currentLanguage() {
    std::shared_ptr<GlobalSettings> settings = program().globalSettings;
    return settings ? settings->language : std::string("English");
}

std::shared_ptr<GlobalSettings> globalSettings() { return program().globalSettings; }
std::shared_ptr<Translations> translations() { return program().translations; }
std::shared_ptr<WeaponInfo> weaponInfo() { return program().weaponInfo; }
CourseDataObject* viewModel() { return program().viewModel.get(); }
MainWindow* mainWindow() { return program().mainWindow; }
SystemSettings* systemSettingsPage() { return program().page; }
void setSystemSettingsPage(SystemSettings* page) { program().page = page; }

}  // namespace sysedit
