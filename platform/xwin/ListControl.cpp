/*
 * Lays out, scrolls and draws the rows of a list. Drawing and hit testing both take row rectangles
 * from listRowRect and the row count from visibleRows, so a press lands on the row that is seen
 * there. The shared state is firstShown, the index of the top row, which the wheel and program
 * selection move, and selected, which draw highlights.
 */
#include "platform/xwin/ListControl.h"

#include <algorithm>

#include "platform/xwin/DialogPainter.h"

namespace xwin {

int ListControl::visibleRows() const {
    // The 2 is the border, one pixel above and below. A list 100 high with headers shows (100 - 2
    // - 16) / 16 = 5 rows; a very low one still counts 1.
    const int header = layout().headers.empty() ? 0 : kListRowHeight;
    return std::max(1, (layout().rect.h - 2 - header) / kListRowHeight);
}

std::vector<int> ListControl::columnStarts() const {
    std::vector<int> starts;
    int x = layout().rect.x + 1;
    // A header without a width of its own gets 100, and a list with neither widths nor headers
    // still has one column. At x = 10, widths 160 and 280 start at 11 and 171.
    const size_t n = std::max(layout().columns.size(), layout().headers.size());
    for (size_t i = 0; i < std::max<size_t>(n, 1); ++i) {
        starts.push_back(x);
        x += i < layout().columns.size() ? layout().columns[i] : 100;
    }
    return starts;
}

Control::Press ListControl::press(int x, int y) {
    for (int row = firstShown; row < static_cast<int>(items.size()); ++row) {
        if (!listRowRect(layout(), row, firstShown).contains(x, y)) continue;
        // A row cut off by the bottom edge is not drawn, so a press on its rectangle is ignored.
        if (row >= firstShown + visibleRows()) break;
        selected = row;
        return Press::Selected;
    }
    return Press::Ignored;
}

bool ListControl::wheel(int step) {
    // The last top row that still fills the list: 20 items with 5 visible stop at 15.
    const int most = std::max(0, static_cast<int>(items.size()) - visibleRows());
    firstShown = std::max(0, std::min(most, firstShown + step));
    return true;
}

void ListControl::select(int index) {
    Control::select(index);
    if (selected < 0) return;
    const int shown = visibleRows();
    if (selected < firstShown) firstShown = selected;
    // Scrolls just far enough to make the row the bottom one: row 9 with 5 visible gives a top row
    // of 5.
    if (selected >= firstShown + shown) firstShown = selected - shown + 1;
}

void ListControl::draw(DialogPainter& painter, bool) const {
    const Rect& r = layout().rect;
    painter.fillRect(r, kField);
    const std::vector<int> starts = columnStarts();
    const std::vector<std::string>& headers = layout().headers;
    if (!headers.empty()) {
        const Rect header{r.x + 1, r.y + 1, r.w - 2, kListRowHeight};
        painter.fillRect(header, kHeader);
        for (size_t i = 0; i < headers.size() && i < starts.size(); ++i) {
            const int end = i + 1 < starts.size() ? starts[i + 1] : r.x + r.w - 1;
            painter.drawText(headers[i], layout().font, Rect{starts[i], header.y, end - starts[i], header.h},
                             starts[i] + 2, kText);
        }
    }
    const int shown = visibleRows();
    for (int row = firstShown; row < static_cast<int>(items.size()) && row < firstShown + shown; ++row) {
        const Rect rr = listRowRect(layout(), row, firstShown);
        const bool chosen = row == selected;
        if (chosen) painter.fillRect(rr, kSelection);
        const std::vector<std::string>& cells = items[row];
        for (size_t i = 0; i < cells.size() && i < starts.size(); ++i) {
            const int end = i + 1 < starts.size() ? starts[i + 1] : r.x + r.w - 1;
            // Cells keep a padding of 2 on the left and sit 2 pixels high.
            painter.drawText(cells[i], layout().font, Rect{starts[i], rr.y, end - starts[i], rr.h}, starts[i] + 2,
                             chosen ? kSelectedText : (enabled ? kText : kDisabledText), false, -2.0);
        }
    }
    painter.frameRect(r, kBorder);
}

}  // namespace xwin
