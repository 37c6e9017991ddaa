#pragma once
// The player's program-wide state: its values in one ProgramState, its objects
// in one ProgramObjects, the course request and the accessors the run engine
// and the layers above it use. The app core (player/app) fills the objects at
// start-up and empties them at shutdown; a test can fill them with objects of
// its own. Objects of the layers above the run engine are held through the
// interfaces it owns (Interfaces.h), or by a declaration only.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "engine/app/Interfaces.h"

class GlobalSettings;
class Options;
class ProgramSettings;
class Timer;
class Translations;
class LightingConditions;

namespace player {

class CameraInterface;
class Course;
class GUIManager;
class RangeCardPrinter;
class RunData;
class ShotOffset;
class UsageData;
class WeaponManager;

// Mode bits of the command line.
constexpr uint32_t kFlagTestMode = 1;
constexpr uint32_t kFlagLauncher = 2;
constexpr uint32_t kFlagSecondaryDisplay = 8;
constexpr uint32_t kFlagNetworkMode = 0x10;

// A course to load at the next update pass.
struct CourseRequest {
    std::string category;
    std::string name;
    std::string path;
    bool start = false;
    bool pending = false;
};

// The values that threads other than the main one (the course window's, the
// station client's) write or read as well. They are read and written only
// under the program state's mutex: sharedValue, setSharedValue, changeSharedValues.
struct SharedValues {
    uint32_t programFlags = 0;
    bool quitRequested = false;
    CourseRequest courseRequest;
    int shooterCount = 1;
    bool aarAfterStage = true;
    bool zeroingActive = false;
    int startToneDelay = 0;
    bool startToneDisabled = false;
    // Work that another thread asked for, done by the main thread at the start
    // of its next update pass.
    bool laneLayoutPending = false;
    int zeroingRequest = -1;  // -1 none, 0 off, 1 on
};

// The program-wide values, each with the value of a fresh start. A reset is the
// assignment of a fresh ProgramState (resetEngineState).
struct ProgramState {
    SharedValues shared;
    // Main thread only from here on.
    std::string lastCoursePath;
    bool showShots = true;
    int reviewStage = 0;
    bool targetZoom = false;
    std::vector<std::string> laneNames;
    std::array<float, 10> shotOffsets{};
    // The screen name given on the command line (network mode); empty without one.
    std::string commandLineScreenName;
    // The thread that runs the frame loop; none until engineInit marks it.
    std::thread::id mainThread;
};

// The one program state.
ProgramState& programState();
// The mutex of programState().shared.
std::mutex& sharedValuesMutex();

// One shared value, read under the mutex.
template <typename T>
T sharedValue(T SharedValues::*member) {
    std::lock_guard<std::mutex> guard(sharedValuesMutex());
    return programState().shared.*member;
}

// One shared value, written under the mutex.
template <typename T>
void setSharedValue(T SharedValues::*member, std::common_type_t<T> value) {
    std::lock_guard<std::mutex> guard(sharedValuesMutex());
    programState().shared.*member = std::move(value);
}

// Reads and writes the shared values in one step under the mutex.
template <typename Change>
auto changeSharedValues(Change change) {
    std::lock_guard<std::mutex> guard(sharedValuesMutex());
    return change(programState().shared);
}

inline bool isNetworkMode() { return (sharedValue(&SharedValues::programFlags) & kFlagNetworkMode) != 0; }
inline bool isQuitRequested() { return sharedValue(&SharedValues::quitRequested); }
inline void setQuitRequested(bool on) { setSharedValue(&SharedValues::quitRequested, on); }

// A copy of the course request, taken under its mutex.
CourseRequest currentCourseRequest();

void requestCourse(const std::string& category, const std::string& name, const std::string& path, bool start);
bool requestDefaultCourse(bool start);
bool restartCourse();

// The default course: category, name and path.
extern const char* const kDefaultCourseCategory;
extern const char* const kDefaultCourseName;
extern const char* const kDefaultCoursePath;

// Makes the range-card printer of a course; empty when it cannot be made.
using PrinterFactory = std::function<std::shared_ptr<RangeCardPrinter>()>;

// Shows a failure's text with a caption to the operator and waits until it is closed.
using ErrorBox = std::function<void(const std::string& text, const std::string& caption)>;

// The program-wide objects, in the order of creation. Main thread only.
struct ProgramObjects {
    std::shared_ptr<CameraInterface> cameraInterface;
    std::shared_ptr<GlobalSettings> globalSettings;
    std::shared_ptr<Options> options;
    std::shared_ptr<LightingConditions> lightingConditions;
    std::shared_ptr<UsageData> usageData;
    std::shared_ptr<RunData> runData;
    std::shared_ptr<WeaponManager> weaponManager;
    std::shared_ptr<Translations> translations;
    std::shared_ptr<StationInterface> networkClient;
    // The station client's thread, started in network mode.
    std::thread clientThread;
    // The GUI toolkit's manager (the screens' layer), held here for the shell.
    std::shared_ptr<GUIManager> guiManager;
    std::shared_ptr<TextInterface> text;
    std::shared_ptr<ProgramSettings> programSettings;
    std::shared_ptr<SoundInterface> soundSystem;
    std::shared_ptr<Timer> timer;
    std::shared_ptr<ResourceInterface> resourceManager;
    std::shared_ptr<DisplayInterface> display;
    std::shared_ptr<MenuInterface> menuManager;
    std::shared_ptr<Course> course;
    std::shared_ptr<ShotOffset> shotOffset;
    // Installed by the program before a course is made; without one a course
    // has no printer.
    PrinterFactory printerFactory;
    // Puts a failure before the operator (the player's message box); installed
    // by the program. Without one a failure is only logged.
    ErrorBox errorBox;
};

// The one set of program-wide objects.
ProgramObjects& programObjects();

// Program-wide objects (shared-pointer copies, empty when absent).
std::shared_ptr<Course> getCourse();
std::shared_ptr<MenuInterface> getMenuManager();
std::shared_ptr<RunData> getRunData();
std::shared_ptr<StationInterface> getNetworkClient();
std::shared_ptr<CameraInterface> getCameraInterface();
std::shared_ptr<GlobalSettings> getGlobalSettings();
std::shared_ptr<Options> getOptions();
std::shared_ptr<LightingConditions> getLightingConditions();
std::shared_ptr<UsageData> getUsageData();
std::shared_ptr<WeaponManager> getWeaponManager();
std::shared_ptr<Translations> getTranslations();
std::shared_ptr<ProgramSettings> getProgramSettings();
std::shared_ptr<SoundInterface> getSoundSystem();
std::shared_ptr<Timer> getTimer();
std::shared_ptr<ResourceInterface> getResourceManager();
std::shared_ptr<DisplayInterface> getDisplay();
std::shared_ptr<ShotOffset> getShotOffset();
std::shared_ptr<TextInterface> getTextInterface();
// The range-card printer from the installed factory; empty without one.
std::shared_ptr<RangeCardPrinter> createPrinterInterface();
// The installed error box shows the failure; nothing without one.
void showFailure(const std::string& text, const std::string& caption);
// The translation of key, or fallback when there is none (the translations
// answer the key itself) or no translations.
std::string translateOr(const std::string& key, const std::string& fallback);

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
// The start of every update pass: what the course window's thread asked for.
void runDeferredWork();
int getCameraShotCount();
int resetCameraShotCount();

int getWindowWidth();
int getWindowHeight();
// The shell tells the program its window size (1280 x 720 until then).
void setWindowSize(int width, int height);
// The thread that runs the frame loop (the one that called engineInit).
bool isMainThread();
// The calling thread runs the frame loop from now on.
void markMainThread();

// True while the player's shell application object exists (the shell sets it).
bool applicationExists();
void setApplicationExists(bool exists);

// Back to the values of a fresh start (tests run the engine more than once):
// a fresh ProgramState, and no station client.
void resetEngineState();

}  // namespace player
