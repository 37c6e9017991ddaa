/*
 * Draws the label's current text from the left edge of its rectangle, pressed or not.
 */
#include "platform/xwin/LabelControl.h"

#include "platform/xwin/DialogPainter.h"

namespace xwin {

void LabelControl::draw(DialogPainter& painter, bool) const {
    const Rect& r = layout().rect;
    painter.drawText(text, layout().font, r, r.x, textColour());
}

}  // namespace xwin
