/*
 * Finds viewable windows by title through the X window tree and plays pointer events into the
 * server with XTest. The object holds its own display connection, opened in the constructor;
 * searches need just that connection, while click also needs the extension. A typical run waits
 * for a window, adds a control's offset to the position returned and clicks there. The waits poll
 * the tree and block the calling thread.
 */
#include "platform/xwin/SyntheticInput.h"

#include <chrono>
#include <thread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace xwin {

namespace {

bool mappedWindowNamed(Display* display, Window window, const std::string& name, int& x, int& y) {
    XWindowAttributes attributes;
    // IsViewable also requires each ancestor to be mapped, so a window inside a hidden frame does
    // not count.
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return false;
    char* title = nullptr;
    bool match = false;
    if (XFetchName(display, window, &title) && title) {
        match = name == title;
        XFree(title);
    }
    if (!match) return false;
    Window child;
    // Turns the window's own origin into root coordinates; x and y stay untouched when the name
    // does not match.
    return XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
}

// Top-level windows and, below window-manager frames, their children.
int findWindows(Display* display, Window parent, const std::string& name, int depth, int& x, int& y) {
    Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
    int found = 0;
    for (unsigned i = 0; i < count; ++i) {
        // A match is not searched further, so its own children add nothing to the count. With
        // several matches x and y keep the last one found. Depth 2 from the root covers three
        // levels: its children and two below them.
        if (mappedWindowNamed(display, children[i], name, x, y)) ++found;
        else if (depth > 0) found += findWindows(display, children[i], name, depth - 1, x, y);
    }
    if (children) XFree(children);
    return found;
}

}  // namespace

struct SyntheticInput::Impl {
    Display* display = nullptr;
    bool xtest = false;
};

SyntheticInput::SyntheticInput() : impl_(new Impl()) {
    impl_->display = XOpenDisplay(nullptr);
    if (!impl_->display) return;
    int event = 0, error = 0, major = 0, minor = 0;
    impl_->xtest = XTestQueryExtension(impl_->display, &event, &error, &major, &minor);
}

SyntheticInput::~SyntheticInput() {
    if (impl_->display) XCloseDisplay(impl_->display);
    delete impl_;
}

bool SyntheticInput::ready() const { return impl_->display && impl_->xtest; }

int SyntheticInput::countWindows(const std::string& name) {
    if (!impl_->display) return 0;
    int x = 0, y = 0;
    XSync(impl_->display, False);
    return findWindows(impl_->display, DefaultRootWindow(impl_->display), name, 2, x, y);
}

bool SyntheticInput::waitForWindow(const std::string& name, int timeoutMs, int& x, int& y) {
    if (!impl_->display) return false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The tree is looked at before the clock, so even a timeout of 0 gets one search.
    do {
        XSync(impl_->display, False);
        if (findWindows(impl_->display, DefaultRootWindow(impl_->display), name, 2, x, y) > 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

bool SyntheticInput::waitForNoWindow(const std::string& name, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
        // Without a display the count is 0, so this returns true at once.
        if (countWindows(name) == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

void SyntheticInput::click(int x, int y) {
    if (!ready()) return;
    Display* d = impl_->display;
    // Screen -1 means the one the pointer is on. Each XSync makes the server process the event
    // before the pause starts, and the pauses give the target time to see motion, press and
    // release one after another; the call blocks for at least 120 ms.
    XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
    XSync(d, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XSync(d, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XSync(d, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
}

}  // namespace xwin
