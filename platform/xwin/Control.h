#pragma once
// One control of a dialog window. The state the window's callers set and read
// by the control's name (text, enabled, checked, items, selection) is every
// control's, whatever its kind; a class of each kind draws the control and
// takes its input.
#include <memory>
#include <string>
#include <vector>

#include "platform/xwin/WindowSkin.h"

namespace xwin {

class DialogPainter;
struct Colour;

class Control {
public:
    // A control of the layout's kind; windowHeight bounds what a control may
    // open below itself.
    static std::unique_ptr<Control> make(const SkinControl& layout, int windowHeight);
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const SkinControl& layout() const { return layout_; }

    // What a press of button 1 on the control, enabled, asks of its window.
    enum class Press {
        Ignored,
        Held,      // pressed until the button is let go (release follows)
        Selected,  // an item was selected
        DropDown   // the control's drop-down opened (combo boxes)
    };
    virtual Press press(int x, int y);
    // A held press let go over the control, which is then reported clicked.
    virtual void release() {}
    // Wheel steps over the control (negative: up); true when it scrolled.
    virtual bool wheel(int step);
    // pressed: a press held on this control.
    virtual void draw(DialogPainter& painter, bool pressed) const = 0;

    // The item selected (-1, or an index out of range: none).
    virtual void select(int index);
    void clearItems();

    std::string text;
    bool enabled = true;
    bool checked = false;
    int selected = -1;
    int firstShown = 0;  // lists: the first row shown
    std::vector<std::vector<std::string>> items;

protected:
    explicit Control(const SkinControl& layout) : text(layout.text), layout_(layout) {}
    const Colour& textColour() const;

private:
    SkinControl layout_;
};

}  // namespace xwin
