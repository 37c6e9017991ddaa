/*
 * Draws a combo box and keeps the scroll and hover state of its drop-down. press() sets that state
 * up, and the window then passes pointer positions and wheel steps on. Drawing and hit testing
 * walk the same rows, visibleDropItems() of them from dropFirst_, so the item lit is the one under
 * the pointer.
 */
#include "platform/xwin/ComboBoxControl.h"

#include <algorithm>

#include "platform/xwin/DialogPainter.h"

namespace xwin {

int ComboBoxControl::visibleDropItems() const {
    const Rect& r = layout().rect;
    // Counts the whole rows below the box: a box at y 200, 20 high, in a window 300 high leaves 80
    // / 20 = 4. One row is kept even where none fits.
    const int room = (windowHeight_ - (r.y + r.h)) / std::max(1, r.h);
    return std::max(1, std::min(static_cast<int>(items.size()), room));
}

Control::Press ComboBoxControl::press(int, int) {
    if (items.empty()) return Press::Ignored;
    // The selected item comes first, but not past the last full page: of 10 items with 4 shown,
    // item 8 gives 6, and no selection (-1) gives 0.
    dropFirst_ = std::max(0, std::min(selected, static_cast<int>(items.size()) - visibleDropItems()));
    hoverItem_ = -1;
    return Press::DropDown;
}

void ComboBoxControl::draw(DialogPainter& painter, bool) const {
    const Rect& r = layout().rect;
    const Colour& colour = textColour();
    painter.fillRect(r, kField);
    painter.frameRect(r, kBorder);
    if (selected >= 0 && selected < static_cast<int>(items.size()) && !items[selected].empty())
        painter.drawText(items[selected][0], layout().font, Rect{r.x, r.y, r.w - r.h, r.h}, r.x + 4, colour);
    cairo_t* cr = painter.cairo();
    painter.setColour(colour);
    const double ax = r.x + r.w - r.h / 2.0, ay = r.y + r.h / 2.0;
    cairo_move_to(cr, ax - 4, ay - 2);
    cairo_line_to(cr, ax + 4, ay - 2);
    cairo_line_to(cr, ax, ay + 3);
    cairo_close_path(cr);
    cairo_fill(cr);
}

int ComboBoxControl::dropItemAt(int x, int y) const {
    const int shown = visibleDropItems();
    for (int i = dropFirst_; i < static_cast<int>(items.size()) && i < dropFirst_ + shown; ++i)
        if (dropDownItemRect(layout(), i, dropFirst_).contains(x, y)) return i;
    return -1;
}

bool ComboBoxControl::hoverOver(int x, int y) {
    const int item = dropItemAt(x, y);
    if (item == hoverItem_) return false;
    hoverItem_ = item;
    return true;
}

void ComboBoxControl::scrollDropDown(int step) {
    const int most = std::max(0, static_cast<int>(items.size()) - visibleDropItems());
    dropFirst_ = std::max(0, std::min(most, dropFirst_ + step));
}

void ComboBoxControl::drawDropDown(DialogPainter& painter) const {
    const int shown = visibleDropItems();
    for (int i = dropFirst_; i < static_cast<int>(items.size()) && i < dropFirst_ + shown; ++i) {
        const Rect ir = dropDownItemRect(layout(), i, dropFirst_);
        // Until the pointer is over an item, the selected one is lit.
        const bool lit = i == hoverItem_ || (hoverItem_ < 0 && i == selected);
        painter.fillRect(ir, lit ? kSelection : kField);
        if (!items[i].empty())
            painter.drawText(items[i][0], layout().font, ir, ir.x + 4, lit ? kSelectedText : kText);
    }
    const Rect& r = layout().rect;
    const Rect all{r.x, r.y + r.h, r.w, r.h * shown};
    painter.frameRect(all, kBorder);
}

}  // namespace xwin
