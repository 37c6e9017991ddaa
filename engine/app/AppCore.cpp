/*
 * Holds the engine's program-wide objects in shared pointers and drives them from a frame loop.
 * engineInit creates them in dependency order, the update and draw passes then run on that same
 * thread, and shutdownSystems takes them down in an order of its own. Course loads and, off the
 * main thread, lane layout and zeroing changes are not carried out by the caller: they are left in
 * shared variables that the next update pass picks up. Presses from the mouse and shots from the
 * camera share one route, which goes to the zeroing screen, to an overlay or to the current
 * course.
 */
#include "engine/app/AppCore.h"

#include <system_error>
#include <thread>

#include "common/GlobalSettings.h"
#include "common/LightingConditions.h"
#include "common/Log.h"
#include "common/Options.h"
#include "common/ProgramSettings.h"
#include "common/Timer.h"
#include "common/Translations.h"
#include "engine/app/AppStationHost.h"
#include "engine/app/Main.h"
#include "engine/camera/CameraInterface.h"
#include "engine/course/Course.h"
#include "engine/course/StageManager.h"
#include "engine/results/RunData.h"
#include "engine/weapons/WeaponManager.h"
#include "engine/zeroing/ShotOffset.h"
#include "presentation/display/Display.h"
#include "presentation/gui/GUIEnvironment.h"
#include "presentation/gui/GUIManager.h"
#include "presentation/menu/MenuManager.h"
#include "presentation/resources/ResourceManager.h"
#include "presentation/resources/SoundSystem.h"
#include "presentation/users/UsageData.h"
#include "presentation/zeroing/ShotOffsetScreenGL.h"
#include "stationlink/Client.h"

namespace player {

// Program-wide values ---------------------------------------------------------

std::atomic<uint32_t> programFlags{0};
std::atomic<bool> quitRequested{false};
CourseRequest courseRequest;
std::mutex courseRequestMutex;
// Set by loadCourse before it tries the file, so it also names a course that failed to load.
std::string lastCoursePath;
// Atomic because setShooterCount may store it from a thread other than the one that lays out the
// lanes.
std::atomic<int> shooterCount{1};
bool showShots = true;
std::atomic<bool> aarAfterStage{true};
// Runs from 0 up to and including the stage count; setReviewStage ignores values outside that
// range.
int reviewStage = 0;
bool targetZoom = false;
// While set and shotOffset exists, updates, drawing, presses and releases go to the zeroing
// screen; mouse moves and keys still reach the course.
std::atomic<bool> zeroingActive{false};
std::atomic<int> startToneDelay{0};
std::atomic<bool> startToneDisabled{false};
std::vector<std::string> laneNames;
// Two values for each of five lanes. These are working copies: initializeSystems fills them from
// the global settings, and saveShotOffsets writes them back.
std::array<float, 10> shotOffsets{};

namespace {

const char* const kRoot = "../../../";
const char* const kDefaultCategory = "Menu";
const char* const kDefaultName = "Default Background";
const char* const kDefaultPath = "Default\\DefaultBackground.crs";

// Program-wide objects, in the order of creation.
std::shared_ptr<CameraInterface> cameraInterface;
std::shared_ptr<GlobalSettings> globalSettings;
std::shared_ptr<Options> options;
std::shared_ptr<LightingConditions> lightingConditions;
std::shared_ptr<UsageData> usageData;
std::shared_ptr<RunData> runData;
std::shared_ptr<WeaponManager> weaponManager;
std::shared_ptr<Translations> translations;
std::shared_ptr<Client> networkClient;
// Must be joined before it is destroyed, since destroying a joinable std::thread ends the program;
// shutdownSystems does this.
std::thread clientThread;
std::shared_ptr<GUIManager> guiManager;
std::shared_ptr<ProgramSettings> programSettings;
std::shared_ptr<SoundSystem> soundSystem;
std::shared_ptr<Timer> timer;
std::shared_ptr<ResourceManager> resourceManager;
std::shared_ptr<Display> display;
std::shared_ptr<MenuManager> menuManager;
std::shared_ptr<Course> currentCourse;
std::shared_ptr<ShotOffset> shotOffset;

int windowWidth = 1280;
int windowHeight = 720;
std::function<int()> modifierSource;
std::thread::id mainThreadId;
// While false, isMainThread answers true on every thread, so setters act at once. That suits
// callers that never ran engineInit.
bool mainThreadKnown = false;

// Work that the course window's thread asked for, done by the main thread.
std::atomic<bool> laneLayoutPending{false};
// One slot, not a queue: switching on and then off before the next pass leaves only the off
// request.
std::atomic<int> zeroingRequest{-1};  // -1 none, 0 off, 1 on

std::function<void(const std::string&)> lifecycleObserver;
std::function<void(float, float)> shotObserver;

void note(const std::string& event) {
    if (lifecycleObserver) lifecycleObserver(event);
}

// Drops this pointer's reference and then reports it. An object that someone else still holds
// through an accessor's copy lives on after the report. Empty pointers are skipped without a
// report, which lets shutdown run after a partial start-up.
template <typename T>
void release(std::shared_ptr<T>& object, const char* what) {
    if (!object) return;
    object.reset();
    note(std::string("release ") + what);
}

// Answers false so that a start-up step can log and leave in one return statement. The text is
// passed as an argument to "%s", so a percent sign in it is printed as it stands.
bool fail(const char* message) {
    Log::error("%s", message);
    return false;
}

void layOutLanes() {
    if (currentCourse && currentCourse->stageManager()) currentCourse->stageManager()->layoutLanes();
}

// Without a shotOffset the flag stays as it was, so the passes do not switch to a screen that is
// absent. Switching off only clears the flag, while each switch on calls open again.
void applyZeroingMode(bool on) {
    if (!shotOffset) return;
    zeroingActive.store(on);
    if (on) shotOffset->open();
}

// The start of every update pass: what the course window asked for.
void doDeferredWork() {
    // exchange reads and clears in one step, so a request stored by another thread just after it
    // is kept for the next pass. Lanes come before zeroing, the order in which openZeroingScreen
    // asks for them.
    if (laneLayoutPending.exchange(false)) layOutLanes();
    int zeroing = zeroingRequest.exchange(-1);
    if (zeroing != -1) applyZeroingMode(zeroing == 1);
}

}  // namespace

bool isMainThread() { return !mainThreadKnown || std::this_thread::get_id() == mainThreadId; }

CourseRequest currentCourseRequest() {
    std::lock_guard<std::mutex> guard(courseRequestMutex);
    return courseRequest;
}

// Entry points -----------------------------------------------------------------

bool engineInit() {
    // Recorded before initializeSystems starts the client thread: these are plain variables, and
    // writes made before a thread starts are visible to it.
    mainThreadId = std::this_thread::get_id();
    mainThreadKnown = true;
    // On failure the objects created so far stay in place, and a client thread may already be
    // running; shutdownSystems copes with both.
    if (!initializeSystems()) {
        Log::error("Unable to initialize");
        return false;
    }
    quitRequested.store(false);
    return true;
}

bool engineEnterMenu() {
    {
        std::lock_guard<std::mutex> guard(courseRequestMutex);
        courseRequest.pending = false;
        courseRequest.category.clear();
        courseRequest.name.clear();
        courseRequest.path.clear();
    }
    // Asked for after the lock is dropped. In network mode no course window is opened, because the
    // station supplies the courses.
    if (!isNetworkMode() && menuManager) menuManager->request(0);
    return true;
}

bool engineUpdate(float dt) {
    // The result is the reverse of updateFrame's: true tells the caller to stop, false to carry
    // on.
    if (quitRequested.load()) return true;
    return !updateFrame(dt);
}

void engineDraw(float dt) { drawFrame(dt); }

void engineKeyDown(int code) {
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
    cameraInterface = CameraInterface::create();
    if (!cameraInterface) return fail("Unable to create camera interface.");
    cameraInterface->setEnabled(true);
    note("create camera interface");

    globalSettings = GlobalSettings::create(GlobalSettings::defaultPath());
    if (!globalSettings) return fail("Unable to load global settings.");
    for (size_t i = 0; i < shotOffsets.size(); ++i) shotOffsets[i] = globalSettings->shooterOffsets[i];
    note("create global settings");

    options = Options::create(isNetworkMode());
    if (!options) return fail("Unable to load options.");
    note("create options");

    lightingConditions = LightingConditions::create();
    // The one object here whose absence does not end start-up; getLightingConditions then returns
    // an empty pointer.
    if (lightingConditions) note("create lighting conditions");
    showShots = options->showShots;

    usageData = UsageData::create(kRoot);
    if (!usageData) return fail("Unable to create usage data.");
    note("create usage data");

    runData = RunData::create();
    if (!runData) return fail("Unable to create run data.");
    note("create run data");

    weaponManager = WeaponManager::create(kRoot);
    if (!weaponManager) return fail("Unable to create weapon mananger.");
    weaponManager->shotRadius = 2;
    note("create weapon manager");

    translations = Translations::create("Translations", getLanguage());
    if (!translations) return fail("Unable to load translations.");
    {
        // The weak pointer keeps the translator from prolonging the life of the translations. Once
        // they are gone, a key comes back untranslated.
        std::weak_ptr<Translations> weak = translations;
        setGUITranslator([weak](const std::string& key) {
            auto t = weak.lock();
            return t ? t->translate(key) : key;
        });
    }
    note("create translations");

    if (isNetworkMode()) {
        networkClient = Client::create(makeAppStationHost());
        if (!networkClient) return fail("Unable to create client.");
        note("create client");
        try {
            // The thread holds its own reference to the client, so the object outlives run() even
            // if networkClient is reset meanwhile.
            clientThread = std::thread([client = networkClient] { client->run(); });
        } catch (const std::system_error&) {
            // std::thread reports a failed start by throwing; it is turned into the same false
            // result as the other steps.
            return fail("Unable to create client thread.");
        }
        note("create client thread");
        // Overrides the value taken from the options above, so it has to stay after that
        // assignment.
        showShots = true;
    }

    // Size and language are set first, so they are already in place when GUIManager::create runs.
    setGUIWindowSize(windowWidth, windowHeight);
    setGUILanguage(getLanguage());
    guiManager = GUIManager::create("GUI/");
    if (!guiManager) return fail("Unable to create GUI manager.");
    setGUIManager(guiManager);
    note("create GUI manager");

    programSettings = ProgramSettings::create(isNetworkMode());
    if (!programSettings) return fail("Unable to create program settings");
    note("create program settings");

    soundSystem = SoundSystem::create();
    if (!soundSystem) return fail("Unable to create sound system.");
    note("create sound system");

    timer = Timer::create();
    if (!timer) return fail("Unable to create timer.");
    note("create timer");

    resourceManager = ResourceManager::create();
    if (!resourceManager) return fail("Unable to create resource manager.");
    note("create resource manager");

    display = Display::create(windowWidth, windowHeight);
    if (!display) return fail("Unable to create display.");
    note("create display");

    menuManager = MenuManager::create();
    if (!menuManager) return fail("Unable to create menu manager.");
    note("create menu manager");

    // Needs the display, whose dialogs loadCourse hides, and the client, whose presence decides
    // whether the course starts at once.
    if (!loadDefaultCourse()) return fail("Unable to load default course.");

    shotOffset = ShotOffset::create(createShotOffsetScreen());
    if (!shotOffset) return fail("Unable to create shot offset.");
    note("create shot offset");
    return true;
}

void shutdownSystems() {
    // The client is told to shut down before the join below, which waits until run() returns. The
    // client object itself is kept here; resetEngineState drops it.
    if (networkClient) networkClient->shutdown();
    // A started thread is always joined, in any mode, before anything is released.
    if (clientThread.joinable()) {
        clientThread.join();
        note("join client thread");
    }
    release(currentCourse, "course");
    release(menuManager, "menu manager");
    // The GUI's translator is taken away before the translations it reads are released.
    setGUITranslator(nullptr);
    release(translations, "translations");
    zeroingActive.store(false);
    release(shotOffset, "shot offset");
    release(weaponManager, "weapon manager");
    release(usageData, "usage data");
    if (runData) {
        // Results have to be written while runData still exists, and only outside network mode.
        if (!isNetworkMode()) runData->writeResults();
        release(runData, "run data");
    }
    release(programSettings, "program settings");
    // Withdraws the registration made at start-up before this file gives up its own reference.
    setGUIManager(nullptr);
    release(guiManager, "GUI manager");
    release(soundSystem, "sound system");
    if (options) {
        options->save();
        release(options, "options");
    }
    release(lightingConditions, "lighting conditions");
    release(globalSettings, "global settings");
    release(timer, "timer");
    if (cameraInterface) {
        cameraInterface->setEnabled(false);
        release(cameraInterface, "camera interface");
    }
    release(resourceManager, "resource manager");
    release(display, "display");
}

// The passes --------------------------------------------------------------------

bool updateFrame(float dt) {
    // Comes first so that a lane or zeroing change asked for on another thread holds for the whole
    // pass.
    doDeferredWork();
    if (menuManager) menuManager->update();

    CourseRequest request;
    bool taken = false;
    {
        std::lock_guard<std::mutex> guard(courseRequestMutex);
        if (courseRequest.pending) {
            // Called with courseRequestMutex held, so activeRequest must not call requestCourse or
            // currentCourseRequest: the mutex is not recursive and the thread would block itself.
            const int active = menuManager ? menuManager->activeRequest() : -1;
            // Outside network mode a course is loaded only with no window active (-1) or the
            // course window active (0). With another code, such as 2, the request stays pending
            // and is checked again on each pass.
            if (isNetworkMode() || active == -1 || active == 0) {
                // Cleared before loading, so a request made during the load is kept for a later
                // pass.
                courseRequest.pending = false;
                // Loading works on a copy after the lock is released, so other threads can post
                // requests while the file is read.
                request = courseRequest;
                // Only the start flag is cleared. The three strings stay in the stored request,
                // where restartCourse reads them back.
                if (request.start) courseRequest.start = false;
                taken = true;
            }
        }
    }
    if (taken) {
        // A request that cannot be loaded goes back to the course selection (in
        // network mode the player waits for the station's next request).
        if (request.category.empty() || request.name.empty() || request.path.empty() ||
            !loadCourse(request.category, request.name, request.path)) {
            Log::error("Unable to load course %s", request.path.c_str());
            if (!isNetworkMode() && menuManager) menuManager->request(0);
            return true;
        }
        // With a network client loadCourse leaves the new course unstarted, so this flag decides
        // whether it runs.
        if (request.start && currentCourse) currentCourse->start();
        // A pass that takes a request does nothing more; station messages and camera shots wait
        // for the next one.
        return true;
    }

    if (networkClient) networkClient->processMessages();

    // At most 15 entries can wait in the ring; taking no more than that in one
    // pass ends the drain even when the driver keeps writing.
    if (cameraInterface) {
        float x = 0, y = 0;
        int32_t intValue = 0;
        int64_t wideValue = 0;
        // The enabled state is checked before each entry, so a shot whose handling switches the
        // camera off also ends the drain.
        for (int taken = 0; taken < 15 && cameraInterface->isEnabled(); ++taken) {
            if (!cameraInterface->next(x, y, intValue, wideValue)) break;
            routeMouseDown(x, y);
        }
    }

    // Only one of the two is updated: the display's overlays stand still while zeroing is active.
    if (zeroingActive.load()) {
        if (shotOffset) shotOffset->update(dt);
    } else if (display) {
        display->update(dt);
    }
    return true;
}

void drawFrame(float dt) {
    if (quitRequested.load() || !display) return;
    // If the flag is set but shotOffset is missing, the course is drawn instead of nothing.
    if (zeroingActive.load() && shotOffset) {
        shotOffset->draw(dt);
    } else if (currentCourse) {
        currentCourse->updateAndDraw(dt);
    }
    bool complete = false;
    // Completion is asked for only with a stage manager and no media showing; otherwise the
    // overlays are told false.
    if (currentCourse && currentCourse->stageManager() && !currentCourse->isMediaShowing())
        complete = currentCourse->isCourseComplete();
    display->drawOverlays(complete);
}

// Routing ------------------------------------------------------------------------

void routeKey(int code, int modifiers) {
    // 0x1B is Escape. In network mode it ends the program and never reaches the course.
    if (isNetworkMode() && code == 0x1B) {
        quitRequested.store(true);
        return;
    }
    if (currentCourse) currentCourse->onKey(code, modifiers);
}

void routeMouseDown(float x, float y) {
    if (shotObserver) shotObserver(x, y);
    // The zeroing screen and the overlays get whole pixels, cut towards zero, while the course
    // gets the exact position: a shot at (100.7, 50.2) is (100, 50) to an overlay.
    const int ix = static_cast<int>(x), iy = static_cast<int>(y);
    if (zeroingActive.load() && shotOffset) {
        shotOffset->onShot(ix, iy);
        return;
    }
    // An overlay that takes the press hides it from the course, so a click on a control does not
    // count as a shot there.
    if (display && display->mouseDown(ix, iy)) return;
    if (currentCourse) currentCourse->onMouseDown(x, y);
}

void routeMouseUp(int x, int y) {
    if (zeroingActive.load() && shotOffset) {
        shotOffset->onRelease(x, y);
        return;
    }
    if (display) display->mouseUp(x, y);
}

void routeMouseMove(int x, int y, bool ctrlHeld) {
    if (currentCourse) currentCourse->onMouseMove(static_cast<float>(x), static_cast<float>(y), ctrlHeld);
}

// Courses ------------------------------------------------------------------------

bool loadCourse(const std::string& category, const std::string& name, const std::string& path) {
    (void)category;
    (void)name;
    lastCoursePath = path;
    // The old course is let go before the new one is created, so after a failed load there is no
    // current course and callers must expect an empty pointer.
    release(currentCourse, "course");
    if (display) {
        display->showInstructionDialog(false);
        display->showTextDialog(false);
    }
    currentCourse = Course::create(path);
    if (!currentCourse) return false;
    note("create course");
    // Without a client the course starts as soon as it is loaded. With one it waits for a request
    // that carries the start flag.
    if (!networkClient) currentCourse->start();
    return true;
}

bool loadDefaultCourse() { return loadCourse(kDefaultCategory, kDefaultName, kDefaultPath); }

// Only stores the request; the next suitable update pass loads it. There is one slot, so a second
// request made before then replaces the first.
void requestCourse(const std::string& category, const std::string& name, const std::string& path, bool start) {
    // Copies first: a caller may pass the request's own strings.
    std::string c = category, n = name, p = path;
    std::lock_guard<std::mutex> guard(courseRequestMutex);
    courseRequest.category = std::move(c);
    courseRequest.name = std::move(n);
    courseRequest.path = std::move(p);
    courseRequest.start = start;
    courseRequest.pending = true;
}

bool requestDefaultCourse(bool start) {
    requestCourse(kDefaultCategory, kDefaultName, kDefaultPath, start);
    return true;
}

bool restartCourse() {
    if (lastCoursePath.empty()) return false;
    if (runData) runData->removeAllRecords();
    CourseRequest again = currentCourseRequest();
    requestCourse(again.category, again.name, again.path, true);
    return true;
}

// Accessors ----------------------------------------------------------------------

std::shared_ptr<Course> getCourse() { return currentCourse; }
std::shared_ptr<MenuManager> getMenuManager() { return menuManager; }
std::shared_ptr<RunData> getRunData() { return runData; }
std::shared_ptr<Client> getNetworkClient() { return networkClient; }
std::shared_ptr<CameraInterface> getCameraInterface() { return cameraInterface; }
std::shared_ptr<GlobalSettings> getGlobalSettings() { return globalSettings; }
std::shared_ptr<Options> getOptions() { return options; }
std::shared_ptr<LightingConditions> getLightingConditions() { return lightingConditions; }
std::shared_ptr<UsageData> getUsageData() { return usageData; }
std::shared_ptr<WeaponManager> getWeaponManager() { return weaponManager; }
std::shared_ptr<Translations> getTranslations() { return translations; }
std::shared_ptr<ProgramSettings> getProgramSettings() { return programSettings; }
std::shared_ptr<SoundSystem> getSoundSystem() { return soundSystem; }
std::shared_ptr<Timer> getTimer() { return timer; }
std::shared_ptr<ResourceManager> getResourceManager() { return resourceManager; }
std::shared_ptr<Display> getDisplay() { return display; }
std::shared_ptr<ShotOffset> getShotOffset() { return shotOffset; }

// Other operations ----------------------------------------------------------------

bool saveShotOffsets(int lanes) {
    if (!globalSettings) return false;
    // Two values per lane, limited to the array: 3 lanes copy 6 values, 7 lanes copy all 10, and a
    // negative number copies none. The settings file is written in each case.
    const size_t count = lanes < 0 ? 0 : lanes > 5 ? shotOffsets.size() : static_cast<size_t>(2 * lanes);
    for (size_t i = 0; i < count; ++i) globalSettings->shooterOffsets[i] = shotOffsets[i];
    return globalSettings->save();
}

void setReviewStage(int index) {
    if (!currentCourse || !currentCourse->stageManager()) return;
    // The stage count itself is accepted: with 4 stages, 0 to 4 are taken and 5 is ignored,
    // leaving the earlier value.
    if (index < 0 || index > currentCourse->stageManager()->getStageCount()) return;
    reviewStage = index;
}

bool isReviewAtLastStage() {
    if (!currentCourse || !currentCourse->stageManager()) return false;
    // The last position equals the count, not the count less one, to match the range that
    // setReviewStage accepts.
    return reviewStage >= currentCourse->stageManager()->getStageCount();
}

bool isReviewAtFirstStage() {
    if (!currentCourse || !currentCourse->stageManager()) return false;
    return reviewStage == 0;
}

void setLaneNames(const std::vector<std::string>& names) { laneNames = names; }

std::string getLaneName(int lane) {
    // Lanes count from 0. With two names set, lane 1 uses the second name, while lane 2 has none
    // and becomes "Lane 3".
    if (lane >= 0 && lane < static_cast<int>(laneNames.size())) return "Lane " + laneNames[static_cast<size_t>(lane)];
    return "Lane " + std::to_string(lane + 1);
}

void setShooterCount(int n) {
    // Stored before the layout flag is raised, so the pass that sees the flag also sees the new
    // count.
    shooterCount.store(n);
    if (isMainThread()) layOutLanes();
    else laneLayoutPending.store(true);
}

bool setTargetZoom(bool on) {
    std::shared_ptr<Stage> stage = currentCourse ? currentCourse->currentStage() : nullptr;
    // Zoom can change only while the current stage is in state 5. In other states, or without a
    // stage, it is forced off and the result is false, even when the caller asked for off.
    if (stage && stage->getState() == 5) {
        targetZoom = on;
        return true;
    }
    targetZoom = false;
    return false;
}

void setZeroingMode(bool on) {
    if (isMainThread()) applyZeroingMode(on);
    else zeroingRequest.store(on ? 1 : 0);
}

void openZeroingScreen(int shooters) {
    // The count is held to 1 to 5, so 0 becomes 1 and 9 becomes 5. It is set before zeroing so
    // that the lanes are laid out for it before the screen opens.
    setShooterCount(shooters < 1 ? 1 : shooters > 5 ? 5 : shooters);
    setZeroingMode(true);
}

int getCameraShotCount() { return sendCameraDriverRequest(cameraDriverSocketPath(), kCameraShotCountRequest); }

int resetCameraShotCount() { return sendCameraDriverRequest(cameraDriverSocketPath(), kCameraResetCountRequest); }

int getWindowWidth() { return windowWidth; }
int getWindowHeight() { return windowHeight; }

// Display::create reads these values during start-up, so a size meant for it has to be set before
// then. Later calls change the stored size and the GUI's.
void setWindowSize(int width, int height) {
    windowWidth = width;
    windowHeight = height;
    setGUIWindowSize(width, height);
}

void setModifierSource(std::function<int()> source) { modifierSource = std::move(source); }

void setLifecycleObserver(std::function<void(const std::string&)> observer) {
    lifecycleObserver = std::move(observer);
}

void setShotObserver(std::function<void(float, float)> observer) { shotObserver = std::move(observer); }

// Meant to follow shutdownSystems: it resets values but joins no thread, and of the shared objects
// it drops only the client. The mode flags, window size and observers keep their values.
void resetEngineState() {
    quitRequested.store(false);
    {
        std::lock_guard<std::mutex> guard(courseRequestMutex);
        courseRequest = CourseRequest();
    }
    lastCoursePath.clear();
    shooterCount.store(1);
    showShots = true;
    aarAfterStage.store(true);
    reviewStage = 0;
    targetZoom = false;
    zeroingActive.store(false);
    startToneDelay.store(0);
    startToneDisabled.store(false);
    laneNames.clear();
    shotOffsets.fill(0.0f);
    laneLayoutPending.store(false);
    zeroingRequest.store(-1);
    // With the client gone, loadCourse starts courses at once again.
    networkClient.reset();
    // Until engineInit records a thread again, every thread counts as the main one.
    mainThreadKnown = false;
}

}  // namespace player
