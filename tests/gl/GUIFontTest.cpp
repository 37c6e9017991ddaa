// FontRender and GUIFont on a headless context: the atlas texture and its
// sub-uploads, flags, colours, and rendered text against its measured bounds.
#include <epoxy/gl.h>
#include <cmath>
#include <string>
#include <vector>

#include "platform/gl/Draw.h"
#include "presentation/gui/FontRender.h"
#include "presentation/gui/GUIFont.h"
#include "presentation/gui/GUITexture.h"
#include "tests/gl/harness/GLHarness.h"
#include "tests/support/TestSupport.h"

using player::FontRender;
using player::GUIFont;
using player::GUIRect;

namespace {

// The tests load this font from its fixed path; on a machine without it the tests that need a font
// fail rather than skip.
const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class Fonts : public gltest::GLFixture {};

// The texture's content as OpenGL stores it (rows bottom-up).
std::vector<uint8_t> textureContent(const FontRender& r) {
    // Four bytes a pixel, without padding between rows; the pack alignment below has to agree with
    // this size.
    std::vector<uint8_t> out(static_cast<size_t>(r.getWidth()) * r.getHeight() * 4);
    GLint packAlign = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlign);
    // With an alignment of 8, an odd width would add four bytes to each row and glGetTexImage
    // would write past the buffer. The former value is put back afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(r.getTexture()->getId()));
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, packAlign);
    return out;
}

// The expected texture from the glyph context's coverage: turned upside down, in all four channels.
std::vector<uint8_t> expectedFromCoverage(const FontRender& r) {
    const int w = r.getWidth(), h = r.getHeight();
    const uint8_t* cov = r.getContext()->atlasPixels();
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
    // In a 128-row atlas, coverage row 0 lands in output row 127. Each coverage byte is repeated
    // in red, green, blue and alpha.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) out[(static_cast<size_t>(h - 1 - y) * w + x) * 4 + c] = cov[y * w + x];
    return out;
}

// The low digit keeps its value and the high digit is halved: 0x44 gives 4 + 32 = 36. Of several
// bits in one digit the lowest wins, so 0x03 gives 1 and 0x60 gives 16. The default 9 appears when
// neither digit has a known bit, as for 0x00 and 0x80; 0x01 alone gives 1, with nothing added for
// the other direction.
TEST(FontFlags, DrawFlagsMapToGlyphAlignment) {
    struct Case {
        int flags, align;
    } cases[] = {
        {0x00, 9},  {0x01, 1},  {0x02, 2},  {0x04, 4},  {0x10, 8},  {0x20, 16}, {0x40, 32},
        {0x11, 9},  {0x22, 18}, {0x44, 36}, {0x03, 1},  {0x06, 2},  {0x30, 8},  {0x60, 16},
        {0x12, 10}, {0x41, 33}, {0x80, 9},
    };
    for (const auto& c : cases) EXPECT_EQ(GUIFont::glyphAlignment(c.flags), c.align) << std::hex << c.flags;
}

TEST(FontFlags, ColoursPackAsArgbWithTruncatedBytes) {
    // Alpha is the top byte, then red, green and blue.
    EXPECT_EQ(GUIFont::packColour(glm::vec4(1, 1, 1, 1)), 0xFFFFFFFFu);
    EXPECT_EQ(GUIFont::packColour(glm::vec4(1, 0, 0, 0.5f)), 0x7FFF0000u);  // 127.5 -> 127
    EXPECT_EQ(GUIFont::packColour(glm::vec4(0, 0.5f, 1, 1)), 0xFF007FFFu);
    // 0.1 * 255 is 25.5, cut to 25 or 0x19, while 2 and -1 are held to 0xFF and 0x00.
    EXPECT_EQ(GUIFont::packColour(glm::vec4(2, -1, 0.1f, 1)), 0xFFFF0019u);  // held to 0..1
    // A channel that is not a number becomes 0, here red, and leaves the others as they are.
    EXPECT_EQ(GUIFont::packColour(glm::vec4(std::nanf(""), 1, 1, 1)), 0xFF00FFFFu);
}

TEST_F(Fonts, OneFontPerRendererAndBadFontsGiveNoGUIFont) {
    auto r = FontRender::create(256, 256);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->getWidth(), 256);
    EXPECT_TRUE(r->getTexture());
    EXPECT_TRUE(r->getSprite());
    // A font that fails to load must not use up the renderer's one place: the next call succeeds
    // and gets id 0.
    EXPECT_FALSE(r->addFont("Font", "/nonexistent/font.ttf"));
    EXPECT_TRUE(r->addFont("Font", kFont));
    EXPECT_EQ(r->getFontId(), 0);
    // A second font is refused even though its file is good, and the count below shows that
    // nothing was added to the context.
    EXPECT_FALSE(r->addFont("Other", kFont));
    EXPECT_EQ(r->getContext()->fontCount(), 1);

    testsupport::TempDir dir;
    testsupport::writeText(dir.file("English.ttf"), "not a font");
    testsupport::resetLog();
    EXPECT_FALSE(GUIFont::create("Font", dir.file("English.ttf")));
    EXPECT_TRUE(testsupport::logContains("Unable to load font"));
    // Both failures log the same words, so without this reset the entry from the first would
    // satisfy the check on the second.
    testsupport::resetLog();
    EXPECT_FALSE(GUIFont::create("Font", dir.file("Missing.ttf")));
    EXPECT_TRUE(testsupport::logContains("Unable to load font"));
    auto font = GUIFont::create("Font", kFont);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->getRender()->getWidth(), 1024);
    EXPECT_EQ(font->getRender()->getHeight(), 1024);
}

TEST_F(Fonts, SubUploadsFillTheTextureAndRestoreTheUnpackState) {
    auto r = FontRender::create(128, 128);
    ASSERT_TRUE(r && r->addFont("Font", kFont));
    GLuint other = 0;
    glGenTextures(1, &other);
    glBindTexture(GL_TEXTURE_2D, other);
    // None of these four values is OpenGL's default (4, 0, 0, 0), so an upload that reset the
    // state instead of restoring it would be noticed. An upload that ignored them would read its
    // rows from the wrong places.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 7);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 3);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 5);

    // Drawing needs a target, though its pixels are not looked at here; the test reads the atlas
    // texture instead.
    beginTarget(200, 60);
    auto* ctx = r->getContext();
    ctx->setFont(0);
    ctx->setSize(18.0f);
    ctx->drawText(2, 30, "Sub-uploads");
    ctx->drawText(2, 50, "and more glyphs: 0123456789");
    ctx->textBounds(0, 0, "XYZ");  // new glyphs, then an upload alone
    // Bound again after the draws, so that the 0 found below must come from this flush and not
    // from an earlier upload.
    glBindTexture(GL_TEXTURE_2D, other);
    ctx->flush();

    // The binding starts at -1 so that a query which wrote nothing could not pass for the expected
    // 0.
    GLint align = 0, rowLength = 0, skipPixels = 0, skipRows = 0, bound = -1;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &align);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
    glGetIntegerv(GL_UNPACK_SKIP_PIXELS, &skipPixels);
    glGetIntegerv(GL_UNPACK_SKIP_ROWS, &skipRows);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(align, 2);
    EXPECT_EQ(rowLength, 7);
    EXPECT_EQ(skipPixels, 3);
    EXPECT_EQ(skipRows, 5);
    EXPECT_EQ(bound, 0);  // the upload leaves texture 0 bound
    // Back to OpenGL's defaults, since later uploads from plain buffers would otherwise be read
    // with this test's row length and skips.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glDeleteTextures(1, &other);

    const auto expected = expectedFromCoverage(*r);
    // The texture holds every uploaded region; the rest was never written. No
    // CPU copy of it is kept once it is made.
    EXPECT_EQ(r->getPixels(), nullptr);
    const auto tex = textureContent(*r);
    size_t compared = 0;
    // The rectangle is read as left, top, right, bottom; a left edge at or beyond the right one
    // means that nothing waits to be uploaded.
    const int* none = ctx->dirtyRect();
    EXPECT_GE(none[0], none[2]);  // everything flushed
    // Every byte is compared, including places without a glyph, where both sides must be 0.
    for (size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] != 0) ++compared;
        ASSERT_EQ(tex[i], expected[i]) << i;
    }
    // Guards against two blank textures passing as equal. Bytes are counted, four to a pixel, so
    // more than 250 lit pixels are needed.
    EXPECT_GT(compared, 1000u);
}

TEST_F(Fonts, AnUploadReplacesOnlyTheChangedRegion) {
    auto r = FontRender::create(128, 128);
    ASSERT_TRUE(r && r->addFont("Font", kFont));
    auto* ctx = r->getContext();
    ctx->setFont(0);
    ctx->setSize(24.0f);
    beginTarget(64, 64);
    // A has to be uploaded before the marker goes down, or its own upload would overwrite part of
    // the marker and be taken for B's.
    ctx->drawText(0, 40, "A");  // the block and A are uploaded

    // Paint the whole texture with a marker, then make one new glyph.
    const int w = r->getWidth(), h = r->getHeight();
    // The same byte in all channels, put there behind the glyph context's back: any texel that
    // still holds 0x55 was not uploaded again.
    const std::vector<uint8_t> marker(static_cast<size_t>(w) * h * 4, 0x55);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(r->getTexture()->getId()));
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, marker.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    ctx->drawText(0, 40, "B");
    // The size is given in tenths here, so 240 matches the 24.0 set above; another number would
    // ask for a different glyph and a different cell.
    const player::CachedGlyph* b = ctx->getGlyph(0, 'B', 240);
    ASSERT_TRUE(b);
    ASSERT_GT(b->x0, 2);  // beside A, not at the origin

    const auto tex = textureContent(*r);
    const auto expected = expectedFromCoverage(*r);
    int changed = 0;
    for (int row = 0; row < h; ++row)  // texture rows bottom-up: atlas row h - 1 - row
        for (int x = 0; x < w; ++x) {
            const int y = h - 1 - row;
            // The cell is half-open: x1 and y1 are the first column and row outside it, which is
            // why the area below is a plain product of differences.
            const bool inCell = x >= b->x0 && x < b->x1 && y >= b->y0 && y < b->y1;
            const size_t i = (static_cast<size_t>(row) * w + x) * 4;
            if (inCell) {
                ++changed;
                // One channel is enough, as the coverage is the same in all four.
                ASSERT_EQ(tex[i + 3], expected[i + 3]) << x << "," << y;
            } else {
                ASSERT_EQ(tex[i + 3], 0x55) << x << "," << y;
            }
        }
    // Shows that the loop met the whole cell. A cell reaching beyond the atlas would give a
    // smaller count, and the checks above would have missed part of it.
    EXPECT_EQ(changed, (b->x1 - b->x0) * (b->y1 - b->y0));
}

TEST_F(Fonts, AGlyphInTheBottomRowsUploadsWithOffsetAndSkipRowsZero) {
    // Size the atlas so that the first glyph's cell reaches its bottom row.
    auto probe = player::GlyphContext::create(1024, 1024, player::GlyphRenderCallbacks());
    // The probe has no callbacks and is used just to measure the cell of H, at 200 tenths, the
    // same size as the 20.0 drawn later.
    ASSERT_EQ(probe->addFont("Font", kFont), 0);
    const player::CachedGlyph* cell = probe->getGlyph(0, 'H', 200);
    ASSERT_TRUE(cell);
    const int cw = cell->x1 - cell->x0, ch = cell->y1 - cell->y0;

    // The height is exactly that of the cell, so H fills the atlas from row 0 to its last row.
    // That last row is texture row 0 after the turn, so the upload starts at offset 0, with no
    // rows skipped in the source. The two extra columns leave room for what the atlas holds beside
    // the glyph.
    auto r = FontRender::create(2 + cw, ch);
    ASSERT_TRUE(r && r->addFont("Font", kFont));
    auto* ctx = r->getContext();
    ctx->setFont(0);
    ctx->setSize(20.0f);
    beginTarget(64, 64);
    ctx->drawText(0, 30, "H");
    const player::CachedGlyph* g = ctx->getGlyph(0, 'H', 200);
    ASSERT_TRUE(g);
    // These two checks prove that the cell really spans the full height; without that the
    // comparison below would not test the border case.
    EXPECT_EQ(g->y0, 0);
    EXPECT_EQ(g->y1, r->getHeight());
    const auto expected = expectedFromCoverage(*r);
    EXPECT_EQ(textureContent(*r), expected);
    // Keeps the comparison above from being met by two empty images.
    int litBottomRows = 0;  // texture rows 0 and 1 are the cell margin, row 2 the foot of the H
    for (int x = 0; x < r->getWidth(); ++x) litBottomRows += expected[(2 * r->getWidth() + x) * 4] != 0;
    EXPECT_GT(litBottomRows, 0);
}

// What x and y stand for depends on the flags: with 0x22 they are the centre of the text, with
// 0x44 its right and bottom edge, and with 0x01 y is the baseline.
struct BoundsCase {
    const char* text;
    float size;
    int flags;
    float x, y;
    glm::vec4 colour;
};

class RenderedBounds : public Fonts, public ::testing::WithParamInterface<BoundsCase> {};

TEST_P(RenderedBounds, CoveredPixelsLieInsideTheMeasuredBounds) {
    const auto& c = GetParam();
    // Made in the first case and shared by the rest, so glyphs gather in one atlas. This relies on
    // the OpenGL context outliving a single test.
    static std::shared_ptr<GUIFont> font = GUIFont::create("Font", kFont);
    ASSERT_TRUE(font);
    beginTarget(640, 160);
    font->drawText(c.text, c.x, c.y, c.colour, c.size, c.flags);
    auto img = readTarget();
    // The size is cut to an integer and the flags are written in decimal: 24 with 0x11 gives
    // font-bounds-24-17. Two cases with equal size and flags would share a name.
    gltest::keepForInspection(img, std::string("font-bounds-") + std::to_string(static_cast<int>(c.size)) + "-" +
                                       std::to_string(c.flags));
    int x0, y0, x1, y1;
    ASSERT_TRUE(gltest::coveredBox(img, 0, x0, y0, x1, y1));

    auto* ctx = font->getRender()->getContext();
    float b[4];
    // Must come before measureText, as it depends on the size and alignment that drawText left in
    // the context.
    ctx->textBounds(c.x, c.y, c.text, nullptr, b);  // the state the draw left
    // Every covered pixel lies inside the bounds, and the bounds are tight to
    // within the glyph cells' empty margin.
    EXPECT_GE(x0, static_cast<int>(b[0]));
    EXPECT_GE(y0, static_cast<int>(b[1]));
    // The right and bottom of the covered box are exclusive, hence the + 1. A bound of 150.4 lets
    // column 150 be touched, so the box may end at 151.
    EXPECT_LE(x1, static_cast<int>(b[2]) + 1);
    EXPECT_LE(y1, static_cast<int>(b[3]) + 1);
    EXPECT_LE(x0 - b[0], 3.0f);
    EXPECT_LE(y0 - b[1], 3.0f);
    EXPECT_LE(b[2] - x1, 3.0f);
    EXPECT_LE(b[3] - y1, 3.0f);

    float w = 0, h = 0;
    font->measureText(c.text, c.size, w, h);
    float m[4];
    // Uses the state measureText has just left, so the two measurements are of the same text at
    // the same size. Another call in between could change that state.
    ctx->textBounds(0.0f, 0.0f, c.text, nullptr, m);  // measured at the origin
    EXPECT_FLOAT_EQ(w, m[2] - m[0]);
    EXPECT_FLOAT_EQ(h, m[3] - m[1]);
    // The width must not depend on where the text stands or how it is aligned; one pixel is
    // allowed for rounding.
    EXPECT_NEAR(w, b[2] - b[0], 1.0f);

    // The colour is the tint: the most covered pixel carries it.
    int best = 0, bx = 0, by = 0;
    // Looks for the highest alpha, keeping the first pixel among equals. Edge pixels are part
    // covered and would show a weakened colour.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (img.pixel(x, y)[3] > best) {
                best = img.pixel(x, y)[3];
                bx = x;
                by = y;
            }
    if (best < 255) return;  // small text: no pixel fully covered, the colour is scaled by coverage
    const auto px = gltest::pixelAt(img, bx, by);
    EXPECT_NEAR(px.r, c.colour.r * 255.0f, 3.0f);
    EXPECT_NEAR(px.g, c.colour.g * 255.0f, 3.0f);
    EXPECT_NEAR(px.b, c.colour.b * 255.0f, 3.0f);
}

// The cases vary size, colour and both alignment directions. The accented text is split after \xBC
// because a hex escape takes in every hex digit that follows, and the b and e of the next word are
// hex digits.
INSTANTIATE_TEST_SUITE_P(
    Texts, RenderedBounds,
    ::testing::Values(BoundsCase{"Hello, World", 24.0f, 0x11, 10, 10, {1, 1, 1, 1}},
                      BoundsCase{"Quick brown fox jumps", 33.0f, 0x00, 20, 20, {1, 0, 0, 1}},
                      BoundsCase{"Centred", 40.0f, 0x22, 320, 80, {0, 1, 0, 1}},
                      BoundsCase{"Right, bottom", 18.0f, 0x44, 600, 140, {0, 0, 1, 1}},
                      BoundsCase{"Baseline gjpqy", 28.0f, 0x01, 30, 100, {1, 1, 0, 1}},
                      BoundsCase{"\xC3\x84pfel \xC3\xBC" "ber \xE2\x82\xAC", 30.0f, 0x12, 320, 30, {0, 1, 1, 1}},
                      BoundsCase{"tiny", 9.0f, 0x11, 5, 5, {1, 1, 1, 1}}));

TEST_F(Fonts, TextInRectMovesToTheCentreAndMiddleOnly) {
    auto font = GUIFont::create("Font", kFont);
    ASSERT_TRUE(font);
    // The centre is 100 + 200 / 2 = 200 across and 40 + 60 / 2 = 70 down, the figures used in the
    // cases.
    const GUIRect rect{100, 40, 200, 60};
    struct Case {
        int flags;
        float x, y;
    } cases[] = {
        {0x22, 200, 70}, {0x11, 100, 40}, {0x02, 200, 40}, {0x20, 100, 70}, {0x44, 100, 40}, {0x00, 100, 40},
    };
    // Each case is rendered twice, through the rectangle and at the point it should resolve to,
    // and the images must match exactly. Each direction moves on its own: 0x02 shifts x alone and
    // 0x20 shifts y alone. With 0x44 the text stays at the rectangle's top left corner instead of
    // going to its far edges.
    for (const auto& c : cases) {
        beginTarget(400, 140);
        font->drawTextInRect("Rect", rect, glm::vec4(1), 20.0f, c.flags);
        auto inRect = readTarget();
        beginTarget(400, 140);
        font->drawText("Rect", c.x, c.y, glm::vec4(1), 20.0f, c.flags);
        EXPECT_EQ(inRect.pixels, readTarget().pixels) << std::hex << c.flags;
    }
}

TEST_F(Fonts, TinySizesDrawNothing) {
    auto font = GUIFont::create("Font", kFont);
    beginTarget(64, 32);
    font->drawTextTopLeft("nothing", 2, 2, glm::vec4(1), 0.19f);
    int x0, y0, x1, y1;
    EXPECT_FALSE(gltest::coveredBox(readTarget(), 0, x0, y0, x1, y1));
    // Set to -1 so that the zeros below prove that measureText writes its results even when the
    // size is too small to draw.
    float w = -1, h = -1;
    font->measureText("nothing", 0.1f, w, h);
    EXPECT_EQ(w, 0.0f);
    EXPECT_EQ(h, 0.0f);
}

}  // namespace
