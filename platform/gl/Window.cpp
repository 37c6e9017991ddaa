/*
 * Opens a window with its OpenGL context through SDL, translates SDL's events into WindowEvent and
 * shows message boxes. Creation goes from window to context to the layer's drawing state, and the
 * destructor undoes this in reverse with the context current. Display queries start the video
 * system themselves when needed. A quit signal is only noted in an atomic: pollEvent takes it out
 * and reports a quit, while the message box loop merely looks at it, so the frame loop still
 * learns of it.
 */
#include "platform/gl/Window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "common/Log.h"
#include "platform/gl/Draw.h"
#include "platform/gl/Framebuffer.h"
#include "platform/gl/GL.h"
#include "platform/gl/GLInternal.h"
#include "platform/gl/Keys.h"

namespace platform {

namespace {

// Does nothing when video is already running. SDL picks its driver during initialisation, so the
// hint has to be set before.
bool initVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    // The course window draws with Xlib next to this window, so SDL runs on X11
    // unless the environment names another driver.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

SDL_Window* sdl(void* w) { return static_cast<SDL_Window*>(w); }

// The signal not yet reported, 0 for none. Several signals arriving between two polls become one
// quit.
std::atomic<int> quitSignal{0};

// A handler may interrupt the program anywhere, even inside an allocation or SDL, so it stores the
// number and leaves the rest to the loops.
void onQuitSignal(int sig) { quitSignal.store(sig); }

}  // namespace

void Window::installQuitSignalHandlers() {
    // SDL would otherwise install handlers of its own for SIGINT and SIGTERM when it starts, so
    // call this before the video system is first used.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = onQuitSignal;
    sigemptyset(&sa.sa_mask);
    // System calls the signal interrupts are resumed where possible instead of failing with EINTR.
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
}

bool Window::displayAvailable() {
    const bool wasInit = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!initVideo()) return false;
    const bool any = SDL_GetNumVideoDisplays() > 0;
    // Closed again only if this call opened it. initVideo takes no new reference on a running
    // system, so quitting here would take it away from an open window.
    if (!wasInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return any;
}

int Window::displayCount() {
    if (!initVideo()) return 0;
    const int n = SDL_GetNumVideoDisplays();
    // SDL reports failure as a negative count, which becomes 0.
    return n > 0 ? n : 0;
}

bool Window::displaySize(int index, int& width, int& height) {
    if (!initVideo()) return false;
    SDL_Rect r;
    // width and height are left untouched on failure.
    if (index < 0 || index >= SDL_GetNumVideoDisplays() || SDL_GetDisplayBounds(index, &r) != 0) return false;
    width = r.w;
    height = r.h;
    return true;
}

std::shared_ptr<Window> Window::create(const WindowOptions& o) {
    if (!initVideo()) {
        Log::error("Unable to start the video system: %s", SDL_GetError());
        return nullptr;
    }
    // SDL chooses the window's pixel format from these attributes, so they must be set before
    // SDL_CreateWindow. The reset clears what an earlier window asked for.
    SDL_GL_ResetAttributes();
    // Core 3.2 is the lowest version that has glDrawElementsBaseVertex, with which the shared
    // planes are drawn.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, o.depthBits);
    // 0 samples turns multisampling off; 4 asks for one multisample buffer with 4 samples.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, o.samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, o.samples > 0 ? o.samples : 0);

    Uint32 flags = SDL_WINDOW_OPENGL;
    flags |= o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (o.borderless) flags |= SDL_WINDOW_BORDERLESS;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.alwaysOnTop) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    // This full-screen mode takes the desktop's size, so the width and height asked for do not
    // change the display mode.
    if (o.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    int display = o.display;
    // An index with no display behind it falls back to the first display.
    if (display < 0 || display >= SDL_GetNumVideoDisplays()) display = 0;
    SDL_Window* w = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                                     SDL_WINDOWPOS_CENTERED_DISPLAY(display), o.width, o.height, flags);
    if (!w) {
        Log::error("Unable to create window: %s", SDL_GetError());
        return nullptr;
    }
    SDL_GLContext c = SDL_GL_CreateContext(w);
    if (!c) {
        Log::error("Unable to create OpenGL context: %s", SDL_GetError());
        // No Window owns the handle yet, so it is destroyed by hand. From the point where win
        // holds both handles, its destructor does this.
        SDL_DestroyWindow(w);
        return nullptr;
    }
    SDL_GL_MakeCurrent(w, c);
    std::shared_ptr<Window> win(new Window());
    win->window_ = w;
    win->context_ = c;
    // Noted before initDrawing, so that the context is on record before the first GL objects are
    // made in it.
    noteContextCreated();
    Framebuffer::setWindowFramebuffer(0);
    if (!initDrawing()) {
        Log::error("Unable to prepare OpenGL drawing");
        return nullptr;  // the destructor releases window and context
    }
    setDefaultState();
    win->setVSync(o.vsync);
    int dw = 0, dh = 0;
    // The viewport is in drawable pixels, the matrices in window units. On a high-density display
    // an 800 x 600 window may have 1600 x 1200 pixels, and drawing in 800 x 600 still fills it.
    win->drawableSize(dw, dh);
    setViewport(0, 0, dw, dh);
    setMatricesWindow(win->width(), win->height());
    return win;
}

Window::~Window() {
    if (context_) {
        // GL deletes objects in whichever context is current, so this one is made current before
        // the drawing state is released. The context itself goes last, once nothing needs it.
        SDL_GL_MakeCurrent(sdl(window_), static_cast<SDL_GLContext>(context_));
        releaseDrawing();
        noteContextDestroyed();
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    }
    if (window_) SDL_DestroyWindow(sdl(window_));
    // The video subsystem (and with it the display connection and the GL driver
    // it loaded) stays for the life of the process: closing it unloads the
    // driver, whose remaining allocations could then not be attributed.
}

int Window::width() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl(window_), &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl(window_), &w, &h);
    return h;
}

void Window::drawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(sdl(window_), &width, &height); }

void Window::makeCurrent() { SDL_GL_MakeCurrent(sdl(window_), static_cast<SDL_GLContext>(context_)); }

void Window::swapBuffers() {
    // Draws still held back belong to this frame and would miss it if issued after the swap.
    flushDrawing();
    SDL_GL_SwapWindow(sdl(window_));
}

// The interval applies to the current context. False means the driver refused it; create carries
// on regardless.
bool Window::setVSync(bool on) { return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0; }

void Window::showCursor(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

void Window::setTitle(const std::string& title) { SDL_SetWindowTitle(sdl(window_), title.c_str()); }

void Window::raise() { SDL_RaiseWindow(sdl(window_)); }

// Gives one event a call and false when none is waiting, in which case ev is unchanged. Call it
// until it returns false to empty the queue.
bool Window::pollEvent(WindowEvent& ev) {
    // Reading and clearing in one step keeps a signal that arrives in between from being lost. The
    // quit comes ahead of events already queued.
    if (quitSignal.exchange(0) != 0) {
        ev = WindowEvent();
        ev.type = WindowEvent::Quit;
        return true;
    }
    SDL_Event e;
    if (!SDL_PollEvent(&e)) return false;
    ev = WindowEvent();
    switch (e.type) {
        case SDL_QUIT:
            ev.type = WindowEvent::Quit;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            ev.type = e.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::MouseDown : WindowEvent::MouseUp;
            ev.x = e.button.x;
            ev.y = e.button.y;
            ev.button = e.button.button;
            // SDL also makes mouse events out of touches and marks them with this device id.
            ev.touch = e.button.which == SDL_TOUCH_MOUSEID;
            break;
        case SDL_MOUSEMOTION:
            ev.type = WindowEvent::MouseMove;
            ev.x = e.motion.x;
            ev.y = e.motion.y;
            ev.touch = e.motion.which == SDL_TOUCH_MOUSEID;
            break;
        case SDL_MOUSEWHEEL:
            ev.type = WindowEvent::MouseWheel;
            ev.wheelY = e.wheel.y;
            ev.touch = e.wheel.which == SDL_TOUCH_MOUSEID;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            ev.type = e.type == SDL_KEYDOWN ? WindowEvent::KeyDown : WindowEvent::KeyUp;
            // The key code follows the keyboard layout, the scancode the key's physical position.
            ev.key = e.key.keysym.sym;
            ev.virtualKey = virtualKeyFromSdl(ev.key);
            ev.scancode = e.key.keysym.scancode;
            ev.modifiers = e.key.keysym.mod;
            ev.repeat = e.key.repeat != 0;
            break;
        case SDL_TEXTINPUT:
            ev.type = WindowEvent::TextInput;
            ev.text = e.text.text;
            break;
        case SDL_WINDOWEVENT:
            // SDL sends this for resizes by the user and by the program alike. The
            // SDL_WINDOWEVENT_RESIZED that can follow it ends up as Other, so one change is not
            // reported twice.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                ev.type = WindowEvent::Resized;
                ev.x = e.window.data1;
                ev.y = e.window.data2;
            } else {
                ev.type = WindowEvent::Other;
            }
            break;
        default:
            // Still returned as an event: false would end the caller's loop with events left in
            // the queue.
            ev.type = WindowEvent::Other;
            break;
    }
    // Key events carry the modifiers of their own moment. SDL's mouse events carry none, so the
    // current keyboard state is asked. The range test relies on the mouse types standing together
    // in the enum, from MouseDown to MouseWheel.
    if (ev.type == WindowEvent::KeyDown || ev.type == WindowEvent::KeyUp) ev.ctrl = sdlModifiersHaveCtrl(ev.modifiers);
    else if (ev.type >= WindowEvent::MouseDown && ev.type <= WindowEvent::MouseWheel)
        ev.ctrl = (SDL_GetModState() & KMOD_CTRL) != 0;
    return true;
}

uintptr_t Window::nativeWindow() const {
    SDL_SysWMinfo info;
    // SDL reads the version to learn which layout of the struct the caller was built with, so it
    // must be filled in before the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdl(window_), &info)) return 0;
#if defined(SDL_VIDEO_DRIVER_X11)
    // The build must include X11 and the running driver must be X11 as well; otherwise the result
    // is 0.
    if (info.subsystem == SDL_SYSWM_X11) return static_cast<uintptr_t>(info.info.x11.window);
#endif
    return 0;
}

// The connection is SDL's own and must not be closed by the caller. Null under any driver but X11.
void* Window::nativeDisplay() const {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdl(window_), &info)) return nullptr;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) return info.info.x11.display;
#endif
    return nullptr;
}

namespace {
bool powerManagement = true;
}  // namespace

bool getPowerManagement() { return powerManagement; }

void setPowerManagement(bool on) {
    powerManagement = on;
    // Without the video system only the value is kept, and SDL is not called.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    if (on) SDL_EnableScreenSaver();
    else SDL_DisableScreenSaver();
}

namespace {

// Ends every process the thread forked.
void endChildrenOf(pid_t thread) {
    // 0 means the box's thread has not stored its id yet.
    if (thread == 0) return;
    // Linux lists the thread's child process ids here, separated by spaces. If the file cannot be
    // opened, the loop below ends at once.
    std::ifstream list("/proc/self/task/" + std::to_string(thread) + "/children");
    for (pid_t child = 0; list >> child;) kill(child, SIGKILL);
}

// SDL shows a box from a process it forks, and waits for it through every
// signal, so a quit signal alone would not end the program while a box is up.
// The box is asked for on a thread of its own, whose only child is the box's
// process; a quit signal ends that process, and the signal's quit stays for
// the frame loop to see.
void showBox(Uint32 flags, const std::string& text, const std::string& caption) {
    // The thread uses these locals by reference, so the join below must come before the function
    // returns.
    std::atomic<bool> done{false};
    std::atomic<pid_t> boxThread{0};
    std::thread box([&] {
        // Stored before the box is asked for, so the id is known by the time there is a process to
        // end.
        boxThread.store(gettid());
        SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), nullptr);
        done.store(true);
    });
    while (!done.load()) {
        // Only read, not cleared, so pollEvent still finds the signal. Trying again on every round
        // also catches a process forked after the signal came.
        if (quitSignal.load() != 0) endChildrenOf(boxThread.load());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    box.join();
}

}  // namespace

// Blocks the calling thread until the box is closed or a quit signal ends it.
void showInformationBox(const std::string& text, const std::string& caption) {
    showBox(SDL_MESSAGEBOX_INFORMATION, text, caption);
}

void showErrorBox(const std::string& text, const std::string& caption) { showBox(SDL_MESSAGEBOX_ERROR, text, caption); }

}  // namespace platform
