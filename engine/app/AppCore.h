#pragma once
// The player's engine: the program-wide objects and values, the start-up and
// shutdown order, the update and draw passes, the routing of keys, presses and
// camera shots, the course request and the accessors other parts use.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class GlobalSettings;
class Options;
class ProgramSettings;
class Timer;
class Translations;
class LightingConditions;

namespace player {

class CameraInterface;
class Course;
class Client;
class Display;
class GUIManager;
class MenuManager;
class ResourceManager;
class RunData;
class ShotOffset;
class SoundSystem;
class UsageData;
class WeaponManager;

// Mode bits of the command line.
constexpr uint32_t kFlagTestMode = 1;
constexpr uint32_t kFlagLauncher = 2;
constexpr uint32_t kFlagSecondaryDisplay = 8;
constexpr uint32_t kFlagNetworkMode = 0x10;

extern std::atomic<uint32_t> programFlags;
inline bool isNetworkMode() { return (programFlags.load() & kFlagNetworkMode) != 0; }

// A course to load at the next update pass. Guarded by courseRequestMutex.
struct CourseRequest {
    std::string category;
    std::string name;
    std::string path;
    bool start = false;
    bool pending = false;
};

extern std::atomic<bool> quitRequested;
extern CourseRequest courseRequest;
extern std::mutex courseRequestMutex;
extern std::string lastCoursePath;
extern std::atomic<int> shooterCount;
extern bool showShots;
extern std::atomic<bool> aarAfterStage;
extern int reviewStage;
extern bool targetZoom;
extern std::atomic<bool> zeroingActive;
extern std::atomic<int> startToneDelay;
extern std::atomic<bool> startToneDisabled;
extern std::vector<std::string> laneNames;
extern std::array<float, 10> shotOffsets;

// A copy of the course request, taken under its mutex.
CourseRequest currentCourseRequest();

// Engine entry points (the shell, main thread).
bool engineInit();
bool engineEnterMenu();
bool engineUpdate(float dt);
void engineDraw(float dt);
void engineKeyDown(int code);
bool engineMouseDown(int x, int y);
void engineMouseUp(int x, int y);
void engineMouseMove(int x, int y, bool ctrlHeld);

bool initializeSystems();
void shutdownSystems();
bool updateFrame(float dt);
void drawFrame(float dt);
void routeKey(int code, int modifiers);
void routeMouseDown(float x, float y);
void routeMouseUp(int x, int y);
void routeMouseMove(int x, int y, bool ctrlHeld);

bool loadCourse(const std::string& category, const std::string& name, const std::string& path);
bool loadDefaultCourse();
void requestCourse(const std::string& category, const std::string& name, const std::string& path, bool start);
bool requestDefaultCourse(bool start);
bool restartCourse();

// Program-wide objects (shared-pointer copies, empty when absent).
std::shared_ptr<Course> getCourse();
std::shared_ptr<MenuManager> getMenuManager();
std::shared_ptr<RunData> getRunData();
std::shared_ptr<Client> getNetworkClient();
std::shared_ptr<CameraInterface> getCameraInterface();
std::shared_ptr<GlobalSettings> getGlobalSettings();
std::shared_ptr<Options> getOptions();
std::shared_ptr<LightingConditions> getLightingConditions();
std::shared_ptr<UsageData> getUsageData();
std::shared_ptr<WeaponManager> getWeaponManager();
std::shared_ptr<Translations> getTranslations();
std::shared_ptr<ProgramSettings> getProgramSettings();
std::shared_ptr<SoundSystem> getSoundSystem();
std::shared_ptr<Timer> getTimer();
std::shared_ptr<ResourceManager> getResourceManager();
std::shared_ptr<Display> getDisplay();
std::shared_ptr<ShotOffset> getShotOffset();

// The offsets of the first `lanes` shooter positions into the machine-wide
// settings (the others keep the values held there), and the file written.
bool saveShotOffsets(int lanes = 5);
void setReviewStage(int index);
bool isReviewAtLastStage();
bool isReviewAtFirstStage();
void setLaneNames(const std::vector<std::string>& names);
std::string getLaneName(int lane);
// From the course window's thread the value is stored and the lanes are laid out
// again at the start of the next update pass; on the main thread at once.
void setShooterCount(int n);
bool setTargetZoom(bool on);
// From the course window's thread the zeroing screen opens at the start of the
// next update pass; on the main thread at once.
void setZeroingMode(bool on);
// The course window's "Offset" request: the chosen number of shooters (held to
// 1 to 5) and the zeroing screen, opened on the main thread as above.
void openZeroingScreen(int shooters);
int getCameraShotCount();
int resetCameraShotCount();

int getWindowWidth();
int getWindowHeight();
// The shell tells the engine its window size (1280 x 720 until then).
void setWindowSize(int width, int height);
// The shell installs the source of the live modifier bits (Shift 1, Ctrl 2, Alt 4).
void setModifierSource(std::function<int()> source);
// The thread that runs the frame loop (the one that called engineInit).
bool isMainThread();

// Seams for tests: every creation and release of a program-wide object is
// reported as "create <object>" or "release <object>"; every routed shot is
// reported before it is routed.
void setLifecycleObserver(std::function<void(const std::string&)> observer);
void setShotObserver(std::function<void(float, float)> observer);
// Back to the values of a fresh start (tests run the engine more than once).
void resetEngineState();

}  // namespace player
