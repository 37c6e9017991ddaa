// x-key X Y [KEY]: moves the pointer of $DISPLAY to (X, Y) and presses and
// releases the key (an X key name, "Return" unless given) through XTest.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: x-key X Y [KEY]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x-key: no X display\n");
        return 1;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "x-key: the display has no XTest\n");
        XCloseDisplay(display);
        return 1;
    }
    const KeySym sym = XStringToKeysym(argc > 3 ? argv[3] : "Return");
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
    if (code == 0) {
        std::fprintf(stderr, "x-key: unknown key\n");
        XCloseDisplay(display);
        return 1;
    }
    XTestFakeMotionEvent(display, -1, std::atoi(argv[1]), std::atoi(argv[2]), CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, 20);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
