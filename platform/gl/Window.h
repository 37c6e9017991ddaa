#pragma once
// The player's window over SDL2 with an OpenGL 3.2 core context (libepoxy
// resolves the entry points). One window per process.
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

struct WindowOptions {
    std::string title = "Main";
    int width = 1280;
    int height = 720;
    int display = 0;           // display the window opens on
    bool borderless = true;
    bool resizable = false;
    bool alwaysOnTop = false;
    bool fullScreen = false;   // desktop-sized full screen
    bool hidden = false;       // created without showing (tests)
    bool vsync = true;
    int depthBits = 24;
    int samples = 0;           // multisampling, 0 none
};

// One input or window event, translated from SDL.
struct WindowEvent {
    enum Type { None = 0, Quit, MouseDown, MouseUp, MouseMove, MouseWheel, KeyDown, KeyUp, TextInput, Resized, Other };
    Type type = None;
    int x = 0, y = 0;      // pointer position in window pixels (mouse events)
    int button = 0;        // 1 left, 2 middle, 3 right
    bool touch = false;    // the mouse event was made from touch input
    int key = 0;           // SDL key code (KeyDown / KeyUp)
    int virtualKey = 0;    // its virtual-key code (Keys.h), KeyNone for a key without one
    int scancode = 0;      // SDL scan code
    uint16_t modifiers = 0;// SDL modifier bits
    bool ctrl = false;     // Ctrl held (key and mouse events)
    bool repeat = false;   // a key repeat
    int wheelY = 0;
    std::string text;      // UTF-8 (TextInput)
};

class Window {
public:
    // Initialises SDL's video subsystem when needed, opens the window and makes
    // its context current. Empty, with a log entry, on failure.
    static std::shared_ptr<Window> create(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // True when SDL finds a video display (an X server or Wayland).
    static bool displayAvailable();
    // The size of display index; false when there is no such display.
    static bool displaySize(int index, int& width, int& height);
    static int displayCount();

    // SIGINT, SIGTERM and SIGHUP end the program cleanly: each only marks a
    // quit, which pollEvent reports as a Quit event. The handlers replace
    // whatever the process inherited, so a program started in the background
    // by a script (SIGINT ignored) still ends on SIGINT; SDL installs none of its own.
    static void installQuitSignalHandlers();

    int width() const;
    int height() const;
    // Drawable size in pixels (equals width / height without high-DPI scaling).
    void drawableSize(int& width, int& height) const;
    void makeCurrent();
    void swapBuffers();
    bool setVSync(bool on);
    void showCursor(bool show);
    void setTitle(const std::string& title);
    void raise();
    // Takes the next pending event; false when none is waiting.
    bool pollEvent(WindowEvent& event);
    // The X11 window id, 0 when the window is not on X11.
    uintptr_t nativeWindow() const;
    // The X11 display connection (Display*), null when not on X11.
    void* nativeDisplay() const;

private:
    Window() = default;
    void* window_ = nullptr;   // SDL_Window*
    void* context_ = nullptr;  // SDL_GLContext
};

// The screen saver and monitor power-off are allowed while this is on (the
// start); the setting reaches the video subsystem while it runs.
bool getPowerManagement();
void setPowerManagement(bool on);
// A modal information message box; a quit signal closes it as it ends the program.
void showInformationBox(const std::string& text, const std::string& caption);
// A modal error message box; a quit signal closes it as it ends the program.
void showErrorBox(const std::string& text, const std::string& caption);

}  // namespace platform
