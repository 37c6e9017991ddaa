#pragma once
// A push button: drawn pressed while a press is held on it, reported clicked
// when the press is let go over it.
#include "platform/xwin/Control.h"

namespace xwin {

class ButtonControl : public Control {
public:
    explicit ButtonControl(const SkinControl& layout) : Control(layout) {}
    Press press(int x, int y) override;
    void draw(DialogPainter& painter, bool pressed) const override;
};

}  // namespace xwin
