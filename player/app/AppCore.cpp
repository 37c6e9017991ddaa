/*
 * Builds the player's program-wide objects, drives them frame by frame and takes them down again.
 * The shell calls engineInit, then engineEnterMenu, and from then on engineUpdate and engineDraw
 * for the frames, with keys and mouse events arriving in between. Start-up stores what it creates
 * in the shared ProgramObjects; the passes and routing functions test those pointers first, so a
 * missing object means a skipped step. Camera shots and mouse presses meet in routeMouseDown.
 * Course requests travel through the shared values and are picked up by updateFrame.
 */
#include "player/app/AppCore.h"

#include <system_error>
#include <thread>

#include "common/GlobalSettings.h"
#include "common/LightingConditions.h"
#include "common/Log.h"
#include "common/Options.h"
#include "common/ProgramSettings.h"
#include "common/Timer.h"
#include "common/Translations.h"
#include "engine/camera/CameraInterface.h"
#include "engine/course/Course.h"
#include "engine/course/StageManager.h"
#include "engine/results/RunData.h"
#include "engine/weapons/WeaponManager.h"
#include "engine/zeroing/ShotOffset.h"
#include "platform/gl/Keys.h"
#include "player/app/AppStationHost.h"
#include "player/app/Main.h"
#include "presentation/display/Display.h"
#include "presentation/display/TextDrawer.h"
#include "presentation/gui/GUIEnvironment.h"
#include "presentation/gui/GUIManager.h"
#include "presentation/menu/MenuManager.h"
#include "presentation/printing/PrinterInterface.h"
#include "presentation/resources/ResourceManager.h"
#include "presentation/resources/SoundSystem.h"
#include "presentation/users/UsageData.h"
#include "presentation/zeroing/ShotOffsetScreenGL.h"
#include "stationlink/Client.h"

namespace player {

namespace {

const char* const kRoot = "../../../";

ProgramObjects& objects = programObjects();
std::function<int()> modifierSource;

std::function<void(const std::string&)> lifecycleObserver;
std::function<void(float, float)> shotObserver;

// With no observer installed the event is dropped, so callers report without a check of their own.
void note(const std::string& event) {
    if (lifecycleObserver) lifecycleObserver(event);
}

template <typename T>
void release(std::shared_ptr<T>& object, const char* what) {
    // An empty pointer is passed over without an event, which lets shutdownSystems run after a
    // start-up that stopped half way. The reset drops this owner's share before the event is
    // reported; the object itself lives on while another shared_ptr still holds it.
    if (!object) return;
    object.reset();
    note(std::string("release ") + what);
}

// Returns false in every case, so that a start-up step can log its message and leave with one
// return statement.
bool fail(const char* message) {
    Log::error("%s", message);
    return false;
}

}  // namespace

// Entry points -----------------------------------------------------------------

bool engineInit() {
    // The thread that calls this becomes the main thread, so it has to be the one that owns the
    // window: the shell's cursor code asks isMainThread before it touches the window.
    markMainThread();
    if (!initializeSystems()) {
        Log::error("Unable to initialize");
        return false;
    }
    setQuitRequested(false);
    return true;
}

bool engineEnterMenu() {
    // Drops a request left over from before the menu, which updateFrame would otherwise load
    // behind the course selection. Clearing pending is what stops it; the strings are emptied
    // along with it.
    changeSharedValues([](SharedValues& shared) {
        shared.courseRequest.pending = false;
        shared.courseRequest.category.clear();
        shared.courseRequest.name.clear();
        shared.courseRequest.path.clear();
    });
    if (!isNetworkMode() && objects.menuManager) objects.menuManager->request(0);
    return true;
}

bool engineUpdate(float dt) {
    // The result is the reverse of updateFrame's: true here means finished and makes Main::update
    // request the quit. Once a quit is requested no further update pass runs.
    if (isQuitRequested()) return true;
    return !updateFrame(dt);
}

void engineDraw(float dt) { drawFrame(dt); }

void engineKeyDown(int code) {
    // Key events carry no modifiers of their own here, so the live bits are asked for at the
    // moment of routing. Without a source they count as 0; Shift and Ctrl held together give 1 + 2
    // = 3.
    int modifiers = modifierSource ? modifierSource() : 0;
    routeKey(code, modifiers);
}

bool engineMouseDown(int x, int y) {
    routeMouseDown(static_cast<float>(x), static_cast<float>(y));
    return true;
}

void engineMouseUp(int x, int y) { routeMouseUp(x, y); }

void engineMouseMove(int x, int y, bool ctrlHeld) { routeMouseMove(x, y, ctrlHeld); }

// Start-up and shutdown -----------------------------------------------------------

bool initializeSystems() {
    // The steps below run in dependency order and stop at the first required object that cannot be
    // made. Whatever exists by then stays in objects, and shutdownSystems releases it when the
    // shell cleans up.
    objects.errorBox = [](const std::string& text, const std::string& caption) { showErrorBox(text, caption); };
    objects.cameraInterface = CameraInterface::create();
    if (!objects.cameraInterface) return fail("Unable to create camera interface.");
    objects.cameraInterface->setEnabled(true);
    note("create camera interface");

    objects.globalSettings = GlobalSettings::create(GlobalSettings::defaultPath());
    if (!objects.globalSettings) return fail("Unable to load global settings.");
    auto& offsets = programState().shotOffsets;
    // The loop is bounded by the program state's array, so shooterOffsets in the settings must
    // have at least as many entries.
    for (size_t i = 0; i < offsets.size(); ++i) offsets[i] = objects.globalSettings->shooterOffsets[i];
    note("create global settings");

    objects.options = Options::create(isNetworkMode());
    if (!objects.options) return fail("Unable to load options.");
    note("create options");

    objects.lightingConditions = LightingConditions::create();
    // The one created object that may be missing: start-up goes on without it and just leaves out
    // the event.
    if (objects.lightingConditions) note("create lighting conditions");
    programState().showShots = objects.options->showShots;

    objects.usageData = UsageData::create(kRoot);
    if (!objects.usageData) return fail("Unable to create usage data.");
    note("create usage data");

    objects.runData = RunData::create();
    if (!objects.runData) return fail("Unable to create run data.");
    note("create run data");

    objects.weaponManager = WeaponManager::create(kRoot);
    if (!objects.weaponManager) return fail("Unable to create weapon mananger.");
    objects.weaponManager->shotRadius = 2;
    note("create weapon manager");

    objects.translations = Translations::create("Translations", getLanguage());
    if (!objects.translations) return fail("Unable to load translations.");
    {
        // The translator outlives this block inside the GUI, so it holds a weak pointer and does
        // not keep the translations alive. Once they are released, a lookup gives back its key
        // unchanged.
        std::weak_ptr<Translations> weak = objects.translations;
        setGUITranslator([weak](const std::string& key) {
            auto t = weak.lock();
            return t ? t->translate(key) : key;
        });
    }
    note("create translations");

    if (isNetworkMode()) {
        // The client has to exist before the default course is loaded, because loadCourse looks at
        // networkClient to decide whether the course starts by itself.
        auto client = Client::create(makeAppStationHost());
        if (!client) return fail("Unable to create client.");
        objects.networkClient = makeStationInterface(client);
        note("create client");
        try {
            // The lambda keeps its own shared_ptr, so the client stays alive until run returns,
            // whatever happens to the station interface. The thread must be joined before its
            // std::thread is destroyed, which shutdownSystems does.
            objects.clientThread = std::thread([client] { client->run(); });
        } catch (const std::system_error&) {
            // std::thread reports a thread that cannot be started by throwing std::system_error;
            // it is turned into an ordinary start-up failure here.
            return fail("Unable to create client thread.");
        }
        note("create client thread");
        // Overrides the value taken from the options above: with a station, shots start out shown.
        programState().showShots = true;
    }

    setGUILanguage(getLanguage());
    objects.guiManager = GUIManager::create("GUI/");
    if (!objects.guiManager) return fail("Unable to create GUI manager.");
    setGUIManager(objects.guiManager);
    objects.text = std::make_shared<TextDrawer>();
    note("create GUI manager");

    objects.programSettings = ProgramSettings::create(isNetworkMode());
    if (!objects.programSettings) return fail("Unable to create program settings");
    note("create program settings");

    objects.soundSystem = SoundSystem::create();
    if (!objects.soundSystem) return fail("Unable to create sound system.");
    note("create sound system");

    objects.timer = Timer::create();
    if (!objects.timer) return fail("Unable to create timer.");
    note("create timer");

    objects.resourceManager = ResourceManager::create();
    if (!objects.resourceManager) return fail("Unable to create resource manager.");
    note("create resource manager");

    // The size is read once at this point, so the shell must have called setWindowSize before the
    // first update.
    objects.display = Display::create(getWindowWidth(), getWindowHeight());
    if (!objects.display) return fail("Unable to create display.");
    note("create display");

    objects.menuManager = MenuManager::create();
    if (!objects.menuManager) return fail("Unable to create menu manager.");
    note("create menu manager");

    objects.printerFactory = [] { return PrinterInterface::create(); };
    // Comes after the display and the network client, since loadCourse closes the display's
    // dialogs and starts the course at once when there is no client.
    if (!loadDefaultCourse()) return fail("Unable to load default course.");

    objects.shotOffset = ShotOffset::create(createShotOffsetScreen());
    if (!objects.shotOffset) return fail("Unable to create shot offset.");
    note("create shot offset");
    return true;
}

// Safe to enter with some objects missing, as after a failed start-up: each step tests its object
// or works on an empty pointer.
void shutdownSystems() {
    // The stop must come before the join below, as it is what asks the client to shut down; the
    // join waits until the client's run has returned.
    if (objects.networkClient) objects.networkClient->stop();
    // A started thread is always joined, in any mode, before anything is released.
    if (objects.clientThread.joinable()) {
        objects.clientThread.join();
        note("join client thread");
    }
    release(objects.course, "course");
    release(objects.menuManager, "menu manager");
    // Takes the translator out of the GUI before the translations go, although its weak pointer
    // would also cope with the other order.
    setGUITranslator(nullptr);
    release(objects.translations, "translations");
    setSharedValue(&SharedValues::zeroingActive, false);
    release(objects.shotOffset, "shot offset");
    release(objects.weaponManager, "weapon manager");
    release(objects.usageData, "usage data");
    if (objects.runData) {
        // Results are written here outside network mode, and before the release, while the run
        // data still exists.
        if (!isNetworkMode()) objects.runData->writeResults();
        release(objects.runData, "run data");
    }
    release(objects.programSettings, "program settings");
    objects.text.reset();
    // The GUI's own reference is cleared first, so that release below is not left with that second
    // owner.
    setGUIManager(nullptr);
    release(objects.guiManager, "GUI manager");
    release(objects.soundSystem, "sound system");
    if (objects.options) {
        // Settings changed during the run are kept by this save, so it has to come before the
        // release.
        objects.options->save();
        release(objects.options, "options");
    }
    release(objects.lightingConditions, "lighting conditions");
    release(objects.globalSettings, "global settings");
    release(objects.timer, "timer");
    if (objects.cameraInterface) {
        objects.cameraInterface->setEnabled(false);
        release(objects.cameraInterface, "camera interface");
    }
    release(objects.resourceManager, "resource manager");
    release(objects.display, "display");
    objects.printerFactory = nullptr;
    objects.errorBox = nullptr;
}

// The passes --------------------------------------------------------------------

bool updateFrame(float dt) {
    // Order of a pass: deferred work, menus, a waiting course request, station messages, camera
    // shots, then the zeroing screen or the display. A pass that takes a course request ends
    // there, so the remaining steps wait for the next frame.
    runDeferredWork();
    if (objects.menuManager) objects.menuManager->update();

    CourseRequest request;
    bool taken = false;
    const bool network = isNetworkMode();
    // Read before the shared values are changed, so the menu manager is not called from inside the
    // change. -1 means no request is active, and so it does when there is no menu manager.
    const int active = objects.menuManager ? objects.menuManager->activeRequest() : -1;
    changeSharedValues([&](SharedValues& shared) {
        CourseRequest& pending = shared.courseRequest;
        // Outside network mode a request waits while a menu request other than 0 is active. With
        // active at 3, for example, it stays pending and is looked at again next frame; with a
        // station it is taken at once.
        if (!pending.pending || !(network || active == -1 || active == 0)) return;
        pending.pending = false;
        // The copy lets the course be loaded after the change has ended. Clearing pending first
        // makes sure that one request is loaded once.
        request = pending;
        if (request.start) pending.start = false;
        taken = true;
    });
    if (taken) {
        // A request that cannot be loaded goes back to the course selection (in
        // network mode the player waits for the station's next request).
        if (request.category.empty() || request.name.empty() || request.path.empty() ||
            !loadCourse(request.category, request.name, request.path)) {
            Log::error("Unable to load course %s", request.path.c_str());
            if (!isNetworkMode() && objects.menuManager) objects.menuManager->request(0);
            return true;
        }
        // With a station client loadCourse does not start the course, so the request's start flag
        // decides here; without the flag the course waits for the station's start.
        if (request.start && objects.course) objects.course->start();
        return true;
    }

    if (objects.networkClient) objects.networkClient->processMessages();

    // At most 15 entries can wait in the ring; taking no more than that in one
    // pass ends the drain even when the driver keeps writing.
    if (objects.cameraInterface) {
        float x = 0, y = 0;
        int32_t intValue = 0;
        int64_t wideValue = 0;
        for (int taken = 0; taken < 15 && objects.cameraInterface->isEnabled(); ++taken) {
            // The enabled state is asked again before each read, so a shot whose handling disables
            // the camera ends the drain. Shots then take the same route as mouse presses.
            if (!objects.cameraInterface->next(x, y, intValue, wideValue)) break;
            routeMouseDown(x, y);
        }
    }

    // Zeroing takes the place of the display's update while it is active.
    if (sharedValue(&SharedValues::zeroingActive)) {
        if (objects.shotOffset) objects.shotOffset->update(dt);
    } else if (objects.display) {
        objects.display->update(dt);
    }
    return true;
}

void drawFrame(float dt) {
    if (isQuitRequested() || !objects.display) return;
    // The zeroing screen replaces the course for the frame, and because the course is updated by
    // its draw call, it stands still meanwhile.
    if (sharedValue(&SharedValues::zeroingActive) && objects.shotOffset) {
        objects.shotOffset->draw(dt);
    } else if (objects.course) {
        objects.course->updateAndDraw(dt);
    }
    bool complete = false;
    // Completion is asked for when the course has a stage manager and shows no media; in other
    // cases the overlays are told that it is not complete.
    if (objects.course && objects.course->stageManager() && !objects.course->isMediaShowing())
        complete = objects.course->isCourseComplete();
    objects.display->drawOverlays(complete);
}

// Routing ------------------------------------------------------------------------

void routeKey(int code, int modifiers) {
    // With a station Escape ends the player and never reaches the course; otherwise it is passed
    // on like other keys.
    if (isNetworkMode() && code == platform::KeyEscape) {
        setQuitRequested(true);
        return;
    }
    if (objects.course) objects.course->onKey(code, modifiers);
}

void routeMouseDown(float x, float y) {
    if (shotObserver) shotObserver(x, y);
    // The casts cut toward zero, so a camera shot at 412.7 is 412 for the zeroing screen and the
    // display, while the course still receives 412.7.
    const int ix = static_cast<int>(x), iy = static_cast<int>(y);
    if (sharedValue(&SharedValues::zeroingActive) && objects.shotOffset) {
        objects.shotOffset->onShot(ix, iy);
        return;
    }
    // The display has first claim: a true result means it used the press, which then must not also
    // count as a shot at the course.
    if (objects.display && objects.display->mouseDown(ix, iy)) return;
    if (objects.course) objects.course->onMouseDown(x, y);
}

void routeMouseUp(int x, int y) {
    // Releases follow the same switch as presses, so the display does not see one that belongs to
    // the zeroing screen.
    if (sharedValue(&SharedValues::zeroingActive) && objects.shotOffset) {
        objects.shotOffset->onRelease(x, y);
        return;
    }
    if (objects.display) objects.display->mouseUp(x, y);
}

void routeMouseMove(int x, int y, bool ctrlHeld) {
    if (objects.course) objects.course->onMouseMove(static_cast<float>(x), static_cast<float>(y), ctrlHeld);
}

// Courses ------------------------------------------------------------------------

bool loadCourse(const std::string& category, const std::string& name, const std::string& path) {
    (void)category;
    (void)name;
    // Recorded before loading, so the path is kept even when the course cannot be created.
    programState().lastCoursePath = path;
    // The old course is let go before the new one is created. A failed load therefore leaves no
    // course at all, and the callers and passes have to allow for that.
    release(objects.course, "course");
    if (objects.display) {
        objects.display->showInstructionDialog(false);
        objects.display->showTextDialog(false);
    }
    objects.course = Course::create(path);
    if (!objects.course) return false;
    note("create course");
    // Without a station nobody else would start the course. With one, it stays loaded until a
    // request with the start flag or startCourse begins it.
    if (!objects.networkClient) objects.course->start();
    return true;
}

bool loadDefaultCourse() { return loadCourse(kDefaultCourseCategory, kDefaultCourseName, kDefaultCoursePath); }

// Seams -----------------------------------------------------------------------------

void setModifierSource(std::function<int()> source) { modifierSource = std::move(source); }

void setLifecycleObserver(std::function<void(const std::string&)> observer) {
    lifecycleObserver = std::move(observer);
}

void setShotObserver(std::function<void(float, float)> observer) { shotObserver = std::move(observer); }

}  // namespace player
