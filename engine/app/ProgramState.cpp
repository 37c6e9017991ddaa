// The program-wide values and objects, the course request and the operations
// on them that the run engine and the layers above it share.
#include "engine/app/ProgramState.h"

#include <thread>
#include <utility>

#include "common/GlobalSettings.h"
#include "common/Log.h"
#include "common/Translations.h"
#include "common/WindowSize.h"
#include "engine/camera/CameraInterface.h"
#include "engine/course/Course.h"
#include "engine/course/StageManager.h"
#include "engine/results/RunData.h"
#include "engine/zeroing/ShotOffset.h"

namespace player {

// Constructed on the first call, so initialisers in other source files can use it in whatever
// order they run. A reset assigns to this object and does not replace it, so the references bound
// once below stay valid.
ProgramState& programState() {
    static ProgramState state;
    return state;
}

// Not recursive: code that holds it, including a function passed to changeSharedValues, must not
// call sharedValue or setSharedValue, or the thread blocks on itself.
std::mutex& sharedValuesMutex() {
    static std::mutex mutex;
    return mutex;
}

const char* const kDefaultCourseCategory = "Menu";
const char* const kDefaultCourseName = "Default Background";
const char* const kDefaultCoursePath = "Default\\DefaultBackground.crs";

ProgramObjects& programObjects() {
    static ProgramObjects set;
    return set;
}

namespace {

ProgramObjects& objects = programObjects();
ProgramState& state = programState();

std::atomic<bool> applicationAlive{false};

void layOutLanes() {
    if (objects.course && objects.course->stageManager()) objects.course->stageManager()->layoutLanes();
}

// The flag is set before open(), so whatever open() runs already reads zeroing as active.
// Switching off only clears the flag. Without a ShotOffset object the flag keeps its value.
void applyZeroingMode(bool on) {
    if (!objects.shotOffset) return;
    setSharedValue(&SharedValues::zeroingActive, on);
    if (on) objects.shotOffset->open();
}

}  // namespace

// A default-constructed id stands for no thread. Until one is marked, each thread counts as the
// main one, so work is done at once and not left for an update pass.
bool isMainThread() { return state.mainThread == std::thread::id() || std::this_thread::get_id() == state.mainThread; }

void markMainThread() { state.mainThread = std::this_thread::get_id(); }

bool applicationExists() { return applicationAlive.load(); }
void setApplicationExists(bool exists) { applicationAlive.store(exists); }

// Takes and clears the requests in one locked step, then acts with the mutex released:
// applyZeroingMode locks it again and would deadlock inside the lambda. A request made after the
// exchange waits for the next pass. Lanes are laid out before the zeroing screen opens.
void runDeferredWork() {
    bool layout = false;
    int zeroing = -1;
    changeSharedValues([&](SharedValues& shared) {
        layout = std::exchange(shared.laneLayoutPending, false);
        zeroing = std::exchange(shared.zeroingRequest, -1);
    });
    if (layout) layOutLanes();
    if (zeroing != -1) applyZeroingMode(zeroing == 1);
}

CourseRequest currentCourseRequest() { return sharedValue(&SharedValues::courseRequest); }

// Loads nothing itself. A second request made before the first is taken overwrites it, and all
// five fields change under one lock, so a copy from currentCourseRequest cannot mix two requests.
void requestCourse(const std::string& category, const std::string& name, const std::string& path, bool start) {
    // Copies first: a caller may pass the request's own strings.
    std::string c = category, n = name, p = path;
    changeSharedValues([&](SharedValues& shared) {
        shared.courseRequest.category = std::move(c);
        shared.courseRequest.name = std::move(n);
        shared.courseRequest.path = std::move(p);
        shared.courseRequest.start = start;
        shared.courseRequest.pending = true;
    });
}

bool requestDefaultCourse(bool start) {
    requestCourse(kDefaultCourseCategory, kDefaultCourseName, kDefaultCoursePath, start);
    return true;
}

// An empty lastCoursePath returns false before any record is removed. The strings come from the
// request still held in the shared values, and start is true whatever that request had.
bool restartCourse() {
    if (state.lastCoursePath.empty()) return false;
    if (objects.runData) objects.runData->removeAllRecords();
    CourseRequest again = currentCourseRequest();
    requestCourse(again.category, again.name, again.path, true);
    return true;
}

// Accessors ----------------------------------------------------------------------

std::shared_ptr<Course> getCourse() { return objects.course; }
std::shared_ptr<MenuInterface> getMenuManager() { return objects.menuManager; }
std::shared_ptr<RunData> getRunData() { return objects.runData; }
std::shared_ptr<StationInterface> getNetworkClient() { return objects.networkClient; }
std::shared_ptr<CameraInterface> getCameraInterface() { return objects.cameraInterface; }
std::shared_ptr<GlobalSettings> getGlobalSettings() { return objects.globalSettings; }
std::shared_ptr<Options> getOptions() { return objects.options; }
std::shared_ptr<LightingConditions> getLightingConditions() { return objects.lightingConditions; }
std::shared_ptr<UsageData> getUsageData() { return objects.usageData; }
std::shared_ptr<WeaponManager> getWeaponManager() { return objects.weaponManager; }
std::shared_ptr<Translations> getTranslations() { return objects.translations; }
std::shared_ptr<ProgramSettings> getProgramSettings() { return objects.programSettings; }
std::shared_ptr<SoundInterface> getSoundSystem() { return objects.soundSystem; }
std::shared_ptr<Timer> getTimer() { return objects.timer; }
std::shared_ptr<ResourceInterface> getResourceManager() { return objects.resourceManager; }
std::shared_ptr<DisplayInterface> getDisplay() { return objects.display; }
std::shared_ptr<ShotOffset> getShotOffset() { return objects.shotOffset; }
std::shared_ptr<TextInterface> getTextInterface() { return objects.text; }

std::shared_ptr<RangeCardPrinter> createPrinterInterface() {
    return objects.printerFactory ? objects.printerFactory() : nullptr;
}

void showFailure(const std::string& text, const std::string& caption) {
    if (objects.errorBox) objects.errorBox(text, caption);
}

std::string translateOr(const std::string& key, const std::string& fallback) {
    if (!objects.translations) return fallback;
    std::string text = objects.translations->translate(key);
    return text == key ? fallback : text;
}

// Other operations ----------------------------------------------------------------

bool saveShotOffsets(int lanes) {
    if (!objects.globalSettings) return false;
    // Each lane owns two consecutive floats: lanes = 3 copies entries 0 to 5 and leaves the rest
    // of the settings alone. A negative number copies nothing and one above 5 copies all ten; the
    // file is saved in either case.
    const size_t count = lanes < 0 ? 0 : lanes > 5 ? state.shotOffsets.size() : static_cast<size_t>(2 * lanes);
    for (size_t i = 0; i < count; ++i) objects.globalSettings->shooterOffsets[i] = state.shotOffsets[i];
    return objects.globalSettings->save();
}

void setReviewStage(int index) {
    const auto& course = objects.course;
    if (!course || !course->stageManager()) return;
    // The stage count itself is accepted: with 4 stages, 0 to 4 are valid, and isReviewAtLastStage
    // turns true at 4. Another index is ignored and the old one stays.
    if (index < 0 || index > course->stageManager()->getStageCount()) return;
    state.reviewStage = index;
}

bool isReviewAtLastStage() {
    const auto& course = objects.course;
    if (!course || !course->stageManager()) return false;
    // The stored index is not checked again when the course changes, so >= still answers true
    // after a change to a course with fewer stages.
    return state.reviewStage >= course->stageManager()->getStageCount();
}

bool isReviewAtFirstStage() {
    const auto& course = objects.course;
    if (!course || !course->stageManager()) return false;
    return state.reviewStage == 0;
}

void setLaneNames(const std::vector<std::string>& names) { state.laneNames = names; }

std::string getLaneName(int lane) {
    const auto& names = state.laneNames;
    // Lanes count from 0 but the fallback number from 1: lane 2 gives "Lane 3" without a name, and
    // "Lane B" when its name is "B".
    if (lane >= 0 && lane < static_cast<int>(names.size())) return "Lane " + names[static_cast<size_t>(lane)];
    return "Lane " + std::to_string(lane + 1);
}

void setShooterCount(int n) {
    const bool main = isMainThread();
    // Count and layout flag change under one lock, so an update pass that finds the flag also
    // finds the new count. Several calls before that pass end in one layout.
    changeSharedValues([&](SharedValues& shared) {
        shared.shooterCount = n;
        if (!main) shared.laneLayoutPending = true;
    });
    if (main) layOutLanes();
}

// The result tells whether the request was applied, not whether zoom is on: in stage state 5,
// switching off returns true. Otherwise zoom is forced off and the result is false.
bool setTargetZoom(bool on) {
    std::shared_ptr<Stage> stage = objects.course ? objects.course->currentStage() : nullptr;
    if (stage && stage->getState() == 5) {
        state.targetZoom = on;
        return true;
    }
    state.targetZoom = false;
    return false;
}

void setZeroingMode(bool on) {
    if (isMainThread()) applyZeroingMode(on);
    else setSharedValue(&SharedValues::zeroingRequest, on ? 1 : 0);
}

void openZeroingScreen(int shooters) {
    // The count goes first, so the lanes are laid out before the screen opens. 0 becomes 1, and 7
    // becomes 5.
    setShooterCount(shooters < 1 ? 1 : shooters > 5 ? 5 : shooters);
    setZeroingMode(true);
}

int getCameraShotCount() { return sendCameraDriverRequest(cameraDriverSocketPath(), kCameraShotCountRequest); }

int resetCameraShotCount() { return sendCameraDriverRequest(cameraDriverSocketPath(), kCameraResetCountRequest); }

int getWindowWidth() { return applicationWindowWidth(); }
int getWindowHeight() { return applicationWindowHeight(); }

void setWindowSize(int width, int height) { setApplicationWindowSize(width, height); }

void resetEngineState() {
    {
        std::lock_guard<std::mutex> guard(sharedValuesMutex());
        state = ProgramState();
    }
    // Done after the lock is released: dropping the last reference runs the client's destructor
    // here, and one that used the shared values would block on the mutex.
    objects.networkClient.reset();
}

}  // namespace player
