#pragma once
// The glyph atlas engine: TrueType fonts (stb_truetype), a cache of glyphs
// rasterised on demand into one 8-bit atlas placed by a skyline packer, and
// text layout with kerning and alignment. It knows nothing of OpenGL: pixels
// and quads go to the renderer through GlyphRenderCallbacks.
//
// Coordinates: x to the right, y downwards, origin at the top-left of both the
// screen and the atlas.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "presentation/gui/SkylineAtlas.h"

namespace player {

// Alignment flags of the glyph state.
enum GlyphAlign {
    GlyphAlignLeft = 1,
    GlyphAlignCenter = 2,
    GlyphAlignRight = 4,
    GlyphAlignTop = 8,
    GlyphAlignMiddle = 16,
    GlyphAlignBottom = 32,
    GlyphAlignBaseline = 64,
};

struct GlyphRenderCallbacks {
    void* user = nullptr;
    // Once, while the context is made: answer 0 to make creation fail.
    int (*create)(void* user, int width, int height) = nullptr;
    // Part of the contract; nothing resizes the atlas, so it is never called.
    int (*resize)(void* user, int width, int height) = nullptr;
    // rect = x0, y0, x1, y1 (x1, y1 exclusive) of the atlas to copy from pixels
    // (width x height coverage bytes, row after row).
    void (*update)(void* user, const int* rect, const uint8_t* pixels) = nullptr;
    // count quads: positions x0, y0, x1, y1; texture rectangles s0, t0, s1, t1 in
    // atlas pixels; colours 0xAARRGGBB.
    void (*draw)(void* user, const float* positions, const float* texRects, const uint32_t* colours,
                 int count) = nullptr;
    // Once, when the context is destroyed.
    void (*remove)(void* user) = nullptr;
};

struct CachedGlyph {
    uint32_t codepoint = 0;
    int glyphIndex = 0;  // the font's glyph number; 0 is the missing-glyph box
    int next = -1;       // next glyph of the same hash bucket
    short size = 0;      // pixel size x 10
    short x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the cell in the atlas, margin included
    short xAdvance = 0;  // advance x 10
    short xOffset = 0, yOffset = 0;  // cell top-left relative to the pen
};

struct GlyphQuad {
    float x0 = 0, y0 = 0, s0 = 0, t0 = 0;
    float x1 = 0, y1 = 0, s1 = 0, t1 = 0;
};

struct GlyphState {
    int font = 0;
    int align = GlyphAlignLeft | GlyphAlignBaseline;
    float size = 12.0f;
    uint32_t color = 0xFFFFFFFFu;
};

struct GlyphFont;

class GlyphContext {
public:
    static constexpr int kBatchSize = 512;
    static constexpr int kHashSize = 256;

    // Calls create; none when it answers 0 (then remove is called too).
    static std::unique_ptr<GlyphContext> create(int width, int height, const GlyphRenderCallbacks& callbacks);
    // Equivalent to the destructor.
    static void destroy(std::unique_ptr<GlyphContext>& context) { context.reset(); }
    ~GlyphContext();
    GlyphContext(const GlyphContext&) = delete;
    GlyphContext& operator=(const GlyphContext&) = delete;

    // Font id, or -1 when the file cannot be read or is not a font.
    int addFont(const std::string& name, const std::string& path);
    // Font id, or -1 when the bytes are not a font. With owned the context takes
    // the bytes (allocated with new[]) and frees them; otherwise they must outlive it.
    int addFontMemory(const std::string& name, const uint8_t* data, size_t size, bool owned);

    void setFont(int id) { state_.font = id; }
    void setSize(float pixels) { state_.size = pixels; }
    void setColor(uint32_t argb) { state_.color = argb; }
    void setAlign(int flags) { state_.align = flags; }
    const GlyphState& state() const { return state_; }

    // Draws UTF-8 text from x, y (end null: up to the terminating zero byte);
    // returns the pen x after the text.
    float drawText(float x, float y, const char* text, const char* end = nullptr);
    // The quads drawText would draw for the text (glyphs are made as it goes;
    // cells never move, so the quads stay good for the context's life).
    void layoutText(float x, float y, const char* text, const char* end, std::vector<GlyphQuad>& quads);
    // Draws quads made by layoutText in the current colour.
    void drawQuads(const GlyphQuad* quads, size_t count);
    // The advance width; bounds (min x, min y, max x, max y) when given.
    float textBounds(float x, float y, const char* text, const char* end = nullptr, float* bounds = nullptr);

    // The cached glyph (created on demand) or null: isize is pixel size x 10.
    const CachedGlyph* getGlyph(int font, uint32_t codepoint, short isize);
    // Quad of one glyph and the pen advance (kerning with prevGlyphIndex, -1 none).
    void getQuad(int font, int prevGlyphIndex, const CachedGlyph& glyph, float scale, float& x, float& y,
                 GlyphQuad& quad) const;
    // Hands pending atlas changes and quads to the renderer.
    void flush();

    // Inspection.
    int width() const { return width_; }
    int height() const { return height_; }
    const uint8_t* atlasPixels() const { return pixels_.data(); }
    const int* dirtyRect() const { return dirty_; }
    const SkylineAtlas& atlas() const { return atlas_; }
    int fontCount() const { return static_cast<int>(fonts_.size()); }
    const std::string& fontName(int id) const;
    float fontAscender(int id) const;
    float fontDescender(int id) const;
    int glyphCount(int font) const;
    int quadCount() const { return quadCount_; }
    // Scale for a pixel height in the given font (0 for a bad id).
    float pixelHeightScale(int font, float pixels) const;

    // Hash of a code point into the 256 buckets.
    static uint32_t hashCodepoint(uint32_t a);

private:
    GlyphContext(int width, int height, const GlyphRenderCallbacks& callbacks);
    float verticalAlign(const GlyphFont& font, float size) const;
    // Moves the pen origin for the current alignment of the text.
    void alignOrigin(const GlyphFont& font, short isize, const char* text, const char* end, float& x, float& y);
    // Places the glyphs of a text as drawText draws them, handing each quad to
    // take in order; answers the pen's x after the text.
    template <typename Take>
    float placeGlyphs(float x, float y, const char* text, const char* end, Take take);
    // Adds one quad in the current colour to the batch (handed on first when full).
    void queueQuad(const GlyphQuad& quad);
    void addDirty(int x0, int y0, int x1, int y1);
    const GlyphFont* validFont() const;

    int width_;
    int height_;
    GlyphRenderCallbacks callbacks_;
    std::vector<uint8_t> pixels_;
    int dirty_[4];
    std::vector<std::unique_ptr<GlyphFont>> fonts_;
    SkylineAtlas atlas_;
    float positions_[kBatchSize * 4];
    float texRects_[kBatchSize * 4];
    uint32_t colours_[kBatchSize];
    int quadCount_ = 0;
    GlyphState state_;
    bool created_ = false;
};

}  // namespace player
