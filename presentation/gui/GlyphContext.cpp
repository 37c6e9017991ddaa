/*
 * Turns UTF-8 text into textured quads, rasterising glyphs on first use into a shared 8-bit atlas
 * held in memory. A text call decodes the bytes, fetches each cell with getGlyph, lets getQuad
 * place it and move the pen, and queues or collects the quad. New cells only grow the dirty
 * rectangle; flush sends that area to the renderer, then the queued quads. Font, size, colour and
 * alignment come from the shared state_, so they must be set before the call that should use them.
 */
#include "presentation/gui/GlyphContext.h"

#include <cmath>
#include <algorithm>
#include <cstring>

// The font reader is compiled once, in platform/stb (where its debugging
// assertions are switched off).
#include <stb_truetype.h>

#include "common/File.h"
#include "platform/stb/FontCheck.h"
#include "presentation/gui/Utf8Decoder.h"

namespace player {

struct GlyphFont {
    std::string name;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    bool owned = false;
    stbtt_fontinfo info;
    float ascender = 0.0f;
    float descender = 0.0f;
    std::vector<CachedGlyph> glyphs;
    // First index into glyphs for each hash bucket, -1 when the bucket is empty. Indices stay
    // right when glyphs grows and moves its elements; pointers would not.
    int lookup[GlyphContext::kHashSize];

    ~GlyphFont() {
        if (owned) delete[] data;
    }
};

namespace {

// A value x 10 as a short (pixel sizes, advances); values beyond the range of a
// short are held at its end, so a font with absurd metrics cannot overflow it.
short tenthsToShort(float value) {
    const float v = value * 10.0f;
    // NaN must be caught first: it fails every comparison, so the negated test below would turn it
    // into -32768. The cast truncates, so 12.34 gives 123.
    if (std::isnan(v)) return 0;
    if (!(v > -32768.0f)) return -32768;
    if (v >= 32767.0f) return 32767;
    return static_cast<short>(v);
}

short toIsize(float size) { return tenthsToShort(size); }

}  // namespace

GlyphContext::GlyphContext(int width, int height, const GlyphRenderCallbacks& callbacks)
    : width_(width), height_(height), callbacks_(callbacks), atlas_(width, height) {
    // An inverted rectangle means nothing is dirty: flush skips it, and the first addDirty
    // replaces all four edges through its min and max.
    dirty_[0] = width;
    dirty_[1] = height;
    dirty_[2] = 0;
    dirty_[3] = 0;
}

std::unique_ptr<GlyphContext> GlyphContext::create(int width, int height, const GlyphRenderCallbacks& callbacks) {
    // Cells store their atlas coordinates as shorts, which limits both sides to 32767.
    if (width <= 0 || height <= 0 || width > 0x7FFF || height > 0x7FFF) return nullptr;
    std::unique_ptr<GlyphContext> c(new GlyphContext(width, height, callbacks));
    c->created_ = true;  // from here on the delete callback runs on destruction
    if (callbacks.create && callbacks.create(callbacks.user, width, height) == 0) return nullptr;
    c->fonts_.reserve(4);
    c->pixels_.assign(static_cast<size_t>(width) * height, 0);
    int gx = 0, gy = 0;
    if (!c->atlas_.addRect(2, 2, gx, gy)) return nullptr;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) c->pixels_[static_cast<size_t>(gy + y) * width + gx + x] = 255;
    c->addDirty(gx, gy, gx + 2, gy + 2);
    c->state_ = GlyphState();
    return c;
}

GlyphContext::~GlyphContext() {
    if (created_ && callbacks_.remove) callbacks_.remove(callbacks_.user);
}

void GlyphContext::addDirty(int x0, int y0, int x1, int y1) {
    dirty_[0] = std::min(dirty_[0], x0);
    dirty_[1] = std::min(dirty_[1], y0);
    dirty_[2] = std::max(dirty_[2], x1);
    dirty_[3] = std::max(dirty_[3], y1);
}

int GlyphContext::addFont(const std::string& name, const std::string& path) {
    std::string bytes;
    if (!readFileWhole(path, bytes) || bytes.empty()) return -1;
    uint8_t* data = new uint8_t[bytes.size()];
    std::memcpy(data, bytes.data(), bytes.size());
    return addFontMemory(name, data, bytes.size(), true);
}

// Stores the data and its ownership before any check, so each early return lets the GlyphFont
// destructor release owned bytes. The id is the index in fonts_, and ids stay valid because no
// font is removed.
int GlyphContext::addFontMemory(const std::string& name, const uint8_t* data, size_t size, bool owned) {
    std::unique_ptr<GlyphFont> f(new GlyphFont());
    f->name = name.substr(0, 63);
    f->data = data;
    f->dataSize = size;
    f->owned = owned;
    f->glyphs.reserve(256);
    std::fill(std::begin(f->lookup), std::end(f->lookup), -1);
    if (!platform::soundTrueType(data, size) || !stbtt_InitFont(&f->info, data, 0)) return -1;  // frees owned bytes
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&f->info, &ascent, &descent, &lineGap);
    // descent is normally negative, so the difference is the full height. With 1500 and -500 it is
    // 2000, ascender 0.75 and descender -0.25: fractions that verticalAlign multiplies by the
    // pixel size. A height of zero or less is refused before the division.
    const float fh = static_cast<float>(ascent - descent);
    if (fh <= 0.0f) return -1;
    f->ascender = static_cast<float>(ascent) / fh;
    f->descender = static_cast<float>(descent) / fh;
    if (fonts_.size() == fonts_.capacity()) fonts_.reserve(fonts_.capacity() == 0 ? 8 : fonts_.capacity() * 2);
    fonts_.push_back(std::move(f));
    return static_cast<int>(fonts_.size()) - 1;
}

const std::string& GlyphContext::fontName(int id) const {
    static const std::string none;
    return (id >= 0 && id < fontCount()) ? fonts_[static_cast<size_t>(id)]->name : none;
}

float GlyphContext::fontAscender(int id) const {
    return (id >= 0 && id < fontCount()) ? fonts_[static_cast<size_t>(id)]->ascender : 0.0f;
}

float GlyphContext::fontDescender(int id) const {
    return (id >= 0 && id < fontCount()) ? fonts_[static_cast<size_t>(id)]->descender : 0.0f;
}

int GlyphContext::glyphCount(int font) const {
    return (font >= 0 && font < fontCount()) ? static_cast<int>(fonts_[static_cast<size_t>(font)]->glyphs.size())
                                             : 0;
}

float GlyphContext::pixelHeightScale(int font, float pixels) const {
    if (font < 0 || font >= fontCount()) return 0.0f;
    return stbtt_ScaleForPixelHeight(&fonts_[static_cast<size_t>(font)]->info, pixels);
}

uint32_t GlyphContext::hashCodepoint(uint32_t a) {
    a += ~(a << 15);
    a ^= (a >> 10);
    a += (a << 3);
    a ^= (a >> 6);
    a += ~(a << 11);
    a ^= (a >> 16);
    return a;
}

// Searches the bucket for the code point and size, and on a miss rasterises a new cell. The
// returned pointer reaches into the font's glyphs vector, so a later call that adds a glyph to
// that font may leave it dangling. Failures are not cached and are tried again next time.
const CachedGlyph* GlyphContext::getGlyph(int fontId, uint32_t codepoint, short isize) {
    if (isize < 2) return nullptr;
    if (fontId < 0 || fontId >= fontCount()) return nullptr;
    GlyphFont& font = *fonts_[static_cast<size_t>(fontId)];
    const uint32_t h = hashCodepoint(codepoint) & (kHashSize - 1);
    for (int i = font.lookup[h]; i != -1; i = font.glyphs[static_cast<size_t>(i)].next) {
        const CachedGlyph& g = font.glyphs[static_cast<size_t>(i)];
        if (g.codepoint == codepoint && g.size == isize) return &g;
    }

    const float size = isize / 10.0f;
    const float scale = stbtt_ScaleForPixelHeight(&font.info, size);
    int g = stbtt_FindGlyphIndex(&font.info, static_cast<int>(codepoint));
    if (g < 0 || g >= font.info.numGlyphs) g = 0;  // a character map pointing past the glyphs
    int advance = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&font.info, g, &advance, &lsb);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&font.info, g, scale, scale, &x0, &y0, &x1, &y1);
    if (x1 < x0) x1 = x0;  // a box with its corners swapped holds nothing
    if (y1 < y0) y1 = y0;
    // Two pixels of margin on each side: a 12 x 14 box needs a 16 x 18 cell. An empty box, such as
    // a space usually has, still gets a 4 x 4 cell, so its advance is cached too.
    const int gw = x1 - x0 + 4;
    const int gh = y1 - y0 + 4;
    if (gw <= 0 || gh <= 0 || gw > width_ || gh > height_) return nullptr;

    int gx = 0, gy = 0;
    // Cells are not evicted, so a glyph that finds no room answers null while cached ones keep
    // working.
    if (!atlas_.addRect(gw, gh, gx, gy)) return nullptr;

    if (font.glyphs.size() == font.glyphs.capacity())
        font.glyphs.reserve(font.glyphs.capacity() == 0 ? 8 : font.glyphs.capacity() * 2);
    CachedGlyph c;
    c.codepoint = codepoint;
    c.size = isize;
    c.glyphIndex = g;
    c.x0 = static_cast<short>(gx);
    c.y0 = static_cast<short>(gy);
    c.x1 = static_cast<short>(gx + gw);
    c.y1 = static_cast<short>(gy + gh);
    c.xAdvance = tenthsToShort(scale * static_cast<float>(advance));
    c.xOffset = static_cast<short>(x0 - 2);
    c.yOffset = static_cast<short>(y0 - 2);
    // The old head of the bucket becomes the successor, so it must be read before lookup is
    // overwritten below.
    c.next = font.lookup[h];
    font.glyphs.push_back(c);
    font.lookup[h] = static_cast<int>(font.glyphs.size()) - 1;

    // Rasterise inside the 2-pixel margin, then clear the outermost ring.
    uint8_t* dst = pixels_.data() + (static_cast<size_t>(gy) + 2) * width_ + gx + 2;
    stbtt_MakeGlyphBitmap(&font.info, dst, gw - 4, gh - 4, width_, scale, scale, g);
    for (int x = gx; x < gx + gw; ++x) {
        pixels_[static_cast<size_t>(gy) * width_ + x] = 0;
        pixels_[static_cast<size_t>(gy + gh - 1) * width_ + x] = 0;
    }
    for (int y = gy; y < gy + gh; ++y) {
        pixels_[static_cast<size_t>(y) * width_ + gx] = 0;
        pixels_[static_cast<size_t>(y) * width_ + gx + gw - 1] = 0;
    }
    addDirty(c.x0, c.y0, c.x1, c.y1);
    return &font.glyphs.back();
}

// Applies kerning to x, derives the quad from the pen, then moves x by the rounded advance; y is
// left as it was. scale must belong to the size the glyph was cached at, since it converts the
// kerning from font units.
void GlyphContext::getQuad(int fontId, int prevGlyphIndex, const CachedGlyph& glyph, float scale, float& x, float& y,
                           GlyphQuad& q) const {
    if (prevGlyphIndex != -1 && fontId >= 0 && fontId < fontCount()) {
        const float adv = static_cast<float>(
                              stbtt_GetGlyphKernAdvance(&fonts_[static_cast<size_t>(fontId)]->info, prevGlyphIndex,
                                                        glyph.glyphIndex)) *
                          scale;
        x += static_cast<float>(static_cast<int>(adv + 0.5f));
    }
    // The quad leaves out the cell's outermost ring, so screen and atlas corners both move in by
    // 1. With pen x 100, xOffset -1 and a cell from 20 to 36, it spans 21 to 35 in the atlas and
    // 100 to 114 on screen.
    const float rx = static_cast<float>(static_cast<int>(x + glyph.xOffset + 1));
    const float ry = static_cast<float>(static_cast<int>(y + glyph.yOffset + 1));
    q.s0 = static_cast<float>(glyph.x0 + 1);
    q.t0 = static_cast<float>(glyph.y0 + 1);
    q.s1 = static_cast<float>(glyph.x1 - 1);
    q.t1 = static_cast<float>(glyph.y1 - 1);
    q.x0 = rx;
    q.y0 = ry;
    q.x1 = rx + q.s1 - q.s0;
    q.y1 = ry + q.t1 - q.t0;
    x += static_cast<float>(static_cast<int>(glyph.xAdvance / 10.0f + 0.5f));
}

// Gives the distance to add to y, which grows downwards, to reach the baseline. With ascender
// 0.75, descender -0.25 and size 20, top gives 15, middle 4.5 and bottom -5. When several flags
// are set, the first one tested wins.
float GlyphContext::verticalAlign(const GlyphFont& font, float size) const {
    const int a = state_.align;
    if (a & GlyphAlignTop) return font.ascender * size;
    if (a & GlyphAlignMiddle) return (font.ascender + font.descender) * 0.5f * size - 0.5f;
    if (a & GlyphAlignBaseline) return 0.0f;
    if (a & GlyphAlignBottom) return font.descender * size;
    return 0.0f;
}

const GlyphFont* GlyphContext::validFont() const {
    if (state_.font < 0 || state_.font >= fontCount()) return nullptr;
    const GlyphFont* f = fonts_[static_cast<size_t>(state_.font)].get();
    return f->data ? f : nullptr;
}

// Shared walk behind drawText and layoutText. Without a valid font or text it returns x untouched
// and hands out no quad. A given end must be reachable by stepping from text, since the loop stops
// only on equality.
template <typename Take>
float GlyphContext::placeGlyphs(float x, float y, const char* text, const char* end, Take take) {
    const GlyphFont* font = validFont();
    if (!font || !text) return x;
    if (!end) end = text + std::strlen(text);
    // Uses the size cut to tenths, the one getGlyph rasterises at: 12.34 becomes 123 and then 12.3
    // pixels.
    const short isize = toIsize(state_.size);
    const float scale = stbtt_ScaleForPixelHeight(&font->info, isize / 10.0f);

    // The origin must be final before the loop, because each quad is handed on as soon as it is
    // placed.
    alignOrigin(*font, isize, text, end, x, y);

    uint32_t utf8state = kUtf8Accept, codepoint = 0;
    int prev = -1;
    GlyphQuad q;
    for (const char* p = text; p != end; ++p) {
        // Bytes inside a sequence produce nothing until it is complete. After an invalid byte the
        // decoder stays in kUtf8Reject, so the rest of the text yields no glyphs.
        if (decodeUtf8(&utf8state, &codepoint, static_cast<unsigned char>(*p)) != kUtf8Accept) continue;
        const CachedGlyph* glyph = getGlyph(state_.font, codepoint, isize);
        if (glyph) {
            getQuad(state_.font, prev, *glyph, scale, x, y, q);
            take(q);
            prev = glyph->glyphIndex;
        } else {
            prev = -1;
        }
    }
    return x;
}

float GlyphContext::drawText(float x, float y, const char* text, const char* end) {
    if (!validFont() || !text) return x;
    x = placeGlyphs(x, y, text, end, [this](const GlyphQuad& q) { queueQuad(q); });
    flush();
    return x;
}

// Rasterises missing glyphs but does not flush, so new pixels wait in the dirty rectangle until a
// later draw or flush.
void GlyphContext::layoutText(float x, float y, const char* text, const char* end, std::vector<GlyphQuad>& quads) {
    quads.clear();
    placeGlyphs(x, y, text, end, [&quads](const GlyphQuad& q) { quads.push_back(q); });
}

void GlyphContext::drawQuads(const GlyphQuad* quads, size_t count) {
    for (size_t i = 0; i < count; ++i) queueQuad(quads[i]);
    flush();
}

// Measures with textBounds, which also caches the glyphs before they are placed. For an advance of
// 81, right alignment moves x back by 81 and centring by 40. textBounds gets y by value, so the
// vertical shift is applied once.
void GlyphContext::alignOrigin(const GlyphFont& font, short isize, const char* text, const char* end, float& x,
                               float& y) {
    if (state_.align & GlyphAlignLeft) {
        // nothing
    } else if (state_.align & GlyphAlignRight) {
        x -= textBounds(x, y, text, end, nullptr);
    } else if (state_.align & GlyphAlignCenter) {
        x -= textBounds(x, y, text, end, nullptr) * 0.5f - 0.5f;
    }
    y += verticalAlign(font, isize / 10.0f);
}

void GlyphContext::queueQuad(const GlyphQuad& q) {
    // The waiting quad's glyph is already rasterised, so a flush in the middle of a text uploads
    // its pixels too.
    if (quadCount_ == kBatchSize) flush();
    float* pos = positions_ + quadCount_ * 4;
    float* tex = texRects_ + quadCount_ * 4;
    pos[0] = q.x0;
    pos[1] = q.y0;
    pos[2] = q.x1;
    pos[3] = q.y1;
    tex[0] = q.s0;
    tex[1] = q.t0;
    tex[2] = q.s1;
    tex[3] = q.t1;
    colours_[quadCount_] = state_.color;
    ++quadCount_;
}

// Walks the text as placeGlyphs does but keeps the extremes instead of the quads. The result is
// how far the pen moved, which can differ from the width of the bounds. Without a font or text it
// returns 0 and leaves bounds unwritten.
float GlyphContext::textBounds(float x, float y, const char* text, const char* end, float* bounds) {
    const GlyphFont* font = validFont();
    if (!font || !text) return 0.0f;
    if (!end) end = text + std::strlen(text);
    const short isize = toIsize(state_.size);
    const float scale = stbtt_ScaleForPixelHeight(&font->info, isize / 10.0f);
    y += verticalAlign(*font, isize / 10.0f);

    float minx = x, maxx = x, miny = y, maxy = y;
    const float startx = x;
    uint32_t utf8state = kUtf8Accept, codepoint = 0;
    int prev = -1;
    GlyphQuad q;
    for (const char* p = text; p != end; ++p) {
        if (decodeUtf8(&utf8state, &codepoint, static_cast<unsigned char>(*p)) != kUtf8Accept) continue;
        const CachedGlyph* glyph = getGlyph(state_.font, codepoint, isize);
        if (glyph) {
            getQuad(state_.font, prev, *glyph, scale, x, y, q);
            minx = std::min(minx, q.x0);
            maxx = std::max(maxx, q.x1);
            miny = std::min(miny, q.y0);
            maxy = std::max(maxy, q.y1);
            prev = glyph->glyphIndex;
        } else {
            prev = -1;
        }
    }
    const float advance = x - startx;
    if (state_.align & GlyphAlignLeft) {
        // nothing
    } else if (state_.align & GlyphAlignRight) {
        minx -= advance;
        maxx -= advance;
    } else if (state_.align & GlyphAlignCenter) {
        minx -= advance * 0.5f;
        maxx -= advance * 0.5f;
    }
    if (bounds) {
        bounds[0] = minx;
        bounds[1] = miny;
        bounds[2] = maxx;
        bounds[3] = maxy;
    }
    return advance;
}

// Pixels go before quads, because the quads may refer to cells the renderer has not received yet.
// A second flush with nothing new calls nothing.
void GlyphContext::flush() {
    if (dirty_[0] < dirty_[2] && dirty_[1] < dirty_[3]) {
        if (callbacks_.update) callbacks_.update(callbacks_.user, dirty_, pixels_.data());
        dirty_[0] = width_;
        dirty_[1] = height_;
        dirty_[2] = 0;
        dirty_[3] = 0;
    }
    if (quadCount_ > 0) {
        if (callbacks_.draw) callbacks_.draw(callbacks_.user, positions_, texRects_, colours_, quadCount_);
        quadCount_ = 0;
    }
}

}  // namespace player
