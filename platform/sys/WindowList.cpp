/*
 * Walks the windows of the X display through Xlib and can raise one of them. Each public function
 * opens a short-lived connection of its own, which for its lifetime holds a lock and swaps the
 * process-wide X error handler for one that ignores errors. Enumeration goes over the root
 * window's children, finds the client behind a frame, reads its class and title and hands the
 * result to the visitor. The ids reported there are what raising a window takes.
 */
#include "platform/sys/WindowList.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// Xlib has one error handler for the whole process, so two threads swapping it at once could
// restore the wrong one. The lock is recursive because visit runs while the connection is open and
// may itself call bringWindowToFront on the same thread.
std::recursive_mutex handlerLock;

// A connection of our own; a window that goes away while we look at it raises an
// X error, which must not end the program, so errors are ignored meanwhile.
struct DisplayConnection {
    Display* display = nullptr;
    std::lock_guard<std::recursive_mutex> guard{handlerLock};
    XErrorHandler previous = nullptr;
    DisplayConnection() {
        const char* name = std::getenv("DISPLAY");
        if (name && *name) display = XOpenDisplay(nullptr);
        if (display) previous = XSetErrorHandler(ignoreErrors);
    }
    ~DisplayConnection() {
        if (display) {
            // X errors arrive asynchronously; waiting for the server here brings in the late ones
            // while ignoreErrors is still installed.
            XSync(display, False);
            XSetErrorHandler(previous);
            XCloseDisplay(display);
        }
    }
};

std::string utf8Property(Display* display, Window window, Atom property, Atom type) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text;
    // The length of 1024 counts 32-bit units, so at most 4096 bytes of text are read.
    if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actualType, &format, &count, &after,
                           &data) == Success &&
        data) {
        // A missing property comes back with type None, so text stays empty and the caller can
        // fall back.
        if (actualType == type && format == 8) text.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return text;
}

std::string windowTitle(Display* display, Window window) {
    Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    std::string title = utf8Property(display, window, netName, utf8);
    if (!title.empty()) return title;
    XTextProperty property;
    if (XGetWMName(display, window, &property) && property.value) {
        title.assign(reinterpret_cast<char*>(property.value), property.nitems);
        XFree(property.value);
    }
    return title;
}

std::string windowClass(Display* display, Window window) {
    XClassHint hint{nullptr, nullptr};
    std::string name;
    if (XGetClassHint(display, window, &hint)) {
        if (hint.res_class) name = hint.res_class;
        if (hint.res_name) XFree(hint.res_name);
        if (hint.res_class) XFree(hint.res_class);
    }
    return name;
}

// Windows managers may wrap a client in a frame: look one level down for the
// window that carries the class.
Window clientOf(Display* display, Window window) {
    XClassHint hint{nullptr, nullptr};
    if (XGetClassHint(display, window, &hint)) {
        if (hint.res_name) XFree(hint.res_name);
        if (hint.res_class) XFree(hint.res_class);
        return window;
    }
    Window root = 0, parent = 0;
    Window* kids = nullptr;
    unsigned int count = 0;
    // Remains the window passed in when no child carries a class.
    Window found = window;
    if (XQueryTree(display, window, &root, &parent, &kids, &count) && kids) {
        for (unsigned int i = 0; i < count; ++i) {
            XClassHint h{nullptr, nullptr};
            if (XGetClassHint(display, kids[i], &h)) {
                if (h.res_name) XFree(h.res_name);
                if (h.res_class) XFree(h.res_class);
                found = kids[i];
                break;
            }
        }
        XFree(kids);
    }
    return found;
}

}  // namespace

bool forEachTopLevelWindow(const std::function<bool(const TopLevelWindow&)>& visit) {
    DisplayConnection connection;
    Display* display = connection.display;
    if (!display) return false;
    Window root = DefaultRootWindow(display);
    Window rootOut = 0, parent = 0;
    Window* kids = nullptr;
    unsigned int count = 0;
    // A root that cannot be queried still counts as a display: the result is true with no visit
    // made.
    if (!XQueryTree(display, root, &rootOut, &parent, &kids, &count)) return true;
    for (unsigned int i = 0; i < count; ++i) {
        Window client = clientOf(display, kids[i]);
        TopLevelWindow entry;
        entry.id = client;
        entry.className = windowClass(display, client);
        entry.title = windowTitle(display, client);
        if (visit(entry)) break;
    }
    if (kids) XFree(kids);
    return true;
}

bool bringWindowToFront(unsigned long id) {
    DisplayConnection connection;
    Display* display = connection.display;
    if (!display) return false;
    Window window = static_cast<Window>(id);
    Window root = DefaultRootWindow(display);
    XRaiseWindow(display, window);
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1;  // from an application
    event.xclient.data.l[1] = CurrentTime;
    // Activation is asked of the window manager, which listens on the root window for messages
    // sent with these masks. The true below only says that the requests went out, not that the
    // window exists or came forward.
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
    return true;
}

}  // namespace platform
