// The program-wide values and objects, the course request and the operations
// on them that the run engine and the layers above it share.
#include <thread>

#include "common/GlobalSettings.h"
#include "common/Log.h"
#include "common/Translations.h"
#include "common/WindowSize.h"
#include "engine/app/AppCore.h"
#include "engine/camera/CameraInterface.h"
#include "engine/course/Course.h"
#include "engine/course/StageManager.h"
#include "engine/results/RunData.h"
#include "engine/zeroing/ShotOffset.h"

namespace player {

// Program-wide values ---------------------------------------------------------

std::atomic<uint32_t> programFlags{0};
std::atomic<bool> quitRequested{false};
CourseRequest courseRequest;
std::mutex courseRequestMutex;
std::string lastCoursePath;
std::atomic<int> shooterCount{1};
bool showShots = true;
std::atomic<bool> aarAfterStage{true};
int reviewStage = 0;
bool targetZoom = false;
std::atomic<bool> zeroingActive{false};
std::atomic<int> startToneDelay{0};
std::atomic<bool> startToneDisabled{false};
std::vector<std::string> laneNames;
std::array<float, 10> shotOffsets{};
std::string commandLineScreenName;

const char* const kDefaultCourseCategory = "Menu";
const char* const kDefaultCourseName = "Default Background";
const char* const kDefaultCoursePath = "Default\\DefaultBackground.crs";

ProgramObjects& programObjects() {
    static ProgramObjects set;
    return set;
}

namespace {

ProgramObjects& objects = programObjects();

std::atomic<bool> applicationAlive{false};
std::thread::id mainThreadId;
bool mainThreadKnown = false;

// Work that the course window's thread asked for, done by the main thread.
std::atomic<bool> laneLayoutPending{false};
std::atomic<int> zeroingRequest{-1};  // -1 none, 0 off, 1 on

void layOutLanes() {
    if (objects.course && objects.course->stageManager()) objects.course->stageManager()->layoutLanes();
}

void applyZeroingMode(bool on) {
    if (!objects.shotOffset) return;
    zeroingActive.store(on);
    if (on) objects.shotOffset->open();
}

}  // namespace

bool isMainThread() { return !mainThreadKnown || std::this_thread::get_id() == mainThreadId; }

void markMainThread() {
    mainThreadId = std::this_thread::get_id();
    mainThreadKnown = true;
}

bool applicationExists() { return applicationAlive.load(); }
void setApplicationExists(bool exists) { applicationAlive.store(exists); }

void runDeferredWork() {
    if (laneLayoutPending.exchange(false)) layOutLanes();
    int zeroing = zeroingRequest.exchange(-1);
    if (zeroing != -1) applyZeroingMode(zeroing == 1);
}

CourseRequest currentCourseRequest() {
    std::lock_guard<std::mutex> guard(courseRequestMutex);
    return courseRequest;
}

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
    requestCourse(kDefaultCourseCategory, kDefaultCourseName, kDefaultCoursePath, start);
    return true;
}

bool restartCourse() {
    if (lastCoursePath.empty()) return false;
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
    const size_t count = lanes < 0 ? 0 : lanes > 5 ? shotOffsets.size() : static_cast<size_t>(2 * lanes);
    for (size_t i = 0; i < count; ++i) objects.globalSettings->shooterOffsets[i] = shotOffsets[i];
    return objects.globalSettings->save();
}

void setReviewStage(int index) {
    const auto& course = objects.course;
    if (!course || !course->stageManager()) return;
    if (index < 0 || index > course->stageManager()->getStageCount()) return;
    reviewStage = index;
}

bool isReviewAtLastStage() {
    const auto& course = objects.course;
    if (!course || !course->stageManager()) return false;
    return reviewStage >= course->stageManager()->getStageCount();
}

bool isReviewAtFirstStage() {
    const auto& course = objects.course;
    if (!course || !course->stageManager()) return false;
    return reviewStage == 0;
}

void setLaneNames(const std::vector<std::string>& names) { laneNames = names; }

std::string getLaneName(int lane) {
    if (lane >= 0 && lane < static_cast<int>(laneNames.size())) return "Lane " + laneNames[static_cast<size_t>(lane)];
    return "Lane " + std::to_string(lane + 1);
}

void setShooterCount(int n) {
    shooterCount.store(n);
    if (isMainThread()) layOutLanes();
    else laneLayoutPending.store(true);
}

bool setTargetZoom(bool on) {
    std::shared_ptr<Stage> stage = objects.course ? objects.course->currentStage() : nullptr;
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
    setShooterCount(shooters < 1 ? 1 : shooters > 5 ? 5 : shooters);
    setZeroingMode(true);
}

int getCameraShotCount() { return sendCameraDriverRequest(cameraDriverSocketPath(), kCameraShotCountRequest); }

int resetCameraShotCount() { return sendCameraDriverRequest(cameraDriverSocketPath(), kCameraResetCountRequest); }

int getWindowWidth() { return applicationWindowWidth(); }
int getWindowHeight() { return applicationWindowHeight(); }

void setWindowSize(int width, int height) { setApplicationWindowSize(width, height); }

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
    objects.networkClient.reset();
    mainThreadKnown = false;
}

}  // namespace player
