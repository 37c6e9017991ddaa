#pragma once
// The player's application shell: the command line, the window and the frame
// loop on the SDL stand-in, the cursor auto-hide, and the forwarding of frames,
// keys and mouse events to the engine entry points.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/VirtualScreen.h"
#include "platform/gl/Window.h"

namespace player {

extern std::string languageName;

// The window the shell asks for.
struct ShellSettings {
    std::string title = "Tessaro";
    int width = kVirtualWidth;
    int height = kVirtualHeight;
    int display = 0;
    bool borderless = true;
    bool resizable = false;
    bool alwaysOnTop = true;
    bool fullScreen = false;
    int frameRate = 60;
    bool vsync = true;
};

// Reads the words after the program name into programFlags and commandLineScreenName.
void parseCommandLine(const std::vector<std::string>& words);
// The command line, then the window settings.
ShellSettings prepareSettings(const std::vector<std::string>& words);
// "English", or the sectionless key "language" of "../../../Settings/Settings.ini".
std::string readLanguage();

// Extra-info bits that mark a mouse event made by touch or pen input.
constexpr uint32_t kTouchOrPenBits = 0x81422410;

class CursorAutoHide {
public:
    explicit CursorAutoHide(float delaySeconds = 1.25f) : remaining(delaySeconds), delay(delaySeconds) {}
    ~CursorAutoHide();
    void reset();
    void update(float dt);
    void setDelay(float seconds);
    bool isHidden() const;

    float remaining;
    float delay;
    bool hidden = false;
    mutable std::recursive_mutex mutex;
};

// Frame time and frame limit for repeatable runs: TESS_FIXED_DT (seconds per
// frame) and TESS_FRAME_LIMIT (frames to run before the program quits).
struct FrameControl {
    float fixedDt = 0.0f;
    long frameLimit = 0;
    static FrameControl fromEnvironment();
};

class Main {
public:
    Main();
    ~Main();

    void setup();
    void update();
    void draw();
    void mouseDown(int x, int y, int button, bool touch);
    void mouseUp(int x, int y, int button, bool touch);
    void mouseMove(int x, int y, bool ctrlHeld, bool touch);
    void keyDown(int virtualKey);
    void cleanup();

    // The course window's thread: presses and movement over its own window.
    void onForeignMouseDown(uint32_t extraInfo);
    void onForeignMouseMove(int x, int y, uint32_t extraInfo);
    // Main thread: while disabled the window takes no presses or keys; enabling
    // raises it and gives it the keyboard focus.
    void setWindowEnabled(bool enabled);
    bool isWindowEnabled() const { return windowEnabled_; }

    // Opens the window and runs frames until the quit flag ends them; cleanup runs last.
    int run(const ShellSettings& settings, const FrameControl& frames);

    int engineState = 0;
    float frameTime = 0.0f;
    float lastElapsed = -1.0f;
    CursorAutoHide cursorHide;
    int lastMousePosition[2] = {-1, -1};
    bool quitFramework = false;
    std::shared_ptr<platform::Window> window;

private:
    bool movementPokesCursor(int x, int y, bool touchOrPen);
    double elapsedSeconds() const;
    bool windowEnabled_ = true;
    double startSeconds_ = 0.0;
    long frameIndex_ = 0;
    FrameControl frames_;
};

// The running application, null when none.
Main* getApp();
// The language name read at set-up ("English" without a running Main).
std::string getLanguage();
// The native (X11) window of the application window, 0 without one.
uintptr_t getWindowHandle();
// The screen saver and monitor power-off are allowed while this is on.
inline bool getPowerManagement() { return platform::getPowerManagement(); }
inline void setPowerManagement(bool on) { platform::setPowerManagement(on); }
// A modal information message box.
inline void showInformationBox(const std::string& text, const std::string& caption) {
    platform::showInformationBox(text, caption);
}
// A modal error message box.
inline void showErrorBox(const std::string& text, const std::string& caption) { platform::showErrorBox(text, caption); }

// The program entry: returns the exit code.
int runPlayer(int argc, char** argv);

}  // namespace player
