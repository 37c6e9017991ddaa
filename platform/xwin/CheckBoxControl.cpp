/*
 * Draws a check box with its text and turns the mark over in release() rather than press(), so a
 * press that is dragged off before letting go changes nothing.
 */
#include "platform/xwin/CheckBoxControl.h"

#include "platform/xwin/DialogPainter.h"

namespace xwin {

namespace {
constexpr int kCheckBoxSize = 14;
}  // namespace

Control::Press CheckBoxControl::press(int, int) { return Press::Held; }

void CheckBoxControl::release() { checked = !checked; }

void CheckBoxControl::draw(DialogPainter& painter, bool) const {
    const Rect& r = layout().rect;
    const Colour& colour = textColour();
    // Centres the mark's box in the control's height: with r.h 20 it starts (20 - 14) / 2 = 3
    // pixels down.
    const Rect box{r.x, r.y + (r.h - kCheckBoxSize) / 2, kCheckBoxSize, kCheckBoxSize};
    painter.fillRect(box, kField);
    painter.frameRect(box, kBorder);
    if (checked) {
        cairo_t* cr = painter.cairo();
        painter.setColour(colour);
        cairo_set_line_width(cr, 2.0);
        cairo_move_to(cr, box.x + 3, box.y + 7);
        cairo_line_to(cr, box.x + 6, box.y + 10);
        cairo_line_to(cr, box.x + 11, box.y + 3);
        cairo_stroke(cr);
    }
    painter.drawText(text, layout().font, r, r.x + kCheckBoxSize + 6, colour);
}

}  // namespace xwin
