/*
 * Shows one dialog on an X connection of its own and turns X events into control changes and calls
 * to DialogEvents. open() builds the controls, loads the fonts and creates the window; runLoop()
 * then handles the queued events, redraws once if the dirty flag is set, and sleeps until the next
 * event, wake-up or timeout. The setters look a control up by name, change it and set dirty,
 * leaving the drawing to the loop. close() only asks the loop to end; the loop itself frees the
 * window and the display, while the controls stay readable.
 */
#include "platform/xwin/DialogWindow.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include "common/Log.h"
#include "platform/xwin/ComboBoxControl.h"
#include "platform/xwin/Control.h"
#include "platform/xwin/DialogPainter.h"
#include "platform/xwin/Fonts.h"

namespace xwin {

namespace {

// The loop wakes at least this often, so a lost wake-up costs no more.
constexpr int kLoopTimeoutMs = 250;

// Logs a failed request and carries on, where Xlib's default handler would end the process. Xlib
// ignores the value returned.
int onXError(Display* display, XErrorEvent* event) {
    char text[256] = {0};
    XGetErrorText(display, event->error_code, text, sizeof(text) - 1);
    Log::error("X error %s (request %d)", text, static_cast<int>(event->request_code));
    return 0;
}

}  // namespace

// Belongs before the process's other Xlib calls, since a display opened before XInitThreads() has
// no locking. The error handler is set for the whole process, not for one display.
void initThreads() {
    XInitThreads();
    XSetErrorHandler(onXError);
}

struct DialogWindow::Impl {
    int wakeFd = -1;
    std::atomic<bool> closeAsked{false};
    Display* display = nullptr;
    Window window = 0;
    Atom deleteAtom = 0;
    // The window is drawn into an image of its own and put on the screen whole
    // (no flicker); on a screen of another depth cairo draws on the window itself.
    cairo_surface_t* surface = nullptr;
    bool imageSurface = false;
    GC gc = nullptr;
    std::vector<cairo_font_face_t*> faces;  // by font id (null where none)
    std::vector<double> sizes;
    WindowSkin layout;
    // In layout order, which is also the drawing order. pressed and dropDown are indexes into this
    // list, and only open() rebuilds it.
    std::vector<std::unique_ptr<Control>> controls;
    DialogEvents* events = nullptr;
    bool dirty = true;
    int pressed = -1;   // the control under a held button
    int dropDown = -1;  // the combo box whose drop-down is open

    // The first control of that name wins. An empty name matches nothing, so unnamed controls
    // cannot be reached from outside.
    Control* find(const std::string& name) {
        for (const auto& c : controls)
            if (!name.empty() && c->layout().name == name) return c.get();
        return nullptr;
    }
    const Control* find(const std::string& name) const { return const_cast<Impl*>(this)->find(name); }

    // Only a combo box opens a drop-down.
    ComboBoxControl& openCombo() const { return static_cast<ComboBoxControl&>(*controls[dropDown]); }

    // Wraps cairo's pixels in an XImage without copying them. The depth of 24 and the 32 bits per
    // pixel hold only for the screen format that open() checks before it sets imageSurface.
    void putImage() {
        const int screen = DefaultScreen(display);
        XImage* image = XCreateImage(display, DefaultVisual(display, screen), 24, ZPixmap, 0,
                                     reinterpret_cast<char*>(cairo_image_surface_get_data(surface)),
                                     static_cast<unsigned>(layout.width), static_cast<unsigned>(layout.height), 32,
                                     cairo_image_surface_get_stride(surface));
        if (!image) return;
        XPutImage(display, window, gc, image, 0, 0, 0, 0, static_cast<unsigned>(layout.width),
                  static_cast<unsigned>(layout.height));
        // XDestroyImage() would free the data as well, but the pixels belong to the surface and
        // are needed for the next redraw.
        image->data = nullptr;  // cairo's pixels
        XDestroyImage(image);
    }

    void redraw() {
        if (!surface) return;
        cairo_t* cr = cairo_create(surface);
        DialogPainter painter(cr, faces, sizes);
        // The group gathers the whole frame aside, and cairo_paint() then lays it down in one
        // step; this matters when the surface is the window itself.
        cairo_push_group(cr);
        painter.fillRect(Rect{0, 0, layout.width, layout.height}, kFace);
        for (size_t i = 0; i < controls.size(); ++i) controls[i]->draw(painter, pressed == static_cast<int>(i));
        // Drawn after all the controls, because the open list lies over those below its box.
        if (dropDown >= 0) openCombo().drawDropDown(painter);
        painter.frameRect(Rect{0, 0, layout.width, layout.height}, kBorder);
        cairo_pop_group_to_source(cr);
        cairo_paint(cr);
        cairo_destroy(cr);
        // Finishes cairo's pending drawing before putImage() reads the pixels directly.
        cairo_surface_flush(surface);
        if (imageSurface) putImage();
        XFlush(display);
        dirty = false;
    }

    // Input -------------------------------------------------------------------------
    int controlAt(int x, int y) const {
        // Searches backwards, so where controls overlap the one drawn last, on top, gets the
        // input.
        for (int i = static_cast<int>(controls.size()) - 1; i >= 0; --i)
            if (controls[i]->layout().rect.contains(x, y)) return i;
        return -1;
    }
    // Events name their control, so an unnamed one reports nothing; events itself may be null.
    void notifyClick(const Control& c) {
        if (events && !c.layout().name.empty()) events->onClick(c.layout().name);
    }
    void notifySelect(const Control& c) {
        if (events && !c.layout().name.empty()) events->onItemSelect(c.layout().name);
    }

    // A press while a drop-down is open closes it, choosing the item under it.
    void buttonPress(int x, int y) {
        if (dropDown >= 0) {
            ComboBoxControl& combo = openCombo();
            const int item = combo.dropItemAt(x, y);
            // Closed before the handler is called, so a handler that changes the items finds no
            // open list. The press is used up here even when it misses the list, and does not
            // reach the control underneath.
            dropDown = -1;
            dirty = true;
            if (item >= 0) {
                // Set before notifySelect(), so the handler already reads the new item through
                // selectedItem(). Choosing the item that was selected before is reported too.
                combo.selected = item;
                notifySelect(combo);
            }
            return;
        }
        const int index = controlAt(x, y);
        if (index < 0) return;
        Control& c = *controls[index];
        if (!c.enabled) return;
        switch (c.press(x, y)) {
            case Control::Press::Held:
                pressed = index;
                dirty = true;
                break;
            case Control::Press::DropDown:
                dropDown = index;
                dirty = true;
                break;
            case Control::Press::Selected:
                dirty = true;
                notifySelect(c);
                break;
            case Control::Press::Ignored: break;
        }
    }

    void buttonRelease(int x, int y) {
        // Only a Held press sets pressed. The release that follows the opening of a drop-down
        // therefore ends here and leaves the list open.
        if (pressed < 0) return;
        const int index = pressed;
        pressed = -1;
        dirty = true;
        Control& c = *controls[index];
        // The control may have been disabled while it was held. X also sends the release to this
        // window when the pointer has left it, so the point can lie outside the control.
        if (!c.enabled || !c.layout().rect.contains(x, y)) return;
        // release() comes first, so that a click handler sees a check box's new state.
        c.release();
        notifyClick(c);
    }

    void wheel(int x, int y, int step) {
        // An open drop-down takes every wheel step, wherever the pointer is, so nothing scrolls
        // beneath it.
        if (dropDown >= 0) {
            openCombo().scrollDropDown(step);
            dirty = true;
            return;
        }
        const int index = controlAt(x, y);
        if (index >= 0 && controls[index]->wheel(step)) dirty = true;
    }

    void handle(XEvent& event) {
        switch (event.type) {
            // Only marks the window: a burst of Expose events leads to one redraw once the queue
            // is empty.
            case Expose: dirty = true; break;
            // Waits for the mapping, since X refuses the focus to a window that is not viewable.
            case MapNotify: XSetInputFocus(display, window, RevertToParent, CurrentTime); break;
            case ClientMessage:
                if (static_cast<Atom>(event.xclient.data.l[0]) == deleteAtom) closeAsked.store(true);
                break;
            case MotionNotify: {
                // Handlers get positions relative to the root window, while the controls below are
                // tested with window coordinates.
                if (events) events->onPointer(event.xmotion.x_root, event.xmotion.y_root, false);
                if (dropDown >= 0 && openCombo().hoverOver(event.xmotion.x, event.xmotion.y)) dirty = true;
                break;
            }
            case ButtonPress:
                // X delivers wheel steps as presses of buttons 4 (up, step -1) and 5 (down, step
                // 1), so onPointer() reports those as presses too.
                if (events) events->onPointer(event.xbutton.x_root, event.xbutton.y_root, true);
                if (event.xbutton.button == Button1) buttonPress(event.xbutton.x, event.xbutton.y);
                else if (event.xbutton.button == Button4) wheel(event.xbutton.x, event.xbutton.y, -1);
                else if (event.xbutton.button == Button5) wheel(event.xbutton.x, event.xbutton.y, 1);
                break;
            case ButtonRelease:
                if (event.xbutton.button == Button1) buttonRelease(event.xbutton.x, event.xbutton.y);
                break;
            default: break;
        }
    }

    // Lifetime ------------------------------------------------------------------------
    bool loadFonts(std::string& error) {
        // The tables are indexed by font id up to the highest one: ids 0 and 3 give four slots, of
        // which 1 and 2 stay null with size 12.
        int last = layout.fonts.empty() ? -1 : layout.fonts.rbegin()->first;
        faces.assign(static_cast<size_t>(last + 1), nullptr);
        sizes.assign(static_cast<size_t>(last + 1), 12.0);
        for (const auto& [id, font] : layout.fonts) {
            faces[id] = loadFontFace(font.file);
            sizes[id] = font.size;
            // Faces loaded before the failing one stay in the table; open() releases them.
            if (!faces[id]) {
                error = "cannot read font " + font.file;
                return false;
            }
        }
        return true;
    }

    void releaseFonts() {
        for (cairo_font_face_t* face : faces)
            if (face) cairo_font_face_destroy(face);
        faces.clear();
    }

    void centre(uintptr_t owner, int& x, int& y) {
        const int screen = DefaultScreen(display);
        int ox = 0, oy = 0, ow = DisplayWidth(display, screen), oh = DisplayHeight(display, screen);
        XWindowAttributes attributes;
        Window child;
        if (owner && XGetWindowAttributes(display, static_cast<Window>(owner), &attributes) &&
            XTranslateCoordinates(display, static_cast<Window>(owner), DefaultRootWindow(display), 0, 0, &ox, &oy,
                                  &child)) {
            ow = attributes.width;
            oh = attributes.height;
        } else {
            // The owner's position may be half filled in when a query fails, so it is reset and
            // the dialog is centred on the screen.
            ox = oy = 0;
        }
        // An owner at x 100, 800 wide, and a dialog 400 wide give 100 + (800 - 400) / 2 = 300.
        x = ox + (ow - layout.width) / 2;
        y = oy + (oh - layout.height) / 2;
    }

    void setHints(uintptr_t owner, int x, int y) {
        XStoreName(display, window, layout.caption.c_str());
        Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
        // The caption is set a second time as UTF-8, which window managers following the EWMH
        // prefer to the older name property.
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(layout.caption.c_str()),
                        static_cast<int>(layout.caption.size()));
        XClassHint classHint;
        std::string name = "LoadCourseWindow";
        classHint.res_name = name.data();
        classHint.res_class = name.data();
        XSetClassHint(display, window, &classHint);
        XSizeHints* size = XAllocSizeHints();
        size->flags = PPosition | PMinSize | PMaxSize;
        size->x = x;
        size->y = y;
        // Equal minimum and maximum sizes keep the window from being resized; the drawing surface
        // is made once, in the layout's size.
        size->min_width = size->max_width = layout.width;
        size->min_height = size->max_height = layout.height;
        XSetWMNormalHints(display, window, size);
        XFree(size);
        if (owner) {
            XSetTransientForHint(display, window, static_cast<Window>(owner));
            // The owner may be kept above other windows; its dialog goes above too.
            Atom above = XInternAtom(display, "_NET_WM_STATE_ABOVE", False);
            // Written directly because the window is not mapped yet; for a mapped window the
            // manager expects a message instead. Data of format 32 is passed as longs, which is
            // what an Atom is.
            XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                            PropModeReplace, reinterpret_cast<unsigned char*>(&above), 1);
        }
        Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(&type), 1);
        // With this protocol registered, the manager's close button arrives as a ClientMessage
        // that handle() recognises by deleteAtom; without it the manager may cut the connection.
        deleteAtom = XInternAtom(display, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(display, window, &deleteAtom, 1);
    }

    // The surface and the GC go before the window and display they depend on. Each handle is
    // cleared once freed, so the destructor can call this again after runLoop() has done so.
    void destroy() {
        if (surface) {
            cairo_surface_destroy(surface);
            surface = nullptr;
        }
        if (gc) {
            XFreeGC(display, gc);
            gc = nullptr;
        }
        releaseFonts();
        if (display) {
            if (window) XDestroyWindow(display, window);
            window = 0;
            XCloseDisplay(display);
            display = nullptr;
        }
    }
};

// Non-blocking, so reading an empty counter returns at once. If eventfd() fails, wakeFd is -1 and
// the loop notices a close() when its poll times out.
DialogWindow::DialogWindow() : impl_(new Impl()) { impl_->wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); }

// The loop must have ended by now, since this frees the display and the descriptor it waits on.
DialogWindow::~DialogWindow() {
    impl_->destroy();
    if (impl_->wakeFd >= 0) ::close(impl_->wakeFd);
}

// Returns false with error set when a font or the display is not available. events is kept as a
// plain pointer, so it must outlive the loop.
bool DialogWindow::open(const WindowSkin& layout, uintptr_t owner, DialogEvents* events, std::string& error) {
    Impl& d = *impl_;
    d.layout = layout;
    d.events = events;
    d.controls.clear();
    for (const SkinControl& cs : layout.controls) d.controls.push_back(Control::make(cs, layout.height));
    // Fonts need no display, so a failure here has only the faces to release.
    if (!d.loadFonts(error)) {
        d.releaseFonts();
        return false;
    }
    d.display = XOpenDisplay(nullptr);
    if (!d.display) {
        error = "no X display";
        d.releaseFonts();
        return false;
    }
    int x = 0, y = 0;
    d.centre(owner, x, y);
    const int screen = DefaultScreen(d.display);
    XSetWindowAttributes attributes;
    attributes.background_pixel = WhitePixel(d.display, screen);
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            StructureNotifyMask | KeyPressMask;
    d.window = XCreateWindow(d.display, DefaultRootWindow(d.display), x, y, static_cast<unsigned>(layout.width),
                             static_cast<unsigned>(layout.height), 0, CopyFromParent, InputOutput, CopyFromParent,
                             CWBackPixel | CWEventMask, &attributes);
    d.setHints(owner, x, y);
    Visual* visual = DefaultVisual(d.display, screen);
    // Pixels can be sent unconverted only if the screen lays them out as cairo's RGB24 does: depth
    // 24, with red, green and blue from the high byte down.
    d.imageSurface = DefaultDepth(d.display, screen) == 24 && visual->red_mask == 0xFF0000 &&
                     visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF;
    if (d.imageSurface) {
        d.surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, layout.width, layout.height);
        d.gc = XCreateGC(d.display, d.window, 0, nullptr);
    } else {
        d.surface = cairo_xlib_surface_create(d.display, d.window, visual, layout.width, layout.height);
    }
    XMapRaised(d.display, d.window);
    // A window manager may place a newly mapped window where it likes, so the position is asked
    // for again.
    XMoveWindow(d.display, d.window, x, y);
    XFlush(d.display);
    d.dirty = true;
    return true;
}

// Returns at once if no window was opened. A close() made before this call still counts: the loop
// ends at its first check and frees the window.
void DialogWindow::runLoop() {
    Impl& d = *impl_;
    if (!d.display) return;
    const int xfd = ConnectionNumber(d.display);
    while (!d.closeAsked.load()) {
        // Events that Xlib has already read into its queue no longer make the socket readable, so
        // the queue is emptied before poll() sleeps.
        while (XPending(d.display) && !d.closeAsked.load()) {
            XEvent event;
            XNextEvent(d.display, &event);
            d.handle(event);
        }
        if (d.closeAsked.load()) break;
        if (d.dirty) d.redraw();
        pollfd fds[2] = {{xfd, POLLIN, 0}, {d.wakeFd, POLLIN, 0}};
        // Without a wake descriptor only the first entry is polled, and the second keeps its
        // initial revents of 0.
        poll(fds, d.wakeFd >= 0 ? 2 : 1, kLoopTimeoutMs);
        if (fds[1].revents & POLLIN) {
            uint64_t count = 0;
            // Reading sets the counter back to 0, however many calls had added to it; the value is
            // not used.
            if (read(d.wakeFd, &count, sizeof count) < 0) count = 0;
        }
    }
    d.destroy();
}

void DialogWindow::close() {
    // The flag is set before the wake-up is written, so the woken loop finds it.
    impl_->closeAsked.store(true);
    const uint64_t one = 1;
    if (impl_->wakeFd >= 0 && write(impl_->wakeFd, &one, sizeof one) < 0) {
        // The counter is full: the loop is awake already.
    }
}

// 0 before open() and again after the loop has ended.
unsigned long DialogWindow::nativeWindow() const { return impl_->window; }

bool DialogWindow::hasControl(const std::string& name) const { return impl_->find(name) != nullptr; }

// An unknown name gives an empty text, just as an empty control does; hasControl() tells the two
// apart.
std::string DialogWindow::text(const std::string& name) const {
    const Control* c = impl_->find(name);
    return c ? c->text : std::string();
}

void DialogWindow::setText(const std::string& name, const std::string& text) {
    if (Control* c = impl_->find(name)) {
        c->text = text;
        // Does not wake the loop; the change is drawn on a later pass, or in the same pass when an
        // event handler makes it.
        impl_->dirty = true;
    }
}

void DialogWindow::setEnabled(const std::string& name, bool enabled) {
    if (Control* c = impl_->find(name)) {
        c->enabled = enabled;
        impl_->dirty = true;
    }
}

bool DialogWindow::isEnabled(const std::string& name) const {
    const Control* c = impl_->find(name);
    return c && c->enabled;
}

void DialogWindow::removeAllItems(const std::string& name) {
    Control* c = impl_->find(name);
    if (!c) return;
    c->clearItems();
    // An open list would have no items left, so it closes with them.
    if (impl_->dropDown >= 0 && impl_->controls[impl_->dropDown].get() == c) impl_->dropDown = -1;
    impl_->dirty = true;
}

// The selection stays as it was. Each string is one cell of the row; a combo box shows only the
// first.
void DialogWindow::addItem(const std::string& name, const std::vector<std::string>& cells) {
    if (Control* c = impl_->find(name)) {
        c->items.push_back(cells);
        impl_->dirty = true;
    }
}

int DialogWindow::itemCount(const std::string& name) const {
    const Control* c = impl_->find(name);
    return c ? static_cast<int>(c->items.size()) : 0;
}

int DialogWindow::selectedItem(const std::string& name) const {
    const Control* c = impl_->find(name);
    return c ? c->selected : -1;
}

// Reports no onItemSelect(); only the user's own choices do. The base class turns an index out of
// range into -1.
void DialogWindow::selectItem(const std::string& name, int index) {
    Control* c = impl_->find(name);
    if (!c) return;
    c->select(index);
    impl_->dirty = true;
}

bool DialogWindow::isChecked(const std::string& name) const {
    const Control* c = impl_->find(name);
    return c && c->checked;
}

// Sets the mark without reporting a click. The control's kind is not checked, since every control
// carries the flag.
void DialogWindow::setChecked(const std::string& name, bool checked) {
    if (Control* c = impl_->find(name)) {
        c->checked = checked;
        impl_->dirty = true;
    }
}

}  // namespace xwin
