#pragma once
// A list of rows of cells under an optional header row: a press selects the
// row under it, the wheel scrolls it, and a row selected by the program is
// scrolled into view.
#include <vector>

#include "platform/xwin/Control.h"

namespace xwin {

class ListControl : public Control {
public:
    explicit ListControl(const SkinControl& layout) : Control(layout) {}
    Press press(int x, int y) override;
    bool wheel(int step) override;
    void draw(DialogPainter& painter, bool pressed) const override;
    void select(int index) override;

private:
    int visibleRows() const;
    // The left edge of each column.
    std::vector<int> columnStarts() const;
};

}  // namespace xwin
