#pragma once
// How a dialog window of the X widget kit draws with cairo: the kit's colours,
// filled and framed rectangles, and text in the window's fonts.
#include <string>
#include <vector>

#include <cairo.h>

#include "platform/xwin/WindowSkin.h"

namespace xwin {

struct Colour {
    double r, g, b;
};
constexpr Colour kFace{0.93, 0.93, 0.93};
constexpr Colour kField{1.0, 1.0, 1.0};
constexpr Colour kBorder{0.55, 0.55, 0.55};
constexpr Colour kText{0.05, 0.05, 0.05};
constexpr Colour kDisabledText{0.6, 0.6, 0.6};
constexpr Colour kSelection{0.2, 0.42, 0.78};
constexpr Colour kSelectedText{1.0, 1.0, 1.0};
constexpr Colour kButton{0.84, 0.84, 0.84};
constexpr Colour kButtonPressed{0.7, 0.7, 0.72};
constexpr Colour kHeader{0.86, 0.86, 0.86};

class DialogPainter {
public:
    // Fonts by id, with their sizes; a missing face (null) leaves cairo's font.
    DialogPainter(cairo_t* cr, const std::vector<cairo_font_face_t*>& faces, const std::vector<double>& sizes)
        : cr_(cr), faces_(faces), sizes_(sizes) {}

    // For paths of a control's own (marks, arrows).
    cairo_t* cairo() const { return cr_; }
    void setColour(const Colour& c);
    void fillRect(const Rect& r, const Colour& c);
    void frameRect(const Rect& r, const Colour& c);
    // Draws the text from x, centred in the height of r, clipped to r; a text
    // wider than its room ends in an ellipsis where it is cut.
    void drawText(const std::string& text, int font, const Rect& r, double x, const Colour& c, bool centred = false,
                  double raise = 0.0);

private:
    void useFont(int font);
    cairo_t* cr_;
    const std::vector<cairo_font_face_t*>& faces_;
    const std::vector<double>& sizes_;
};

}  // namespace xwin
