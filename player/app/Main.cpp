/*
 * Runs the player as a windowed program. runPlayer reads the command line into shell settings,
 * installs the handlers and viewers, then builds a Main and lets its run loop poll events, update,
 * draw and pace the frames until a quit is requested. The app core is started from inside the
 * first update and shut down by cleanup after the loop, while the window is still open. Main also
 * hides an idle mouse cursor, and a mutex and a pending flag let another thread take part in that.
 */
#include "player/app/Main.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "common/CrashHandler.h"
#include "common/File.h"
#include "common/GlobalSettings.h"
#include "common/IniReader.h"
#include "common/Launcher.h"
#include "common/Log.h"
#include "player/app/AppCore.h"
#include "player/app/PlayerCourseWindowHost.h"
#include "platform/gl/Draw.h"
#include "platform/gl/Framebuffer.h"
#include "platform/gl/Keys.h"
#include "platform/gl/Window.h"
#include "platform/sys/Process.h"
#include "presentation/media/MediaViewer.h"
#include "presentation/menu/MenuManager.h"

namespace player {

// Holds the default until Main::setup reads the settings; getLanguage returns it while an
// application exists.
std::string languageName = "English";

namespace {

// Set and cleared by Main's constructor and destructor and read through getApp, in each case under
// appMutex. The mutex covers the pointer, not the life of the object behind it.
Main* runningApp = nullptr;
std::mutex appMutex;

double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The player window's cursor belongs to the main thread, which owns the window
// and its display connection. A change asked for by the course window's thread
// waits in this flag for the main thread's next update (-1 none).
std::atomic<int> pendingCursor{-1};

void setCursorShown(bool shown) {
    if (!isMainThread()) {
        // Only the latest wish is kept: a hide followed by a show before the next update leaves
        // just the show.
        pendingCursor.store(shown ? 1 : 0);
        return;
    }
    Main* app = getApp();
    if (app && app->window) app->window->showCursor(shown);
}

void applyPendingCursor() {
    // Reading and clearing are one atomic step, so a change stored by another thread at this
    // moment is either taken now or kept for the next update.
    const int pending = pendingCursor.exchange(-1);
    if (pending != -1) setCursorShown(pending == 1);
}

// A key counts only while the menu manager exists and no course-window request is active.
bool courseWindowAllowsInput() {
    auto menu = getMenuManager();
    if (!menu || menu->activeRequest() != -1) return false;
    Main* app = getApp();
    // With no application registered there is no disabled window to respect, so input is allowed.
    return !app || app->isWindowEnabled();
}

}  // namespace

// Command line and window --------------------------------------------------------

void parseCommandLine(const std::vector<std::string>& words) {
    // Starts from the flags already set, so words add flags and never clear them. Order matters:
    // "NetworkMode Lane1" stores Lane1 as the screen name, while "Lane1 NetworkMode" ignores it,
    // because the flag is not yet set when the name is read. Of several names the last one stays.
    uint32_t flags = sharedValue(&SharedValues::programFlags);
    for (const std::string& word : words) {
        if (word == "TestMode") flags |= kFlagTestMode;
        else if (word == "Launcher") flags |= kFlagLauncher;
        else if (word == "NetworkMode") flags |= kFlagNetworkMode;
        else if (flags & kFlagNetworkMode) programState().commandLineScreenName = word;
    }
    setSharedValue(&SharedValues::programFlags, flags);
}

ShellSettings prepareSettings(const std::vector<std::string>& words) {
    parseCommandLine(words);
    ShellSettings s;
    const uint32_t flags = sharedValue(&SharedValues::programFlags);
    // Test mode uses the fixed virtual size, so the window does not depend on the display it runs
    // on.
    if (flags & kFlagTestMode) {
        s.width = kVirtualWidth;
        s.height = kVirtualHeight;
    } else {
        int w = 0, h = 0;
        int index = 0;
        // The secondary display is used when asked for and present. If its size cannot be read,
        // the branch below falls back to display 0, and if that fails too, the defaults of
        // ShellSettings remain.
        if ((flags & kFlagSecondaryDisplay) && platform::Window::displayCount() > 1) index = 1;
        if (platform::Window::displaySize(index, w, h) && w > 0 && h > 0) {
            s.width = w;
            s.height = h;
            s.display = index;
        } else if (platform::Window::displaySize(0, w, h) && w > 0 && h > 0) {
            s.width = w;
            s.height = h;
        }
    }
    s.fullScreen = false;
    s.title = "Tessaro";
    s.frameRate = 60;
    s.borderless = true;
    s.resizable = false;
    s.alwaysOnTop = (flags & kFlagTestMode) == 0;
    return s;
}

std::string readLanguage() {
    const std::string path = std::string(GlobalSettings::kSettingsFolder) + "Settings.ini";
    // A missing file, settings that cannot be created and a missing entry all end in English, so
    // start-up does not depend on the file.
    if (!fileExists(path, true)) return "English";
    auto settings = Settings::create(path, true);
    if (!settings) return "English";
    return settings->getString("", "language", "English");
}

FrameControl FrameControl::fromEnvironment() {
    FrameControl f;
    if (const char* dt = std::getenv("TESS_FIXED_DT")) {
        char* end = nullptr;
        double v = std::strtod(dt, &end);
        // end equal to the start means that no number was read. "0.02" is taken, "0" and "10" are
        // refused as out of range, and the field keeps its default.
        if (end != dt && v > 0.0 && v < 10.0) f.fixedDt = static_cast<float>(v);
    }
    if (const char* limit = std::getenv("TESS_FRAME_LIMIT")) {
        char* end = nullptr;
        long v = std::strtol(limit, &end, 10);
        if (end != limit && v > 0) f.frameLimit = v;
    }
    return f;
}

// Cursor auto-hide -----------------------------------------------------------------

CursorAutoHide::~CursorAutoHide() { setCursorShown(true); }

void CursorAutoHide::reset() {
    // The mutex is recursive because movementPokesCursor already holds it when it calls this.
    std::lock_guard<std::recursive_mutex> guard(mutex);
    remaining = delay;
    hidden = false;
    setCursorShown(true);
}

void CursorAutoHide::update(float dt) {
    std::lock_guard<std::recursive_mutex> guard(mutex);
    // Once hidden, nothing more happens until reset starts a new count. With a delay of 1.0 and
    // steps of 0.25, remaining goes 0.75, 0.5, 0.25, 0 and the fourth update hides the cursor.
    if (hidden) return;
    remaining -= dt;
    if (remaining <= 0.0f) {
        hidden = true;
        setCursorShown(false);
    }
}

void CursorAutoHide::setDelay(float seconds) {
    std::lock_guard<std::recursive_mutex> guard(mutex);
    // A count already running is left as it is; the new delay applies from the next reset.
    delay = seconds;
}

bool CursorAutoHide::isHidden() const {
    std::lock_guard<std::recursive_mutex> guard(mutex);
    return hidden;
}

// The application --------------------------------------------------------------------

Main::Main() {
    startSeconds_ = steadySeconds();
    std::lock_guard<std::mutex> guard(appMutex);
    runningApp = this;
    setApplicationExists(true);
}

Main::~Main() {
    std::lock_guard<std::mutex> guard(appMutex);
    // Clears the registration only if it is still this object's, so an application registered
    // later is not removed by an earlier one's end.
    if (runningApp == this) {
        runningApp = nullptr;
        setApplicationExists(false);
    }
}

double Main::elapsedSeconds() const {
    // A fixed step makes time depend on the frame count alone, so runs are repeatable: at 0.25 per
    // frame, frame 4 is at 1.0 second however long the frames really took.
    if (frames_.fixedDt > 0.0f) return static_cast<double>(frameIndex_) * frames_.fixedDt;
    return steadySeconds() - startSeconds_;
}

void Main::setup() {
    if (window) window->setVSync(true);
    engineState = 0;
    // -1 marks that there was no earlier update, which gives the first frame a time of 0 instead
    // of a jump.
    lastElapsed = -1.0f;
    languageName = readLanguage();
}

void Main::update() {
    const float t = static_cast<float>(elapsedSeconds());
    frameTime = (lastElapsed != -1.0f) ? t - lastElapsed : 0.0f;
    lastElapsed = t;
    {
        // Resets and hides on other threads store their wish under this same mutex, so holding it
        // keeps the exchange and the cursor change together.
        std::lock_guard<std::recursive_mutex> guard(cursorHide.mutex);
        applyPendingCursor();
    }
    cursorHide.update(frameTime);
    // Start-up waits for the first update because it needs the window that run has created. On
    // failure engineState stays 0, so neither input nor drawing reaches the app core, and the quit
    // request leads to cleanup.
    if (engineState == 0) {
        if (engineInit()) {
            if (auto settings = getGlobalSettings()) cursorHide.setDelay(settings->mouseHideTime);
            engineEnterMenu();
            engineState = 1;
        } else {
            setQuitRequested(true);
        }
    } else if (engineUpdate(frameTime)) {
        setQuitRequested(true);
    }
}

void Main::draw() {
    if (window) platform::Framebuffer::bindWindow();
    platform::clear(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), true);
    if (isQuitRequested()) {
        // This is where a quit request ends the loop: the current frame is still finished, black
        // and without a course.
        quitFramework = true;
    } else if (engineState == 1) {
        engineDraw(frameTime);
    }
}

void Main::mouseDown(int x, int y, int button, bool touch) {
    if (button != 1) return;
    // Tested before the cursor reset, so a press that is blocked by the course window does not
    // bring the cursor back either.
    if (!courseWindowAllowsInput()) return;
    if (!touch) cursorHide.reset();
    if (engineState == 1) engineMouseDown(x, y);
}

void Main::mouseUp(int x, int y, int button, bool touch) {
    // Unlike a press, a release is not held back by the course window, so one begun before the
    // window opened can still be finished.
    if (button != 1) return;
    if (!touch) cursorHide.reset();
    if (engineState == 1) engineMouseUp(x, y);
}

bool Main::movementPokesCursor(int x, int y, bool touchOrPen) {
    std::lock_guard<std::recursive_mutex> guard(cursorHide.mutex);
    // Some move events repeat the old position; comparing with the last one keeps them from
    // showing the cursor. Touch and pen moves update the position but do not show it.
    const bool moved = x != lastMousePosition[0] || y != lastMousePosition[1];
    if (!touchOrPen && moved) cursorHide.reset();
    lastMousePosition[0] = x;
    lastMousePosition[1] = y;
    return moved;
}

void Main::mouseMove(int x, int y, bool ctrlHeld, bool touch) {
    movementPokesCursor(x, y, touch);
    if (engineState == 1) engineMouseMove(x, y, ctrlHeld);
}

void Main::keyDown(int virtualKey) {
    if (!courseWindowAllowsInput() || engineState != 1) return;
    // The shell keeps S for itself, so the course never receives this key.
    if (virtualKey == 'S') {
        programState().showShots = !programState().showShots;
        return;
    }
    engineKeyDown(virtualKey);
}

void Main::cleanup() {
    // Comes before the return to the launcher, so results and options are saved by then.
    shutdownSystems();
    if (sharedValue(&SharedValues::programFlags) & kFlagLauncher) returnToLauncher();
}

void Main::onForeignMouseDown(uint32_t extraInfo) {
    // Presses made in a window other than the player's restart the count too, unless the extra
    // bits mark them as touch or pen.
    if ((extraInfo & kTouchOrPenBits) == 0) cursorHide.reset();
}

void Main::onForeignMouseMove(int x, int y, uint32_t extraInfo) {
    movementPokesCursor(x, y, (extraInfo & kTouchOrPenBits) != 0);
}

void Main::setWindowEnabled(bool enabled) {
    windowEnabled_ = enabled;
    if (enabled && window) window->raise();
}

int Main::run(const ShellSettings& settings, const FrameControl& frames) {
    frames_ = frames;
    platform::WindowOptions options;
    options.title = settings.title;
    options.width = settings.width;
    options.height = settings.height;
    options.display = settings.display;
    options.borderless = settings.borderless;
    options.resizable = settings.resizable;
    options.alwaysOnTop = settings.alwaysOnTop;
    options.fullScreen = settings.fullScreen;
    options.vsync = settings.vsync;
    options.depthBits = 24;
    options.samples = 0;
    window = platform::Window::create(options);
    // Nothing has been started at this point, so run leaves without cleanup.
    if (!window) return 1;
    // Must happen before the first update, whose start-up creates the display in this size.
    setWindowSize(window->width(), window->height());
    platform::pinLoadedLibraries();
    setModifierSource(platform::liveModifierBits);
    setup();
    // A frame rate of 60 gives about 16.7 ms per frame; a frame that took 5 ms then sleeps for
    // about 11.7 ms, and one that took longer does not sleep. A rate of 0 turns the pacing off.
    const double framePeriod = settings.frameRate > 0 ? 1.0 / settings.frameRate : 0.0;
    while (!quitFramework) {
        const double frameStart = steadySeconds();
        platform::WindowEvent event;
        // The queue is emptied before the update, so the input of a frame takes effect in that
        // same frame.
        while (window->pollEvent(event)) {
            switch (event.type) {
                case platform::WindowEvent::Quit: setQuitRequested(true); break;
                case platform::WindowEvent::MouseDown: mouseDown(event.x, event.y, event.button, event.touch); break;
                case platform::WindowEvent::MouseUp: mouseUp(event.x, event.y, event.button, event.touch); break;
                case platform::WindowEvent::MouseMove:
                    mouseMove(event.x, event.y, event.ctrl, event.touch);
                    break;
                case platform::WindowEvent::KeyDown:
                    if (event.virtualKey != platform::KeyNone) keyDown(event.virtualKey);
                    break;
                default: break;
            }
        }
        update();
        draw();
        window->swapBuffers();
        Log::flushIfDue();
        // Repeated after the first frame because the app core's start-up ran inside it.
        if (frameIndex_ == 0) platform::pinLoadedLibraries();
        ++frameIndex_;
        // With a limit of 100 the quit is requested after the hundredth frame; one more pass
        // follows, in which draw sees the request and ends the loop.
        if (frames_.frameLimit > 0 && frameIndex_ >= frames_.frameLimit) setQuitRequested(true);
        const double spent = steadySeconds() - frameStart;
        if (framePeriod > spent) std::this_thread::sleep_for(std::chrono::duration<double>(framePeriod - spent));
    }
    cleanup();
    setModifierSource(nullptr);
    return 0;
}

// Program-wide shell functions ---------------------------------------------------------

Main* getApp() {
    std::lock_guard<std::mutex> guard(appMutex);
    return runningApp;
}

std::string getLanguage() { return applicationExists() ? languageName : "English"; }

uintptr_t getWindowHandle() {
    Main* app = getApp();
    // 0 stands for no application or no window.
    return (app && app->window) ? app->window->nativeWindow() : 0;
}

int runPlayer(int argc, char** argv) {
    // First, so that no write of the start-up can end the process.
    installCrashSignalHandler();
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) words.emplace_back(argv[i]);
    // Needed before the application is built, as this also sets the program flags that later tell
    // network mode and the launcher apart.
    ShellSettings settings = prepareSettings(words);
    platform::Window::installQuitSignalHandlers();
    installMediaViewers();
    installCourseWindow();
    int rc = 0;
    {
        // The block ends the application before Log::release, so the shutdown and the destructors
        // can still log. The window is closed by hand while app is still alive.
        Main app;
        rc = app.run(settings, FrameControl::fromEnvironment());
        app.window.reset();
    }
    Log::release();
    return rc;
}

}  // namespace player
