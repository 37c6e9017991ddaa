#pragma once
// A line of text; it takes no input.
#include "platform/xwin/Control.h"

namespace xwin {

class LabelControl : public Control {
public:
    explicit LabelControl(const SkinControl& layout) : Control(layout) {}
    void draw(DialogPainter& painter, bool pressed) const override;
};

}  // namespace xwin
