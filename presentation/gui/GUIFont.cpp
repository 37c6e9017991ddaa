/*
 * Draws, lays out and measures text in one font file, through the glyph context of a FontRender
 * that the object shares. Drawing and measuring calls fetch that context and set on it what they
 * need before they use it. drawText does layout and drawing in one go, while layoutText and
 * drawLayout split the same work so that the quads can be kept between frames. Without a context,
 * drawing does nothing, a layout is empty and a measured size is zero.
 */
#include "presentation/gui/GUIFont.h"

#include <algorithm>

#include "common/Log.h"
#include "presentation/gui/FontRender.h"

namespace player {

std::shared_ptr<GUIFont> GUIFont::create(const std::string& name, const std::string& path) {
    auto render = FontRender::create(1024, 1024);
    if (!render) {
        Log::error("Unable to create the font atlas for %s", path.c_str());
        return nullptr;
    }
    if (!render->addFont(name, path)) {
        Log::error("Unable to load font %s: missing, unreadable or not a TrueType font", path.c_str());
        return nullptr;
    }
    // Plain new, because the constructor is private and std::make_shared could not reach it.
    std::shared_ptr<GUIFont> f(new GUIFont());
    f->render = render;
    return f;
}

// Each axis takes one value: left wins over centre and centre over right, and likewise top over
// middle over bottom, when several flags are set.
int GUIFont::glyphAlignment(int flags) {
    int h = 0, v = 0;
    if (flags & AlignLeft)
        h = GlyphAlignLeft;
    else if (flags & AlignCenter)
        h = GlyphAlignCenter;
    else if (flags & AlignRight)
        h = GlyphAlignRight;
    if (flags & AlignTop)
        v = GlyphAlignTop;
    else if (flags & AlignMiddle)
        v = GlyphAlignMiddle;
    else if (flags & AlignBottom)
        v = GlyphAlignBottom;
    // The default applies only if neither axis is named. With AlignCenter alone the result is
    // GlyphAlignCenter, with no vertical bit added.
    if (h == 0 && v == 0) return GlyphAlignLeft | GlyphAlignTop;
    return h | v;
}

// Clamping to 1 keeps a bright component from spilling into the next byte. Fractions are cut, not
// rounded: RGBA (1, 0.5, 0, 1) gives 0.5 * 255 = 127.5, so 127, and the result is 0xFFFF7F00.
uint32_t GUIFont::packColour(const glm::vec4& c) {
    auto byte = [](float v) -> uint32_t {
        if (!(v > 0.0f)) return 0;  // negative or not a number
        const int b = static_cast<int>(std::min(v, 1.0f) * 255.0f);
        return static_cast<uint32_t>(b);
    };
    return (byte(c.a) << 24) | (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);
}

void GUIFont::drawText(const std::string& text, float x, float y, const glm::vec4& colour, float size, int flags) {
    GlyphContext* ctx = render ? render->getContext() : nullptr;
    if (!ctx) return;
    ctx->setFont(render->getFontId());
    ctx->setSize(size);
    ctx->setColor(packColour(colour));
    ctx->setAlign(glyphAlignment(flags));
    ctx->drawText(x, y, text.c_str(), nullptr);
}

std::vector<GlyphQuad> GUIFont::layoutText(const std::string& text, float x, float y, float size, int flags) {
    std::vector<GlyphQuad> quads;
    GlyphContext* ctx = render ? render->getContext() : nullptr;
    if (!ctx) return quads;
    ctx->setFont(render->getFontId());
    ctx->setSize(size);
    ctx->setAlign(glyphAlignment(flags));
    ctx->layoutText(x, y, text.c_str(), nullptr, quads);
    return quads;
}

// Only the colour is set here: font, size and alignment already went into the quads when
// layoutText made them.
void GUIFont::drawLayout(const std::vector<GlyphQuad>& quads, const glm::vec4& colour) {
    GlyphContext* ctx = render ? render->getContext() : nullptr;
    if (!ctx || quads.empty()) return;
    ctx->setColor(packColour(colour));
    ctx->drawQuads(quads.data(), quads.size());
}

void GUIFont::drawTextInRect(const std::string& text, const GUIRect& rect, const glm::vec4& colour, float size,
                             int flags) {
    const int align = glyphAlignment(flags);
    float x = rect.x, y = rect.y;
    // The mask 7 picks out the horizontal bits and 8, 16 and 32 the vertical ones. A rectangle at
    // (100, 50) of 200 x 40, centred both ways, puts the anchor at (200, 70); drawText then aligns
    // the text around that point.
    if ((align & 7) == GlyphAlignCenter) x = rect.x + rect.w / 2.0f;
    if ((align & (8 | 16 | 32)) == GlyphAlignMiddle) y = rect.y + rect.h / 2.0f;
    drawText(text, x, y, colour, size, flags);
}

void GUIFont::drawTextTopLeft(const std::string& text, float x, float y, const glm::vec4& colour, float size) {
    drawText(text, x, y, colour, size, AlignLeft | AlignTop);
}

void GUIFont::measureText(const std::string& text, float size, float& width, float& height) {
    GlyphContext* ctx = render ? render->getContext() : nullptr;
    if (!ctx) {
        width = 0.0f;
        height = 0.0f;
        return;
    }
    ctx->setFont(render->getFontId());
    ctx->setSize(size);
    // Left, top, right and bottom of the text; the size is the difference between opposite sides.
    float b[4] = {0, 0, 0, 0};
    ctx->textBounds(0.0f, 0.0f, text.c_str(), nullptr, b);
    width = b[2] - b[0];
    height = b[3] - b[1];
}

}  // namespace player
