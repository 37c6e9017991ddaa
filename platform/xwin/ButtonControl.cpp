/*
 * Draws a push button and answers a press with Held, so its window waits for the release before it
 * reports a click.
 */
#include "platform/xwin/ButtonControl.h"

#include "platform/xwin/DialogPainter.h"

namespace xwin {

Control::Press ButtonControl::press(int, int) { return Press::Held; }

void ButtonControl::draw(DialogPainter& painter, bool pressed) const {
    const Rect& r = layout().rect;
    painter.fillRect(r, pressed ? kButtonPressed : kButton);
    painter.frameRect(r, kBorder);
    painter.drawText(text, layout().font, r, r.x, textColour(), true);
}

}  // namespace xwin
