#pragma once
// A check box with its text: a press let go over it turns the mark over and
// reports it clicked.
#include "platform/xwin/Control.h"

namespace xwin {

class CheckBoxControl : public Control {
public:
    explicit CheckBoxControl(const SkinControl& layout) : Control(layout) {}
    Press press(int x, int y) override;
    void release() override;
    void draw(DialogPainter& painter, bool pressed) const override;
};

}  // namespace xwin
