/*
 * Holds the one set of program-wide objects and hands them to the rest of the editor through
 * accessor functions. Start-up fills the set step by step and stops at the first fatal failure;
 * the window factory runs later and depends on the view model that start-up made. Several objects
 * are also passed to setter hooks, so teardown clears those hooks as well as the references held
 * here. Teardown is split in two: one function ends the current course and the view model, the
 * other saves the settings and releases the remaining shared objects.
 */
#include "editor/app/Editor.h"

#include "common/GlobalSettings.h"
#include "common/LightingConditions.h"
#include "common/Log.h"
#include "common/Translations.h"
#include "coursefile/Course.h"
#include "coursefile/CourseList.h"
#include "editor/render/EditorHooks.h"
#include "coursefile/Stage.h"
#include "coursefile/StageManager.h"
#include "coursefile/archive/CourseArchive.h"
#include "editor/render/OffscreenRenderer.h"
#include "editor/render/ResourceManager.h"
#include "editor/app/BindableData.h"
#include "editor/app/CourseDataObject.h"
#include "editor/app/MainWindow.h"
#include "editor/app/ProgramSettings.h"
#include "editor/pages/CourseSelection.h"
#include "editor/pages/InstructionEdit.h"
#include "editor/pages/RatingsEdit.h"
#include "editor/pages/StageSelection.h"
#include "editor/pages/StageEdit.h"
#include "editor/pages/TargetEdit.h"
#include "editor/scene/DragDrop.h"
#include "editor/scene/MediaPreview.h"
#include "editor/scene/SceneView.h"
#include "platform/qtkit/Application.h"

#include <cstring>
#include <exception>

namespace editor {

namespace {

// The program-wide objects, in the order they are created.
struct ProgramObjects {
    std::shared_ptr<GlobalSettings> globalSettings;
    std::shared_ptr<Translations> translations;
    std::shared_ptr<ProgramSettings> programSettings;
    std::shared_ptr<LightingConditions> lightingConditions;
    std::shared_ptr<ResourceManager> resourceManager;
    std::shared_ptr<CourseList> courseList;
    // Sole owner. The view model hook and the application's data context hold plain pointers to
    // it, so both must be cleared before this is reset.
    std::unique_ptr<CourseDataObject> viewModel;
    // Not owned here: the pointer is set back to null when the window is destroyed.
    MainWindow* mainWindow = nullptr;
    std::shared_ptr<OffscreenRenderer> offscreenRenderer;
};

// The set is built on the first call, with every member empty, so the accessors and the shutdown
// also work before or without a complete start-up.
ProgramObjects& program() {
    static ProgramObjects objects;
    return objects;
}

}  // namespace

// The words may come in any order and may repeat, since each one only sets its bit: "Launcher
// TestMode" gives 2 | 1 = 3, and no arguments give 0.
uint32_t parseCommandLine(int argc, const char* const* argv) {
    uint32_t flags = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "TestMode") == 0) {
            flags |= kTestModeFlag;
        } else if (std::strcmp(argv[i], "Launcher") == 0) {
            flags |= kLauncherFlag;
        }
    }
    return flags;
}

void registerComponents(kit::Application& application) {
    kit::Application::registerDataType<CourseDataObject>("CourseDataObject");
    // The factory keeps a reference to the application, so the application must outlive this
    // registration.
    application.registerWindow(QStringLiteral("MainWindow"),
                               [&application](QQmlEngine*) { return createMainWindow(application); });
    kit::Application::registerElement<CourseSelection>("CourseSelection");
    kit::Application::registerElement<StageSelection>("StageSelection");
    kit::Application::registerElement<InstructionEdit>("InstructionEdit");
    kit::Application::registerElement<RatingsEdit>("RatingsEdit");
    kit::Application::registerElement<StageEdit>("StageEdit");
    kit::Application::registerElement<TargetEdit>("TargetEdit");
    kit::Application::registerElement<SceneView>("SceneView");
    kit::Application::registerElement<MediaViewer>("MediaViewer");
    kit::Application::registerElement<Timeline>("Timeline");
    kit::Application::registerElement<DragBehavior>("DragBehavior");
    kit::Application::registerElement<DragAdornerBehavior>("DragAdornerBehavior");
    kit::Application::registerElement<SceneDropBehavior>("SceneDropBehavior");

    kit::Application::registerDataType<Item>("Item");
    // The registered name differs from the class name here; page files have to use the registered
    // one.
    kit::Application::registerDataType<CategoryData>("CategoryName");
    kit::Application::registerDataType<CourseData>("CourseData");
    kit::Application::registerDataType<StageData>("StageData");
    kit::Application::registerDataType<InstructionData>("InstructionData");
    kit::Application::registerDataType<RatingData>("RatingData");
    kit::Application::registerDataType<FilterData>("FilterData");
    kit::Application::registerDataType<MaterialData>("MaterialData");
    kit::Application::registerDataType<ImageData>("ImageData");
    kit::Application::registerDataType<FaceSound>("FaceSound");
    kit::Application::registerDataType<HitSound>("HitSound");
    kit::Application::registerDataType<TargetAction>("TargetAction");
    kit::Application::registerDataType<RangeCard>("RangeCard");
    kit::Application::registerDataType<ScoreToken>("ScoreToken");
    kit::Application::registerDataType<LightingCondition>("LightingCondition");
    kit::Application::registerDataType<Media>("Media");
}

// A failure leaves the objects made so far in place; editorShutdown releases them.
bool editorStartup() {
    ProgramObjects& p = program();
    p.globalSettings = GlobalSettings::create(GlobalSettings::defaultPath());
    // Missing global settings are not fatal: the language falls back to English.
    const std::string language = p.globalSettings ? p.globalSettings->language : std::string("English");
    p.translations = Translations::create("Translations", language);
    setArchiveTranslations(p.translations);

    p.programSettings = ProgramSettings::create();
    if (!p.programSettings) {
        Log::error("Unable to create program settings");
        return false;
    }
    p.lightingConditions = LightingConditions::create();

    p.resourceManager = ResourceManager::create();
    if (!p.resourceManager) {
        Log::error("Unable to create resource manager");
        return false;
    }
    setResourceManager(p.resourceManager);

    p.courseList = CourseList::create();
    if (!p.courseList) {
        Log::error("Unable to create course list");
        return false;
    }

    // The constructor fills the catalogues and has no return value, so its failure arrives as an
    // exception and is turned into the same logged false as the other steps.
    try {
        p.viewModel = std::make_unique<CourseDataObject>();
    } catch (const std::exception&) {
        Log::error("Unable to create course data.");
        return false;
    }
    setCourseViewModel(p.viewModel.get());
    // Start-up also succeeds without an application object; the view model is then reachable only
    // through the hook and the accessor.
    if (kit::Application* application = kit::Application::instance()) {
        application->setDataContext(p.viewModel.get());
    }
    return true;
}

kit::Window* createMainWindow(kit::Application& application) {
    ProgramObjects& p = program();
    // The language list is loaded before the window, and without it no window is made.
    if (!p.viewModel || !p.viewModel->loadLanguages()) {
        kit::Application::fail("Unable to create main window");
        return nullptr;
    }
    auto* window = new MainWindow();
    if (!window->initialize(application.engine())) {
        // Nobody else has been given the window yet, so it is deleted here. The dialog hooks are
        // set only after this point and never see a window that failed to load.
        delete window;
        kit::Application::fail("Unable to create main window");
        return nullptr;
    }
    p.mainWindow = window;
    // The window's lifetime is decided elsewhere, so this connection keeps mainWindow() from
    // returning a dangling pointer.
    QObject::connect(window, &QObject::destroyed, [] { program().mainWindow = nullptr; });
    setInfoDialog(window);
    setArchiveDialogs(window);

    auto renderer = std::make_shared<OffscreenRenderer>();
    if (!renderer->create()) {
        Log::error("Unable to create offscreen renderer");
        // An early return here also skips the media engine player, so a window without a renderer
        // has no player either.
        return window;
    }
    p.offscreenRenderer = renderer;
    setOffscreenRenderer(renderer);
    setMediaEnginePlayer(MediaEnginePlayer::create());
    return window;
}

bool openCourse(const std::string& category, const std::string& name, const std::string& path) {
    if (category.empty() || name.empty() || path.empty()) {
        Log::error("Course info is invalid");
        return false;
    }
    // The old course is dropped first because success is judged by whether a course is current
    // afterwards; a failed open would otherwise report true for the course before. Empty arguments
    // return earlier and leave the current course alone.
    setCurrentCourse(nullptr);
    CourseEditor::open(category, name, path);
    return static_cast<bool>(getCurrentCourse());
}

void editorShutdown() {
    ProgramObjects& p = program();
    // Empty after a start-up that failed early, or on a second call; the resets below do nothing
    // on empty pointers.
    if (p.programSettings) {
        p.programSettings->save();
        p.programSettings.reset();
    }
    // Each hook is cleared before the matching reference is dropped, so code that asks the hook
    // does not find an object that is being released.
    setMediaEnginePlayer(nullptr);
    setOffscreenRenderer(nullptr);
    p.offscreenRenderer.reset();
    setResourceManager(nullptr);
    p.resourceManager.reset();
    setArchiveTranslations(nullptr);
    p.translations.reset();
    p.courseList.reset();
    p.lightingConditions.reset();
    p.globalSettings.reset();
    // Last, so that the releases above can still write to the log.
    Log::release();
}

// The current course goes first, while the view model still exists; then both plain pointers to
// the view model are cleared, and only then is it deleted. editorShutdown does not do this, so it
// has to be called separately.
void releaseUserInterfaceObjects() {
    ProgramObjects& p = program();
    setCurrentCourse(nullptr);
    setCourseViewModel(nullptr);
    if (kit::Application* application = kit::Application::instance()) application->setDataContext(nullptr);
    p.viewModel.reset();
}

std::shared_ptr<GlobalSettings> globalSettings() { return program().globalSettings; }
std::shared_ptr<Translations> translations() { return program().translations; }
std::shared_ptr<ProgramSettings> programSettings() { return program().programSettings; }
std::shared_ptr<LightingConditions> lightingConditions() { return program().lightingConditions; }
std::shared_ptr<ResourceManager> resourceManager() { return program().resourceManager; }
std::shared_ptr<CourseList> courseList() { return program().courseList; }
// The current course is not part of the set above; it is kept behind its own hook, which
// openCourse and releaseUserInterfaceObjects change.
std::shared_ptr<CourseEditor> currentCourse() { return getCurrentCourse(); }
std::shared_ptr<OffscreenRenderer> offscreenRenderer() { return program().offscreenRenderer; }
// A plain pointer, valid only until releaseUserInterfaceObjects; callers should fetch it again,
// not store it.
CourseDataObject* viewModel() { return program().viewModel.get(); }
MainWindow* mainWindow() { return program().mainWindow; }

// Follows the current stage at the time of the call; a result kept across a stage change still
// names the former stage's targets.
std::shared_ptr<TargetManager> currentTargetManager() {
    std::shared_ptr<CourseEditor> course = currentCourse();
    if (!course || !course->stageManager) return nullptr;
    std::shared_ptr<Stage> stage = course->stageManager->getCurrentStage();
    return stage ? stage->targets : nullptr;
}

std::string translate(const std::string& key) {
    // The local copy keeps the translations alive for the duration of the lookup.
    std::shared_ptr<Translations> texts = program().translations;
    return texts ? texts->translate(key) : key;
}

}  // namespace editor
