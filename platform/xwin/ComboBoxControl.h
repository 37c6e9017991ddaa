#pragma once
// A combo box: the selected item's text and an arrow; a press opens its
// drop-down below it, whose items are as tall as the box (dropDownItemRect)
// and as many as the window's height leaves room for. While the drop-down is
// open its window hands it the pointer and the wheel.
#include "platform/xwin/Control.h"

namespace xwin {

class ComboBoxControl : public Control {
public:
    ComboBoxControl(const SkinControl& layout, int windowHeight) : Control(layout), windowHeight_(windowHeight) {}
    // Opens the drop-down, with the selected item in view; an empty box does not open.
    Press press(int x, int y) override;
    void draw(DialogPainter& painter, bool pressed) const override;

    // The open drop-down's item at a window point, -1 where none is.
    int dropItemAt(int x, int y) const;
    // The pointer moved to a window point; true when another item is lit.
    bool hoverOver(int x, int y);
    void scrollDropDown(int step);
    void drawDropDown(DialogPainter& painter) const;

private:
    int visibleDropItems() const;
    int windowHeight_;
    int dropFirst_ = 0;  // the first item shown
    int hoverItem_ = -1;
};

}  // namespace xwin
