/*
 * Draws rectangles and fitted text on a cairo context that the caller owns.
 */
#include "platform/xwin/DialogPainter.h"

#include "platform/xwin/TextFit.h"

namespace xwin {

void DialogPainter::setColour(const Colour& c) { cairo_set_source_rgb(cr_, c.r, c.g, c.b); }

void DialogPainter::fillRect(const Rect& r, const Colour& c) {
    setColour(c);
    cairo_rectangle(cr_, r.x, r.y, r.w, r.h);
    cairo_fill(cr_);
}

void DialogPainter::frameRect(const Rect& r, const Colour& c) {
    setColour(c);
    cairo_set_line_width(cr_, 1.0);
    // The half-pixel shift centres the 1-pixel line on whole pixels and keeps it inside r; on
    // whole coordinates it would blur over two.
    cairo_rectangle(cr_, r.x + 0.5, r.y + 0.5, r.w - 1, r.h - 1);
    cairo_stroke(cr_);
}

void DialogPainter::useFont(int font) {
    cairo_font_face_t* face = font >= 0 && font < static_cast<int>(faces_.size()) ? faces_[font] : nullptr;
    if (!face) return;
    cairo_set_font_face(cr_, face);
    cairo_set_font_size(cr_, sizes_[font]);
}

void DialogPainter::drawText(const std::string& text, int font, const Rect& r, double x, const Colour& c,
                             bool centred, double raise) {
    if (text.empty()) return;
    cairo_t* cr = cr_;
    // The clip and font set below last until the restore, so later drawing is not cut to r.
    cairo_save(cr);
    cairo_rectangle(cr, r.x, r.y, r.w, r.h);
    cairo_clip(cr);
    useFont(font);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    auto advance = [cr](const std::string& t) {
        cairo_text_extents_t te;
        cairo_text_extents(cr, t.c_str(), &te);
        return te.x_advance;
    };
    // Left-aligned text has the room from x to r's right edge: r.x 10, r.w 100 and x 14 leave 96.
    const std::string shown = fitText(text, centred ? r.w : r.x + r.w - x, advance);
    if (centred) x = r.x + (r.w - advance(shown)) / 2.0;
    // With r.h 20, ascent 11 and descent 3, the baseline lies 3 + 11 = 14 below r.y.
    const double baseline = r.y + (r.h - (fe.ascent + fe.descent)) / 2.0 + fe.ascent + raise;
    setColour(c);
    cairo_move_to(cr, x, baseline);
    cairo_show_text(cr, shown.c_str());
    cairo_restore(cr);
}

}  // namespace xwin
