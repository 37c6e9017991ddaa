// The glyph atlas engine without OpenGL: a recording renderer behind the
// callbacks, DejaVu Sans from the system's fonts.
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/File.h"
#include "presentation/gui/GlyphContext.h"
#include "presentation/gui/SkylineAtlas.h"
#include "presentation/gui/Utf8Decoder.h"
#include "tests/support/TestSupport.h"

#include <stb_truetype.h>

using player::CachedGlyph;
using player::GlyphContext;
using player::SkylineAtlas;

namespace {

// Drives the glyph engine through recorded render callbacks, so a test can compare which uploads
// and draws happened, and in what order, with no graphics device. Tests of layout share a context
// with one loaded font and read back either the recorded quads or the engine's glyph cache, atlas
// pixels and dirty rectangle. Tests of font loading damage copies of a sound font at known offsets
// and expect a quiet refusal. The text decoder and the rectangle packer are tested directly,
// without a context. The recorded calls pile up in shared state, so tests clear them before the
// step they measure.
const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// What a to d hold depends on the kind: width and height for a create, the four rectangle values
// for an update, and the number of quads in a for a draw. Only draws fill positions, with four
// floats a quad.
struct Call {
    char kind;  // 'c' create, 'u' update, 'd' draw, 'x' delete
    int a = 0, b = 0, c = 0, d = 0;
    std::vector<float> positions;
};

// The callbacks keep a raw pointer to this object, and destroying a context calls one of them. A
// recorder therefore has to outlive its context and must not be moved or copied while in use.
struct Recorder {
    std::vector<Call> calls;
    int createAnswer = 1;

    // The lambdas capture nothing, so that they convert to plain function pointers; they find the
    // recorder again through the user pointer.
    player::GlyphRenderCallbacks callbacks() {
        player::GlyphRenderCallbacks cb;
        cb.user = this;
        cb.create = [](void* u, int w, int h) {
            auto* r = static_cast<Recorder*>(u);
            r->calls.push_back(Call{'c', w, h, 0, 0, {}});
            return r->createAnswer;
        };
        // A resize runs the same function as a create, so it shows up as 'c' and gives the same
        // createAnswer.
        cb.resize = cb.create;
        cb.update = [](void* u, const int* rect, const uint8_t*) {
            static_cast<Recorder*>(u)->calls.push_back(Call{'u', rect[0], rect[1], rect[2], rect[3], {}});
        };
        cb.draw = [](void* u, const float* pos, const float*, const uint32_t*, int count) {
            Call c{'d', count, 0, 0, 0, {}};
            // The floats are copied here so that tests can compare them after the callback has
            // returned.
            c.positions.assign(pos, pos + count * 4);
            static_cast<Recorder*>(u)->calls.push_back(c);
        };
        cb.remove = [](void* u) { static_cast<Recorder*>(u)->calls.push_back(Call{'x', 0, 0, 0, 0, {}}); };
        return cb;
    }
    std::string kinds() const {
        std::string s;
        for (const auto& c : calls) s += c.kind;
        return s;
    }
    // Adds up quads over the draws, not the draws themselves: batches of 512 and 88 give 600.
    int quadsDrawn() const {
        int n = 0;
        for (const auto& c : calls)
            if (c.kind == 'd') n += c.a;
        return n;
    }
};

class GlyphLayout : public ::testing::Test {
protected:
    void SetUp() override {
        ctx = GlyphContext::create(1024, 1024, rec.callbacks());
        ASSERT_TRUE(ctx);
        ASSERT_EQ(ctx->addFont("Font", kFont), 0);
        // Drops the 'c' recorded by the creation, so each test starts with an empty record.
        rec.calls.clear();
    }
    // Quads of one draw of text with the current state.
    std::vector<float> quadsOf(const char* text, float x = 0, float y = 0) {
        // Clearing first means earlier calls are lost, so a test must read what it needs of them
        // before calling this. Quads split over several draws come back joined in order, each as
        // left, top, right, bottom.
        rec.calls.clear();
        ctx->drawText(x, y, text);
        std::vector<float> all;
        for (const auto& c : rec.calls)
            if (c.kind == 'd') all.insert(all.end(), c.positions.begin(), c.positions.end());
        return all;
    }
    // Declared before ctx because members are destroyed in reverse order: the context goes first
    // and its delete callback still finds a live recorder.
    Recorder rec;
    std::unique_ptr<GlyphContext> ctx;
};

TEST(GlyphContextCreation, StartsWithTheTwoByTwoBlockAndTheInitialState) {
    Recorder rec;
    auto ctx = GlyphContext::create(256, 128, rec.callbacks());
    ASSERT_TRUE(ctx);
    EXPECT_EQ(rec.kinds(), "c");
    EXPECT_EQ(rec.calls[0].a, 256);
    // The skyline steps down from height 2 over the block to 0 over the rest, and the widths 2 +
    // 254 make up the atlas width of 256.
    const auto& nodes = ctx->atlas().nodes();
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0].x, 0);
    EXPECT_EQ(nodes[0].y, 2);
    EXPECT_EQ(nodes[0].width, 2);
    EXPECT_EQ(nodes[1].x, 2);
    EXPECT_EQ(nodes[1].y, 0);
    EXPECT_EQ(nodes[1].width, 254);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(ctx->atlasPixels()[y * 256 + x], 255);
    EXPECT_EQ(ctx->atlasPixels()[2], 0);
    // The rectangle is kept as left, top, right, bottom with the far edges exclusive, so a block
    // covering columns 0 and 1 ends at 2.
    EXPECT_EQ(ctx->dirtyRect()[0], 0);
    EXPECT_EQ(ctx->dirtyRect()[2], 2);
    const auto& st = ctx->state();
    EXPECT_EQ(st.font, 0);
    EXPECT_EQ(st.size, 12.0f);
    EXPECT_EQ(st.color, 0xFFFFFFFFu);
    EXPECT_EQ(st.align, 65);
    ctx.reset();
    EXPECT_EQ(rec.kinds(), "cx");
}

// A create callback that answers 0 makes the whole creation fail, yet the delete callback still
// runs once, so a renderer must cope with a delete after its own refusal.
TEST(GlyphContextCreation, RendererRefusalFailsAndStillDeletes) {
    Recorder rec;
    rec.createAnswer = 0;
    EXPECT_FALSE(GlyphContext::create(64, 64, rec.callbacks()));
    EXPECT_EQ(rec.kinds(), "cx");
}

TEST(GlyphContextFonts, FilesThatAreNotTrueTypeAreRefusedQuietly) {
    testsupport::TempDir dir;
    std::string font;
    ASSERT_TRUE(readFileWhole(kFont, font));
    testsupport::writeText(dir.file("text.ttf"), "hello, not a font at all");
    testsupport::writeText(dir.file("empty.ttf"), "");
    testsupport::writeText(dir.file("cut.ttf"), font.substr(0, 200));
    testsupport::writeText(dir.file("png.ttf"), "\x89PNG\r\n\x1a\n0000000000000000");
    // 64 bytes hold the 12-byte header and three whole 16-byte table records, so the start looks
    // right while the tables it points to are absent.
    std::string badTable = font.substr(0, 64);  // a directory whose tables lie beyond the end
    testsupport::writeText(dir.file("dir.ttf"), badTable);

    Recorder rec;
    auto ctx = GlyphContext::create(64, 64, rec.callbacks());
    // Empties the log so that the search for "error" below sees only what these six loads wrote.
    testsupport::resetLog();
    for (const char* name : {"missing.ttf", "text.ttf", "empty.ttf", "cut.ttf", "png.ttf", "dir.ttf"})
        EXPECT_EQ(ctx->addFont("F", dir.file(name)), -1) << name;
    // A refused font takes up no slot, which is why the next good one gets id 0.
    EXPECT_EQ(ctx->fontCount(), 0);
    EXPECT_EQ(testsupport::logPage().find("error"), std::string::npos);

    EXPECT_EQ(ctx->addFont(std::string(80, 'n'), kFont), 0);
    // Names are cut to 63 characters; the 80 given here lose their last 17.
    EXPECT_EQ(ctx->fontName(0).size(), 63u);
    EXPECT_EQ(ctx->addFont("Second", kFont), 1);
    EXPECT_GT(ctx->fontAscender(0), 0.0f);
    EXPECT_LT(ctx->fontDescender(0), 0.0f);
    // Both metrics are fractions of the line height, with the descender negative, so their
    // difference is one and multiplying by the size gives pixels.
    EXPECT_NEAR(ctx->fontAscender(0) - ctx->fontDescender(0), 1.0f, 1e-6);
    // Unowned bytes are used where they are.
    auto* bytes = reinterpret_cast<const uint8_t*>(font.data());
    EXPECT_EQ(ctx->addFontMemory("Mem", bytes, font.size(), false), 2);
    // Starting one byte late shifts the whole header, so the file's opening mark no longer matches
    // and the load is refused.
    EXPECT_EQ(ctx->addFontMemory("Bad", bytes + 1, font.size() - 1, false), -1);
}

// Damaged fonts: a sound file with one part broken in a way that would make
// the font reader leave the bytes, recurse for ever or stop the program.
class DamagedFonts : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(readFileWhole(kFont, font));
        // The parsed info points into font's buffer, so font must stay unchanged; the tests damage
        // copies and use info only for offsets, which hold for a copy too.
        ASSERT_TRUE(stbtt_InitFont(&info, bytes(font), 0));
        // Long offsets take four bytes a glyph, and the 4 * glyph steps in glyphAt and in the
        // damage cases depend on that.
        ASSERT_EQ(info.indexToLocFormat, 1);  // long offsets in DejaVu Sans
    }
    static unsigned char* bytes(std::string& s) { return reinterpret_cast<unsigned char*>(&s[0]); }
    // Font files store numbers with the high byte first, so the value is put together byte by
    // byte, whatever the machine's own order or alignment.
    static uint32_t u32(const std::string& s, size_t at) {
        const auto* p = reinterpret_cast<const unsigned char*>(s.data()) + at;
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    }
    // Writes the high byte first: 0xFFFE at offset 10 puts 0xFF at 10 and 0xFE at 11.
    static void put16(std::string& s, size_t at, uint16_t v) {
        s[at] = static_cast<char>(v >> 8);
        s[at + 1] = static_cast<char>(v & 0xFF);
    }
    static void put32(std::string& s, size_t at, uint32_t v) {
        put16(s, at, static_cast<uint16_t>(v >> 16));
        put16(s, at + 2, static_cast<uint16_t>(v & 0xFFFF));
    }
    // The location table gives offsets relative to the start of the outlines, hence the added
    // info.glyf. It reads from the sound font, so the result stays right even if a copy's location
    // table has been damaged.
    size_t glyphAt(int glyph) const { return info.glyf + u32(font, info.loca + 4 * glyph); }
    // Loads the bytes into a fresh context and draws with them when they load.
    int load(const std::string& bytesIn) {
        Recorder rec;
        auto ctx = GlyphContext::create(512, 512, rec.callbacks());
        // A heap block of exactly the file's size lets the address sanitizer notice a read even
        // one byte past the end, which spare capacity in a string could hide.
        uint8_t* copy = new uint8_t[bytesIn.size()];
        std::memcpy(copy, bytesIn.data(), bytesIn.size());
        // The last argument marks the bytes as owned, so they are not deleted here.
        const int id = ctx->addFontMemory("F", copy, bytesIn.size(), true);
        if (id >= 0) {
            ctx->setSize(30.0f);
            // The text mixes the kerned pair AV with characters of one, two, three and four bytes,
            // so kerning, the character map and outlines are all walked by a damaged font that
            // loads.
            ctx->drawText(0, 40, "AV Wo\xC3\xA4 \xE2\x82\xAC \xEF\xAC\x81 \xF0\x9F\x98\x80");
        }
        return id;
    }
    std::string font;
    stbtt_fontinfo info;
};

TEST_F(DamagedFonts, AreRefused) {
    const int a = stbtt_FindGlyphIndex(&info, 'A');
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"a glyph offset beyond the outlines", [&](std::string& f) { put32(f, info.loca + 4 * (a + 1), 0x7FFFFFF0u); }},
        {"glyph offsets running backwards", [&](std::string& f) { put32(f, info.loca + 4 * a, u32(f, info.loca + 4 * (a + 1)) + 4); }},
        {"no long horizontal metrics", [&](std::string& f) { put16(f, info.hhea + 34, 0); }},
        {"a character map beyond the end",
         [&](std::string& f) {
             // The table count sits at bytes 4 and 5, and the 16-byte records start at 12, each
             // with its tag first and its offset at +8. The new offset leaves only two bytes of
             // the file for the map.
             for (size_t i = 0, n = (uint8_t(f[4]) << 8) | uint8_t(f[5]); i < n; ++i)
                 if (f.compare(12 + 16 * i, 4, "cmap") == 0) put32(f, 12 + 16 * i + 8, static_cast<uint32_t>(f.size() - 2));
         }},
        {"a character map the reader does not handle", [&](std::string& f) { put16(f, info.index_map, 2); }},
        {"more character groups than the file holds",
         [&](std::string& f) {
             // The group count lies at +12 only in a format 12 map, so the format is confirmed
             // before writing there.
             ASSERT_EQ((uint8_t(f[info.index_map]) << 8) | uint8_t(f[info.index_map + 1]), 12);
             put32(f, info.index_map + 12, 0x10000000u);
         }},
        {"an outline with more points than bytes",
         [&](std::string& f) {
             const size_t g = glyphAt(a);
             const int contours = (uint8_t(f[g]) << 8) | uint8_t(f[g + 1]);
             // The ten-byte glyph header is followed by the last point index of each contour. The
             // final entry plus one is the number of points, so 0xFFFE claims 65535 of them.
             put16(f, g + 10 + 2 * (contours - 1), 0xFFFE);
         }},
        {"a compound glyph made of itself",
         [&](std::string& f) {
             const size_t g = glyphAt(a);
             // A contour count of -1 marks a compound glyph, whose first component then starts at
             // +10 with its flags, followed by the component's glyph index at +12.
             put16(f, g, 0xFFFF);           // compound
             put16(f, g + 10, 0x0002);      // offsets as x, y bytes; no further component
             put16(f, g + 12, static_cast<uint16_t>(a));
         }},
        {"a compound glyph with matched points",
         [&](std::string& f) {
             const size_t g = glyphAt(a);
             put16(f, g, 0xFFFF);
             // With the flags at zero the two arguments are point numbers to be matched rather
             // than x and y offsets.
             put16(f, g + 10, 0x0000);
             put16(f, g + 12, 3);
         }},
        {"no glyphs", [&](std::string& f) { put16(f, 0, 0x4F54); }},  // "OT..": not TrueType
    };
    for (const auto& c : cases) {
        // Each case starts from the sound font, so damages do not add up and a refusal belongs to
        // that one change.
        std::string damaged = font;
        c.damage(damaged);
        testsupport::resetLog();
        EXPECT_EQ(load(damaged), -1) << c.what;
        EXPECT_EQ(testsupport::logPage().find("error"), std::string::npos) << c.what;
    }
    EXPECT_EQ(load(font), 0);  // the font itself loads
}

// A font whose line is two units high scales its advances by six at 12 px: a
// blank's advance times ten no longer fits the glyph's short and is held at its end.
TEST_F(DamagedFonts, AnAdvanceBeyondAShortIsHeldInRange) {
    std::string tiny = font;
    put16(tiny, info.hhea + 4, 1);       // ascender
    put16(tiny, info.hhea + 6, 0xFFFF);  // descender -1
    Recorder rec;
    auto ctx = GlyphContext::create(512, 512, rec.callbacks());
    ASSERT_EQ(ctx->addFontMemory("F", reinterpret_cast<const uint8_t*>(tiny.data()), tiny.size(), false), 0);
    const CachedGlyph* blank = ctx->getGlyph(0, ' ', 120);
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->xAdvance, 32767);
    ctx->setSize(12.0f);
    // Each blank counts 32767 / 10 rounded, or 3277 pixels, so two come to about 6554; an advance
    // that had wrapped to a negative number would fail here.
    EXPECT_GT(ctx->textBounds(0, 0, "  ", nullptr, nullptr), 6000.0f);
}

TEST_F(DamagedFonts, RandomDamageNeverLeavesTheBytes) {
    // Bytes overwritten in the tables the reader walks; under the address
    // sanitizer any read outside the file ends the test.
    std::vector<std::pair<uint32_t, uint32_t>> tables;
    const size_t n = (uint8_t(font[4]) << 8) | uint8_t(font[5]);
    for (size_t i = 0; i < n; ++i) {
        const std::string tag = font.substr(12 + 16 * i, 4);
        if (tag == "cmap" || tag == "loca" || tag == "glyf" || tag == "hmtx" || tag == "hhea" || tag == "GPOS" ||
            tag == "kern" || tag == "maxp" || tag == "head")
            tables.emplace_back(u32(font, 12 + 16 * i + 8), u32(font, 12 + 16 * i + 12));
    }
    // A fixed seed makes the same damage on each run, so a failing round can be repeated.
    std::mt19937 rng(20261221);
    int loaded = 0;
    for (int round = 0; round < 40; ++round) {
        std::string damaged = font;
        for (int k = 0; k < 6; ++k) {
            const auto t = tables[rng() % tables.size()];
            // About half of the writes go to the first 64 bytes of a table, where counts and
            // offsets tend to lie and one wrong byte does more than in outline data.
            const uint32_t span = (rng() % 2) ? std::min<uint32_t>(t.second, 64) : t.second;
            // A third of the bytes become 0xFF, which readily turns counts and offsets into very
            // large or negative values.
            damaged[t.first + rng() % span] = static_cast<char>((rng() % 3 == 0) ? 0xFF : rng());
        }
        if (load(damaged) >= 0) ++loaded;
    }
    EXPECT_GT(loaded, 0);  // damage that the reader survives is not refused
}

TEST_F(GlyphLayout, FirstGlyphLandsRightOfTheBlockWithItsRingCleared) {
    const CachedGlyph* g = ctx->getGlyph(0, 'W', 200);
    ASSERT_NE(g, nullptr);
    // The reserved block covers columns 0 and 1 at the top, so the lowest free spot starts at x =
    // 2. Size 200 means 20 pixels, as glyph sizes are given in tenths.
    EXPECT_EQ(g->x0, 2);
    EXPECT_EQ(g->y0, 0);
    const uint8_t* px = ctx->atlasPixels();
    int inside = 0;
    for (int y = g->y0; y < g->y1; ++y)
        for (int x = g->x0; x < g->x1; ++x) {
            // The outermost pixel on each side of a cell stays empty, so that smoothing at a
            // glyph's edge does not pick up its neighbour in the atlas.
            const bool ring = y == g->y0 || y == g->y1 - 1 || x == g->x0 || x == g->x1 - 1;
            if (ring) {
                EXPECT_EQ(px[y * 1024 + x], 0) << x << "," << y;
            }
            if (!ring && px[y * 1024 + x]) ++inside;
        }
    EXPECT_GT(inside, 50);
    // The dirty rectangle covers the block and the cell.
    EXPECT_EQ(ctx->dirtyRect()[0], 0);
    EXPECT_EQ(ctx->dirtyRect()[2], g->x1);
    EXPECT_EQ(ctx->dirtyRect()[3], std::max<int>(2, g->y1));
    // A second look-up finds the same glyph.
    EXPECT_EQ(ctx->getGlyph(0, 'W', 200), g);
    EXPECT_EQ(ctx->glyphCount(0), 1);
}

TEST_F(GlyphLayout, SizesShareGlyphsByTenthsAndTinySizesDrawNothing) {
    // 12.34 and 12.3 both come to 123 tenths, so the second text finds the glyphs of the first and
    // the count stays the same.
    ctx->setSize(12.34f);
    ctx->drawText(0, 0, "abc");
    const int n = ctx->glyphCount(0);
    ctx->setSize(12.3f);
    ctx->drawText(0, 0, "abc");
    EXPECT_EQ(ctx->glyphCount(0), n);

    rec.calls.clear();
    ctx->setSize(0.19f);
    // When nothing is drawn the pen does not move, and the starting x comes back.
    EXPECT_EQ(ctx->drawText(42.0f, 10.0f, "abc"), 42.0f);
    EXPECT_EQ(rec.quadsDrawn(), 0);
    EXPECT_EQ(ctx->getGlyph(0, 'a', 1), nullptr);
}

TEST_F(GlyphLayout, SixHundredCharactersArriveInTwoBatchesEachAfterItsUpload) {
    std::string text;
    // The range 0x400 to 0x657 lies below 0x800, so two bytes encode each character; 0x400 becomes
    // D0 80.
    for (uint32_t cp = 0x400; cp < 0x400 + 600; ++cp) {  // new glyphs all the way
        char buf[4];
        buf[0] = static_cast<char>(0xC0 | (cp >> 6));
        buf[1] = static_cast<char>(0x80 | (cp & 0x3F));
        text.append(buf, 2);
    }
    ctx->drawText(0, 100, text.c_str());
    // A batch holds 512 quads, so the full one is sent midway and the other 88 at the end. Each
    // upload has to come before its draw, or the quads would show atlas areas the renderer has not
    // received.
    ASSERT_EQ(rec.kinds(), "udud");
    EXPECT_EQ(rec.calls[1].a, 512);
    EXPECT_EQ(rec.calls[3].a, 88);
    // The same text again: glyphs are cached, nothing to upload.
    rec.calls.clear();
    ctx->drawText(0, 100, text.c_str());
    EXPECT_EQ(rec.kinds(), "dd");
}

TEST_F(GlyphLayout, QuadsAreTheCellsInsetByOnePixelAtTruncatedPenPositions) {
    ctx->setSize(30.0f);
    auto q = quadsOf("H", 10.25f, 50.0f);
    ASSERT_EQ(q.size(), 4u);
    const CachedGlyph* g = ctx->getGlyph(0, 'H', 300);
    // With an offset of 2 the left edge is 10.25 + 2 + 1 = 13.25, cut to 13. The added 1 skips the
    // cell's empty border, which is also why the size below loses two pixels.
    EXPECT_EQ(q[0], static_cast<float>(static_cast<int>(10.25f + g->xOffset + 1)));
    EXPECT_EQ(q[1], static_cast<float>(static_cast<int>(50.0f + g->yOffset + 1)));
    EXPECT_EQ(q[2] - q[0], static_cast<float>(g->x1 - g->x0 - 2));
    EXPECT_EQ(q[3] - q[1], static_cast<float>(g->y1 - g->y0 - 2));
    const float end = ctx->drawText(10.25f, 50.0f, "H");
    // The advance is stored in tenths and rounded to whole pixels, so 226 becomes 23. The pen
    // itself keeps its fraction of 0.25; only the quads are cut to whole pixels.
    EXPECT_EQ(end, 10.25f + static_cast<int>(g->xAdvance / 10.0f + 0.5f));
}

TEST_F(GlyphLayout, KerningMovesThePenByThePairAdvanceTruncatedTowardZero) {
    // The pair's kerning from the font itself, through a copy of the font reader of our own.
    std::string bytes;
    ASSERT_TRUE(readFileWhole(kFont, bytes));
    stbtt_fontinfo info;
    ASSERT_TRUE(stbtt_InitFont(&info, reinterpret_cast<const unsigned char*>(bytes.data()), 0));
    const int gA = stbtt_FindGlyphIndex(&info, 'A'), gV = stbtt_FindGlyphIndex(&info, 'V');
    const int kern = stbtt_GetGlyphKernAdvance(&info, gA, gV);
    ASSERT_LT(kern, 0);  // DejaVu Sans kerns A and V together
    // A size at which kern x scale + 0.5 is negative with a fraction, where
    // truncation and rounding down part: -2.3 moves the pen by -2, not -3.
    int found = 0;
    for (int tenth = 100; tenth < 800; tenth += 3) {
        const float size = tenth / 10.0f;
        const float scale = stbtt_ScaleForPixelHeight(&info, size);
        const float k = kern * scale + 0.5f;
        // Keeps only the sizes that tell the two roundings apart, and skips values above -1, which
        // truncate to no kerning at all.
        if (k >= 0.0f || k == std::floor(k) || k > -1.0f) continue;
        ++found;
        ctx->setSize(size);
        const CachedGlyph* a = ctx->getGlyph(0, 'A', static_cast<short>(tenth));
        const CachedGlyph* v = ctx->getGlyph(0, 'V', static_cast<short>(tenth));
        ASSERT_TRUE(a && v);
        const int advA = static_cast<int>(a->xAdvance / 10.0f + 0.5f);
        const int advV = static_cast<int>(v->xAdvance / 10.0f + 0.5f);
        // Advances and kerning are each made whole before they are added. With advances of 20 and
        // 20 and a kerning value of -2.3 the result is 20 - 2 + 20 = 38.
        EXPECT_EQ(ctx->textBounds(0, 0, "AV"), static_cast<float>(advA + static_cast<int>(k) + advV)) << size;
        EXPECT_EQ(ctx->drawText(0, 0, "AV"), static_cast<float>(advA + static_cast<int>(k) + advV)) << size;
    }
    // Without this the test would pass even if the filter above had skipped each size.
    EXPECT_GT(found, 3);
}

TEST_F(GlyphLayout, HorizontalAlignmentPlacesThePen) {
    ctx->setSize(20.0f);
    const float advance = ctx->textBounds(0, 0, "Centre me");
    ctx->setAlign(player::GlyphAlignRight | player::GlyphAlignBaseline);
    // Right alignment starts the pen one advance to the left, so it ends at the given x.
    EXPECT_FLOAT_EQ(ctx->drawText(300.0f, 40.0f, "Centre me"), 300.0f);
    ctx->setAlign(player::GlyphAlignCenter | player::GlyphAlignBaseline);
    // Drawing shifts by half the advance less half a pixel, while textBounds shifts by the plain
    // half; for an advance of 101 that is 50 against 50.5.
    EXPECT_FLOAT_EQ(ctx->drawText(200.0f, 40.0f, "Centre me"), 200.0f - (advance * 0.5f - 0.5f) + advance);

    // A string whose advance is 101 at x = 200 starts its pen at 150.0.
    bool found = false;
    // The advance depends on the font's rounding at each size, so the loop searches for a size
    // that gives exactly 101 rather than fixing one.
    for (int tenth = 100; tenth < 600 && !found; ++tenth) {
        ctx->setAlign(player::GlyphAlignLeft | player::GlyphAlignBaseline);
        ctx->setSize(tenth / 10.0f);
        if (ctx->textBounds(0, 0, "Hello") != 101.0f) continue;
        found = true;
        ctx->setAlign(player::GlyphAlignCenter | player::GlyphAlignBaseline);
        auto centred = quadsOf("Hello", 200.0f, 0.0f);
        ctx->setAlign(player::GlyphAlignLeft | player::GlyphAlignBaseline);
        auto left = quadsOf("Hello", 150.0f, 0.0f);
        EXPECT_EQ(centred, left);
        // textBounds shifts by exactly half the advance.
        float b[4];
        ctx->setAlign(player::GlyphAlignCenter | player::GlyphAlignBaseline);
        ctx->textBounds(200.0f, 0.0f, "Hello", nullptr, b);
        float l[4];
        ctx->setAlign(player::GlyphAlignLeft | player::GlyphAlignBaseline);
        ctx->textBounds(200.0f, 0.0f, "Hello", nullptr, l);
        EXPECT_FLOAT_EQ(b[0], l[0] - 50.5f);
        EXPECT_FLOAT_EQ(b[2], l[2] - 50.5f);
    }
    EXPECT_TRUE(found);
}

// A text laid out once and drawn from its quads lands where drawText puts it,
// for every alignment.
TEST_F(GlyphLayout, ALaidOutTextDrawsTheQuadsOfDrawText) {
    const int aligns[] = {player::GlyphAlignLeft | player::GlyphAlignBaseline,
                          player::GlyphAlignCenter | player::GlyphAlignTop,
                          player::GlyphAlignRight | player::GlyphAlignBottom,
                          player::GlyphAlignCenter | player::GlyphAlignMiddle};
    for (int align : aligns) {
        ctx->setSize(30.0f);
        ctx->setAlign(align);
        std::vector<player::GlyphQuad> quads;
        ctx->layoutText(383.5f, 21.0f, "Hits 12 Misses 3", nullptr, quads);
        // One quad for each of the 16 characters, the three blanks included.
        ASSERT_EQ(quads.size(), 16u);
        const auto drawn = quadsOf("Hits 12 Misses 3", 383.5f, 21.0f);
        // Leaves only what drawQuads sends, so the comparison does not count the quads of drawText
        // a second time.
        rec.calls.clear();
        ctx->drawQuads(quads.data(), quads.size());
        std::vector<float> again;
        for (const auto& c : rec.calls)
            if (c.kind == 'd') again.insert(again.end(), c.positions.begin(), c.positions.end());
        EXPECT_EQ(again, drawn) << "alignment " << align;
    }
}

TEST_F(GlyphLayout, VerticalAlignmentOffsetsFollowTheFontMetrics) {
    const float size = 32.0f;
    ctx->setSize(size);
    const float asc = ctx->fontAscender(0), desc = ctx->fontDescender(0);
    struct Case {
        int align;
        float offset;
    } cases[] = {
        {player::GlyphAlignLeft | player::GlyphAlignTop, asc * size},
        {player::GlyphAlignLeft | player::GlyphAlignMiddle, (asc + desc) * 0.5f * size - 0.5f},
        {player::GlyphAlignLeft | player::GlyphAlignBaseline, 0.0f},
        {player::GlyphAlignLeft | player::GlyphAlignBottom, desc * size},
        {player::GlyphAlignLeft, 0.0f},
        // top is tested before middle, baseline before bottom
        {player::GlyphAlignTop | player::GlyphAlignBottom, asc * size},
        {player::GlyphAlignBaseline | player::GlyphAlignBottom, 0.0f},
    };
    for (const auto& c : cases) {
        ctx->setAlign(c.align);
        float b[4];
        ctx->textBounds(0.0f, 0.0f, "", nullptr, b);  // no glyphs: the bounds are the offset pen
        EXPECT_FLOAT_EQ(b[1], c.offset) << c.align;
        auto q = quadsOf("x", 0.0f, 100.0f);
        const CachedGlyph* g = ctx->getGlyph(0, 'x', 320);
        // The offset is added before the cut to whole pixels, so a fraction in it can change the
        // row in which the glyph lands.
        EXPECT_EQ(q[1], static_cast<float>(static_cast<int>(100.0f + c.offset + g->yOffset + 1))) << c.align;
    }
}

TEST_F(GlyphLayout, TextStaysOnOneLineALineFeedIsJustACharacter) {
    ctx->setSize(24.0f);
    auto ab = quadsOf("AB");
    auto anb = quadsOf("A\nB");
    ASSERT_EQ(ab.size(), 8u);
    ASSERT_EQ(anb.size(), 12u);  // the line feed is drawn with the font's glyph for it
    // With four floats a quad, B is the second quad of the first text, its top at index 5, and the
    // third quad of the other, its top at index 9.
    EXPECT_EQ(anb[9], ab[5]);    // B on the same line
    EXPECT_GT(anb[8], ab[4]);    // and further right
}

TEST_F(GlyphLayout, InvalidUtf8EndsTheVisibleText) {
    // The literal is split because C and D are hexadecimal digits and would otherwise be read as
    // part of the escape. The two quads before the bad byte remain, and the sound characters after
    // it are not drawn.
    EXPECT_EQ(quadsOf("AB\xFF" "CD").size(), 8u);
    EXPECT_EQ(quadsOf("AB\xC3").size(), 8u);      // cut sequence at the end
    EXPECT_EQ(quadsOf("A\xC0\x80" "B").size(), 4u);  // overlong
    EXPECT_EQ(quadsOf("\xC3\xA9t\xC3\xA9").size(), 12u);
    // end stops early
    rec.calls.clear();
    const char* t = "ABCDEF";
    // The end pointer is exclusive, so t + 2 draws A and B.
    ctx->drawText(0, 0, t, t + 2);
    EXPECT_EQ(rec.quadsDrawn(), 2);
}

TEST(GlyphUtf8, DecoderAgreesWithTheEncodingOfEveryScalarValue) {
    // Encodes by size alone and does not reject surrogates, so the loop below can feed their
    // three-byte forms to the decoder.
    auto encode = [](uint32_t cp, std::string& out) {
        out.clear();
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    };
    std::string bytes;
    for (uint32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        encode(cp, bytes);
        uint32_t state = 0, got = 0;
        // One byte goes in at a time, with state carried between calls: 0 means a character is
        // complete and 12 means the input was rejected.
        for (char c : bytes) player::decodeUtf8(&state, &got, static_cast<unsigned char>(c));
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            ASSERT_EQ(state, 12u) << cp;  // surrogates are refused
        } else {
            ASSERT_EQ(state, 0u) << cp;
            ASSERT_EQ(got, cp);
        }
    }
    // These cover overlong forms of two, three and four bytes, a value just past 0x10FFFF, a byte
    // that can start no sequence, and a continuation byte with nothing before it.
    for (const char* bad : {"\xC0\xAF", "\xE0\x80\xAF", "\xF0\x80\x80\xAF", "\xF4\x90\x80\x80", "\xF5", "\x80"}) {
        uint32_t state = 0, cp = 0;
        for (const char* p = bad; *p; ++p) player::decodeUtf8(&state, &cp, static_cast<unsigned char>(*p));
        EXPECT_EQ(state, 12u) << bad;
        // Even a plain letter does not bring the decoder back; a caller that wants to go on must
        // set the state to 0 itself.
        player::decodeUtf8(&state, &cp, 'A');
        EXPECT_EQ(state, 12u);  // once rejected, always rejected
    }
}

TEST(GlyphAtlasFull, NewCharactersStopDrawingCachedOnesStillDraw) {
    Recorder rec;
    auto ctx = GlyphContext::create(128, 128, rec.callbacks());
    ASSERT_EQ(ctx->addFont("F", kFont), 0);
    ctx->setSize(40.0f);
    ctx->drawText(0, 0, "A");
    int made = 0;
    // A null result means that no room was left for the cell; the count of successes is compared
    // with the number of tries to prove that this happened.
    for (uint32_t cp = 'B'; cp < 'z'; ++cp)
        if (ctx->getGlyph(0, cp, 400)) ++made;
    ASSERT_LT(made, 'z' - 'B');  // the atlas ran out
    const int cached = ctx->glyphCount(0);
    rec.calls.clear();
    EXPECT_EQ(ctx->drawText(7.0f, 50.0f, "\xE2\x82\xAC\xE2\x84\xA2"), 7.0f);  // new: euro, trade mark
    EXPECT_EQ(rec.quadsDrawn(), 0);
    // A character that found no room leaves no entry in the cache and no advance, so the pen stays
    // at 7.
    EXPECT_EQ(ctx->glyphCount(0), cached);
    rec.calls.clear();
    ctx->drawText(7.0f, 50.0f, "\xE2\x82\xAC" "A");
    // The euro sign is passed over without ending the text, and the A cached before the atlas
    // filled up is still drawn.
    EXPECT_EQ(rec.quadsDrawn(), 1);
}

TEST(GlyphMeasure, TextBoundsCreatesGlyphsButCallsNothing) {
    Recorder rec;
    auto ctx = GlyphContext::create(256, 256, rec.callbacks());
    ASSERT_EQ(ctx->addFont("F", kFont), 0);
    rec.calls.clear();
    float b[4] = {0, 0, 0, 0};
    const float adv = ctx->textBounds(10.0f, 20.0f, "Hi", nullptr, b);
    EXPECT_GT(adv, 0.0f);
    EXPECT_EQ(ctx->glyphCount(0), 2);
    // Measuring puts the glyphs into the atlas in memory and widens the dirty rectangle, but
    // leaves the upload to a later flush.
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_LE(b[0], 11.0f);
    EXPECT_LT(b[1], 20.0f);  // glyphs stand above the baseline
    EXPECT_GT(b[2], 10.0f + adv - 3.0f);
    // A bad font id measures nothing.
    ctx->setFont(3);
    // Font 3 does not exist here; measuring gives zero and drawing returns its starting x, without
    // sending the upload still pending from the first measurement.
    EXPECT_EQ(ctx->textBounds(0, 0, "Hi"), 0.0f);
    EXPECT_EQ(ctx->drawText(5.0f, 0, "Hi"), 5.0f);
    ctx->flush();  // the dirty atlas reaches the renderer only on a flush
    EXPECT_EQ(rec.kinds(), "u");
    // After an upload the rectangle is turned inside out, with the left edge at the atlas width
    // and the bottom at 0, so the next glyph's edges replace these through plain minimum and
    // maximum.
    EXPECT_EQ(ctx->dirtyRect()[0], 256);
    EXPECT_EQ(ctx->dirtyRect()[3], 0);
}

// Packer cases: a sequence of rectangles and the skyline that results.
struct PackCase {
    const char* name;
    int width, height;
    // Width and height of each rectangle, in the order they are added; positions has one entry for
    // each of them.
    std::vector<std::pair<int, int>> rects;
    std::vector<std::pair<int, int>> positions;  // -1, -1 for no room
    // Each is x, height and width, from left to right without gaps, so the widths add up to the
    // atlas width, as 30 + 40 + 10 + 20 = 100.
    std::vector<std::array<int, 3>> nodes;
};

class Packer : public ::testing::TestWithParam<PackCase> {};

TEST_P(Packer, PlacesAndLeavesTheSkyline) {
    const auto& c = GetParam();
    // A bare atlas has no reserved block, so the first rectangle that fits lands at 0, 0.
    SkylineAtlas atlas(c.width, c.height);
    for (size_t i = 0; i < c.rects.size(); ++i) {
        int x = -1, y = -1;
        const bool ok = atlas.addRect(c.rects[i].first, c.rects[i].second, x, y);
        if (c.positions[i].first < 0) {
            // A refused rectangle must leave the skyline alone: in "no_room" the 50 x 20 one still
            // lands at 0, 0 after two refusals.
            EXPECT_FALSE(ok) << i;
        } else {
            EXPECT_TRUE(ok) << i;
            // In "equal_bottoms_go_to_the_narrower_node" the last 20 x 5 could end at height 10 on
            // the node at 0, 40 wide, or on the one at 70, 30 wide; it takes 70.
            EXPECT_EQ(x, c.positions[i].first) << i;
            EXPECT_EQ(y, c.positions[i].second) << i;
        }
    }
    // Stops the test on a mismatch, since the loop below indexes both lists by the expected
    // length.
    ASSERT_EQ(atlas.nodes().size(), c.nodes.size());
    for (size_t i = 0; i < c.nodes.size(); ++i) {
        EXPECT_EQ(atlas.nodes()[i].x, c.nodes[i][0]) << i;
        EXPECT_EQ(atlas.nodes()[i].y, c.nodes[i][1]) << i;
        // Neighbours of equal height merge: in "row" three rectangles of height 5, with widths 10,
        // 20 and 70, leave a single node of width 100.
        EXPECT_EQ(atlas.nodes()[i].width, c.nodes[i][2]) << i;
    }
}

// In the case of the rectangle over two nodes, the 25 x 5 one starts at x = 70, where 10 columns
// have height 10 and the rest height 0. It rests on the higher, reaches 15 and merges with the 40
// columns to its left, giving width 65 and leaving 5 columns at 0. The names become parts of test
// names, so they may hold only letters, digits and underscores and must differ.
INSTANTIATE_TEST_SUITE_P(
    Skyline, Packer,
    ::testing::Values(
        PackCase{"row", 100, 100, {{10, 5}, {20, 5}, {70, 5}}, {{0, 0}, {10, 0}, {30, 0}}, {{0, 5, 100}}},
        PackCase{"lowest_bottom_wins",
                 100,
                 100,
                 {{30, 20}, {30, 10}, {30, 5}},
                 {{0, 0}, {30, 0}, {60, 0}},
                 {{0, 20, 30}, {30, 10, 30}, {60, 5, 30}, {90, 0, 10}}},
        PackCase{"fills_lowest_then_merges",
                 100,
                 100,
                 {{50, 10}, {10, 10}, {40, 10}, {10, 5}},
                 {{0, 0}, {50, 0}, {60, 0}, {0, 10}},
                 {{0, 15, 10}, {10, 10, 90}}},
        PackCase{"spans_nodes_at_their_highest",
                 100,
                 100,
                 {{20, 30}, {20, 10}, {30, 5}},
                 {{0, 0}, {20, 0}, {40, 0}},
                 {{0, 30, 20}, {20, 10, 20}, {40, 5, 30}, {70, 0, 30}}},
        PackCase{"no_room", 50, 20, {{60, 5}, {10, 25}, {50, 20}, {1, 1}}, {{-1, -1}, {-1, -1}, {0, 0}, {-1, -1}},
                 {{0, 20, 50}}},
        PackCase{"exactly_full_height", 40, 40, {{40, 40}}, {{0, 0}}, {{0, 40, 40}}},
        PackCase{"a_partly_covered_node_keeps_its_rest",
                 100,
                 100,
                 {{30, 20}, {50, 10}, {40, 5}},
                 {{0, 0}, {30, 0}, {30, 10}},
                 {{0, 20, 30}, {30, 15, 40}, {70, 10, 10}, {80, 0, 20}}},
        PackCase{"a_rectangle_over_two_nodes_sits_on_the_higher",
                 100,
                 100,
                 {{30, 20}, {50, 10}, {40, 5}, {25, 5}},
                 {{0, 0}, {30, 0}, {30, 10}, {70, 10}},
                 {{0, 20, 30}, {30, 15, 65}, {95, 0, 5}}},
        PackCase{"equal_bottoms_go_to_the_narrower_node",
                 100,
                 100,
                 {{40, 5}, {30, 10}, {30, 5}, {20, 5}},
                 {{0, 0}, {40, 0}, {70, 0}, {70, 5}},
                 {{0, 5, 40}, {40, 10, 50}, {90, 5, 10}}},
        PackCase{"covered_nodes_are_cut",
                 100,
                 100,
                 {{10, 10}, {10, 20}, {10, 30}, {50, 5}},
                 {{0, 0}, {10, 0}, {20, 0}, {30, 0}},
                 {{0, 10, 10}, {10, 20, 10}, {20, 30, 10}, {30, 5, 50}, {80, 0, 20}}}),
    [](const ::testing::TestParamInfo<PackCase>& i) { return std::string(i.param.name); });

}  // namespace
