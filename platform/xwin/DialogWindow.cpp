#include "platform/xwin/DialogWindow.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include "common/Log.h"
#include "platform/xwin/Fonts.h"
#include "platform/xwin/TextFit.h"

namespace xwin {

namespace {

// The loop wakes at least this often, so a lost wake-up costs no more.
constexpr int kLoopTimeoutMs = 250;
constexpr int kCheckBoxSize = 14;

int onXError(Display* display, XErrorEvent* event) {
    char text[256] = {0};
    XGetErrorText(display, event->error_code, text, sizeof(text) - 1);
    Log::error("X error %s (request %d)", text, static_cast<int>(event->request_code));
    return 0;
}

struct Colour {
    double r, g, b;
};
const Colour kFace{0.93, 0.93, 0.93};
const Colour kField{1.0, 1.0, 1.0};
const Colour kBorder{0.55, 0.55, 0.55};
const Colour kText{0.05, 0.05, 0.05};
const Colour kDisabledText{0.6, 0.6, 0.6};
const Colour kSelection{0.2, 0.42, 0.78};
const Colour kSelectedText{1.0, 1.0, 1.0};
const Colour kButton{0.84, 0.84, 0.84};
const Colour kButtonPressed{0.7, 0.7, 0.72};
const Colour kHeader{0.86, 0.86, 0.86};

void setColour(cairo_t* cr, const Colour& c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

void fillRect(cairo_t* cr, const Rect& r, const Colour& c) {
    setColour(cr, c);
    cairo_rectangle(cr, r.x, r.y, r.w, r.h);
    cairo_fill(cr);
}

void frameRect(cairo_t* cr, const Rect& r, const Colour& c) {
    setColour(cr, c);
    cairo_set_line_width(cr, 1.0);
    cairo_rectangle(cr, r.x + 0.5, r.y + 0.5, r.w - 1, r.h - 1);
    cairo_stroke(cr);
}

}  // namespace

void initThreads() {
    XInitThreads();
    XSetErrorHandler(onXError);
}

// One control of the window and its state.
struct Control {
    SkinControl layout;
    std::string text;
    bool enabled = true;
    bool checked = false;
    int selected = -1;
    int firstShown = 0;  // lists: the first row shown
    std::vector<std::vector<std::string>> items;
};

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
    std::vector<Control> controls;
    DialogEvents* events = nullptr;
    bool dirty = true;
    int pressed = -1;        // the button or check box under a held button
    int dropDown = -1;       // the combo box whose drop-down is open
    int dropFirst = 0;       // its first item shown
    int hoverItem = -1;

    Control* find(const std::string& name) {
        for (Control& c : controls)
            if (!name.empty() && c.layout.name == name) return &c;
        return nullptr;
    }
    const Control* find(const std::string& name) const { return const_cast<Impl*>(this)->find(name); }

    // Text ------------------------------------------------------------------------
    void useFont(cairo_t* cr, int font) {
        cairo_font_face_t* face = font >= 0 && font < static_cast<int>(faces.size()) ? faces[font] : nullptr;
        if (!face) return;
        cairo_set_font_face(cr, face);
        cairo_set_font_size(cr, sizes[font]);
    }
    // Draws the text from x, centred in the height of r, clipped to r; a text
    // wider than its room ends in an ellipsis where it is cut.
    void drawText(cairo_t* cr, const std::string& text, int font, const Rect& r, double x, const Colour& c,
                  bool centred = false, double raise = 0.0) {
        if (text.empty()) return;
        cairo_save(cr);
        cairo_rectangle(cr, r.x, r.y, r.w, r.h);
        cairo_clip(cr);
        useFont(cr, font);
        cairo_font_extents_t fe;
        cairo_font_extents(cr, &fe);
        auto advance = [cr](const std::string& t) {
            cairo_text_extents_t te;
            cairo_text_extents(cr, t.c_str(), &te);
            return te.x_advance;
        };
        const std::string shown = fitText(text, centred ? r.w : r.x + r.w - x, advance);
        if (centred) x = r.x + (r.w - advance(shown)) / 2.0;
        const double baseline = r.y + (r.h - (fe.ascent + fe.descent)) / 2.0 + fe.ascent + raise;
        setColour(cr, c);
        cairo_move_to(cr, x, baseline);
        cairo_show_text(cr, shown.c_str());
        cairo_restore(cr);
    }

    // Drawing -------------------------------------------------------------------------
    int visibleRows(const Control& list) const {
        const int header = list.layout.headers.empty() ? 0 : kListRowHeight;
        return std::max(1, (list.layout.rect.h - 2 - header) / kListRowHeight);
    }
    int visibleDropItems(const Control& combo) const {
        const int room = (layout.height - (combo.layout.rect.y + combo.layout.rect.h)) / std::max(1, combo.layout.rect.h);
        return std::max(1, std::min(static_cast<int>(combo.items.size()), room));
    }
    std::vector<int> columnStarts(const Control& list) const {
        std::vector<int> starts;
        int x = list.layout.rect.x + 1;
        const size_t n = std::max(list.layout.columns.size(), list.layout.headers.size());
        for (size_t i = 0; i < std::max<size_t>(n, 1); ++i) {
            starts.push_back(x);
            x += i < list.layout.columns.size() ? list.layout.columns[i] : 100;
        }
        return starts;
    }

    void drawControl(cairo_t* cr, const Control& c, int index) {
        const Rect& r = c.layout.rect;
        const Colour& text = c.enabled ? kText : kDisabledText;
        switch (c.layout.kind) {
            case ControlKind::Label: drawText(cr, c.text, c.layout.font, r, r.x, text); break;
            case ControlKind::Button:
                fillRect(cr, r, pressed == index ? kButtonPressed : kButton);
                frameRect(cr, r, kBorder);
                drawText(cr, c.text, c.layout.font, r, r.x, text, true);
                break;
            case ControlKind::CheckBox: {
                const Rect box{r.x, r.y + (r.h - kCheckBoxSize) / 2, kCheckBoxSize, kCheckBoxSize};
                fillRect(cr, box, kField);
                frameRect(cr, box, kBorder);
                if (c.checked) {
                    setColour(cr, text);
                    cairo_set_line_width(cr, 2.0);
                    cairo_move_to(cr, box.x + 3, box.y + 7);
                    cairo_line_to(cr, box.x + 6, box.y + 10);
                    cairo_line_to(cr, box.x + 11, box.y + 3);
                    cairo_stroke(cr);
                }
                drawText(cr, c.text, c.layout.font, r, r.x + kCheckBoxSize + 6, text);
                break;
            }
            case ControlKind::ComboBox: {
                fillRect(cr, r, kField);
                frameRect(cr, r, kBorder);
                if (c.selected >= 0 && c.selected < static_cast<int>(c.items.size()) && !c.items[c.selected].empty())
                    drawText(cr, c.items[c.selected][0], c.layout.font, Rect{r.x, r.y, r.w - r.h, r.h}, r.x + 4, text);
                setColour(cr, text);
                const double ax = r.x + r.w - r.h / 2.0, ay = r.y + r.h / 2.0;
                cairo_move_to(cr, ax - 4, ay - 2);
                cairo_line_to(cr, ax + 4, ay - 2);
                cairo_line_to(cr, ax, ay + 3);
                cairo_close_path(cr);
                cairo_fill(cr);
                break;
            }
            case ControlKind::List: drawList(cr, c); break;
        }
    }

    void drawList(cairo_t* cr, const Control& c) {
        const Rect& r = c.layout.rect;
        fillRect(cr, r, kField);
        const std::vector<int> starts = columnStarts(c);
        if (!c.layout.headers.empty()) {
            const Rect header{r.x + 1, r.y + 1, r.w - 2, kListRowHeight};
            fillRect(cr, header, kHeader);
            for (size_t i = 0; i < c.layout.headers.size() && i < starts.size(); ++i) {
                const int end = i + 1 < starts.size() ? starts[i + 1] : r.x + r.w - 1;
                drawText(cr, c.layout.headers[i], c.layout.font, Rect{starts[i], header.y, end - starts[i], header.h},
                         starts[i] + 2, kText);
            }
        }
        const int shown = visibleRows(c);
        for (int row = c.firstShown; row < static_cast<int>(c.items.size()) && row < c.firstShown + shown; ++row) {
            const Rect rr = listRowRect(c.layout, row, c.firstShown);
            const bool selected = row == c.selected;
            if (selected) fillRect(cr, rr, kSelection);
            const std::vector<std::string>& cells = c.items[row];
            for (size_t i = 0; i < cells.size() && i < starts.size(); ++i) {
                const int end = i + 1 < starts.size() ? starts[i + 1] : r.x + r.w - 1;
                // Cells keep a padding of 2 on the left and sit 2 pixels high.
                drawText(cr, cells[i], c.layout.font, Rect{starts[i], rr.y, end - starts[i], rr.h}, starts[i] + 2,
                         selected ? kSelectedText : (c.enabled ? kText : kDisabledText), false, -2.0);
            }
        }
        frameRect(cr, r, kBorder);
    }

    void drawDropDown(cairo_t* cr) {
        if (dropDown < 0) return;
        const Control& c = controls[dropDown];
        const int shown = visibleDropItems(c);
        for (int i = dropFirst; i < static_cast<int>(c.items.size()) && i < dropFirst + shown; ++i) {
            const Rect ir = dropDownItemRect(c.layout, i, dropFirst);
            const bool lit = i == hoverItem || (hoverItem < 0 && i == c.selected);
            fillRect(cr, ir, lit ? kSelection : kField);
            if (!c.items[i].empty())
                drawText(cr, c.items[i][0], c.layout.font, ir, ir.x + 4, lit ? kSelectedText : kText);
        }
        const Rect all{c.layout.rect.x, c.layout.rect.y + c.layout.rect.h, c.layout.rect.w, c.layout.rect.h * shown};
        frameRect(cr, all, kBorder);
    }

    void putImage() {
        const int screen = DefaultScreen(display);
        XImage* image = XCreateImage(display, DefaultVisual(display, screen), 24, ZPixmap, 0,
                                     reinterpret_cast<char*>(cairo_image_surface_get_data(surface)),
                                     static_cast<unsigned>(layout.width), static_cast<unsigned>(layout.height), 32,
                                     cairo_image_surface_get_stride(surface));
        if (!image) return;
        XPutImage(display, window, gc, image, 0, 0, 0, 0, static_cast<unsigned>(layout.width),
                  static_cast<unsigned>(layout.height));
        image->data = nullptr;  // cairo's pixels
        XDestroyImage(image);
    }

    void redraw() {
        if (!surface) return;
        cairo_t* cr = cairo_create(surface);
        cairo_push_group(cr);
        fillRect(cr, Rect{0, 0, layout.width, layout.height}, kFace);
        for (size_t i = 0; i < controls.size(); ++i) drawControl(cr, controls[i], static_cast<int>(i));
        drawDropDown(cr);
        frameRect(cr, Rect{0, 0, layout.width, layout.height}, kBorder);
        cairo_pop_group_to_source(cr);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        if (imageSurface) putImage();
        XFlush(display);
        dirty = false;
    }

    // Input -------------------------------------------------------------------------
    int controlAt(int x, int y) const {
        for (int i = static_cast<int>(controls.size()) - 1; i >= 0; --i)
            if (controls[i].layout.rect.contains(x, y)) return i;
        return -1;
    }
    int dropItemAt(int x, int y) const {
        if (dropDown < 0) return -1;
        const Control& c = controls[dropDown];
        const int shown = visibleDropItems(c);
        for (int i = dropFirst; i < static_cast<int>(c.items.size()) && i < dropFirst + shown; ++i)
            if (dropDownItemRect(c.layout, i, dropFirst).contains(x, y)) return i;
        return -1;
    }
    void notifyClick(const Control& c) {
        if (events && !c.layout.name.empty()) events->onClick(c.layout.name);
    }
    void notifySelect(const Control& c) {
        if (events && !c.layout.name.empty()) events->onItemSelect(c.layout.name);
    }

    void buttonPress(int x, int y) {
        if (dropDown >= 0) {
            const int item = dropItemAt(x, y);
            Control& combo = controls[dropDown];
            dropDown = -1;
            hoverItem = -1;
            dirty = true;
            if (item >= 0) {
                combo.selected = item;
                notifySelect(combo);
            }
            return;
        }
        const int index = controlAt(x, y);
        if (index < 0) return;
        Control& c = controls[index];
        if (!c.enabled) return;
        switch (c.layout.kind) {
            case ControlKind::Button:
            case ControlKind::CheckBox:
                pressed = index;
                dirty = true;
                break;
            case ControlKind::ComboBox:
                if (c.items.empty()) return;
                dropDown = index;
                dropFirst = std::max(0, std::min(c.selected, static_cast<int>(c.items.size()) - visibleDropItems(c)));
                hoverItem = -1;
                dirty = true;
                break;
            case ControlKind::List: {
                for (int row = c.firstShown; row < static_cast<int>(c.items.size()); ++row) {
                    if (!listRowRect(c.layout, row, c.firstShown).contains(x, y)) continue;
                    if (row >= c.firstShown + visibleRows(c)) break;
                    c.selected = row;
                    dirty = true;
                    notifySelect(c);
                    break;
                }
                break;
            }
            case ControlKind::Label: break;
        }
    }

    void buttonRelease(int x, int y) {
        if (pressed < 0) return;
        const int index = pressed;
        pressed = -1;
        dirty = true;
        Control& c = controls[index];
        if (!c.enabled || !c.layout.rect.contains(x, y)) return;
        if (c.layout.kind == ControlKind::CheckBox) c.checked = !c.checked;
        notifyClick(c);
    }

    void wheel(int x, int y, int step) {
        if (dropDown >= 0) {
            const Control& c = controls[dropDown];
            const int most = std::max(0, static_cast<int>(c.items.size()) - visibleDropItems(c));
            dropFirst = std::max(0, std::min(most, dropFirst + step));
            dirty = true;
            return;
        }
        const int index = controlAt(x, y);
        if (index < 0 || controls[index].layout.kind != ControlKind::List) return;
        Control& c = controls[index];
        const int most = std::max(0, static_cast<int>(c.items.size()) - visibleRows(c));
        c.firstShown = std::max(0, std::min(most, c.firstShown + step));
        dirty = true;
    }

    void handle(XEvent& event) {
        switch (event.type) {
            case Expose: dirty = true; break;
            case MapNotify: XSetInputFocus(display, window, RevertToParent, CurrentTime); break;
            case ClientMessage:
                if (static_cast<Atom>(event.xclient.data.l[0]) == deleteAtom) closeAsked.store(true);
                break;
            case MotionNotify: {
                if (events) events->onPointer(event.xmotion.x_root, event.xmotion.y_root, false);
                const int item = dropItemAt(event.xmotion.x, event.xmotion.y);
                if (item != hoverItem) {
                    hoverItem = item;
                    dirty = true;
                }
                break;
            }
            case ButtonPress:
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
        int last = layout.fonts.empty() ? -1 : layout.fonts.rbegin()->first;
        faces.assign(static_cast<size_t>(last + 1), nullptr);
        sizes.assign(static_cast<size_t>(last + 1), 12.0);
        for (const auto& [id, font] : layout.fonts) {
            faces[id] = loadFontFace(font.file);
            sizes[id] = font.size;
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
            ox = oy = 0;
        }
        x = ox + (ow - layout.width) / 2;
        y = oy + (oh - layout.height) / 2;
    }

    void setHints(uintptr_t owner, int x, int y) {
        XStoreName(display, window, layout.caption.c_str());
        Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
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
        size->min_width = size->max_width = layout.width;
        size->min_height = size->max_height = layout.height;
        XSetWMNormalHints(display, window, size);
        XFree(size);
        if (owner) {
            XSetTransientForHint(display, window, static_cast<Window>(owner));
            // The owner may be kept above other windows; its dialog goes above too.
            Atom above = XInternAtom(display, "_NET_WM_STATE_ABOVE", False);
            XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                            PropModeReplace, reinterpret_cast<unsigned char*>(&above), 1);
        }
        Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(&type), 1);
        deleteAtom = XInternAtom(display, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(display, window, &deleteAtom, 1);
    }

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

DialogWindow::DialogWindow() : impl_(new Impl()) { impl_->wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); }

DialogWindow::~DialogWindow() {
    impl_->destroy();
    if (impl_->wakeFd >= 0) ::close(impl_->wakeFd);
}

bool DialogWindow::open(const WindowSkin& layout, uintptr_t owner, DialogEvents* events, std::string& error) {
    Impl& d = *impl_;
    d.layout = layout;
    d.events = events;
    d.controls.clear();
    for (const SkinControl& cs : layout.controls) {
        Control c;
        c.layout = cs;
        c.text = cs.text;
        d.controls.push_back(c);
    }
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
    d.imageSurface = DefaultDepth(d.display, screen) == 24 && visual->red_mask == 0xFF0000 &&
                     visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF;
    if (d.imageSurface) {
        d.surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, layout.width, layout.height);
        d.gc = XCreateGC(d.display, d.window, 0, nullptr);
    } else {
        d.surface = cairo_xlib_surface_create(d.display, d.window, visual, layout.width, layout.height);
    }
    XMapRaised(d.display, d.window);
    XMoveWindow(d.display, d.window, x, y);
    XFlush(d.display);
    d.dirty = true;
    return true;
}

void DialogWindow::runLoop() {
    Impl& d = *impl_;
    if (!d.display) return;
    const int xfd = ConnectionNumber(d.display);
    while (!d.closeAsked.load()) {
        while (XPending(d.display) && !d.closeAsked.load()) {
            XEvent event;
            XNextEvent(d.display, &event);
            d.handle(event);
        }
        if (d.closeAsked.load()) break;
        if (d.dirty) d.redraw();
        pollfd fds[2] = {{xfd, POLLIN, 0}, {d.wakeFd, POLLIN, 0}};
        poll(fds, d.wakeFd >= 0 ? 2 : 1, kLoopTimeoutMs);
        if (fds[1].revents & POLLIN) {
            uint64_t count = 0;
            if (read(d.wakeFd, &count, sizeof count) < 0) count = 0;
        }
    }
    d.destroy();
}

void DialogWindow::close() {
    impl_->closeAsked.store(true);
    const uint64_t one = 1;
    if (impl_->wakeFd >= 0 && write(impl_->wakeFd, &one, sizeof one) < 0) {
        // The counter is full: the loop is awake already.
    }
}

unsigned long DialogWindow::nativeWindow() const { return impl_->window; }

bool DialogWindow::hasControl(const std::string& name) const { return impl_->find(name) != nullptr; }

std::string DialogWindow::text(const std::string& name) const {
    const Control* c = impl_->find(name);
    return c ? c->text : std::string();
}

void DialogWindow::setText(const std::string& name, const std::string& text) {
    if (Control* c = impl_->find(name)) {
        c->text = text;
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
    c->items.clear();
    c->selected = -1;
    c->firstShown = 0;
    const int index = static_cast<int>(c - impl_->controls.data());
    if (impl_->dropDown == index) impl_->dropDown = -1;
    impl_->dirty = true;
}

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

void DialogWindow::selectItem(const std::string& name, int index) {
    Control* c = impl_->find(name);
    if (!c) return;
    c->selected = (index >= 0 && index < static_cast<int>(c->items.size())) ? index : -1;
    if (c->layout.kind == ControlKind::List && c->selected >= 0) {
        const int shown = impl_->visibleRows(*c);
        if (c->selected < c->firstShown) c->firstShown = c->selected;
        if (c->selected >= c->firstShown + shown) c->firstShown = c->selected - shown + 1;
    }
    impl_->dirty = true;
}

bool DialogWindow::isChecked(const std::string& name) const {
    const Control* c = impl_->find(name);
    return c && c->checked;
}

void DialogWindow::setChecked(const std::string& name, bool checked) {
    if (Control* c = impl_->find(name)) {
        c->checked = checked;
        impl_->dirty = true;
    }
}

}  // namespace xwin
