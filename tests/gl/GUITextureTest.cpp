// GUI textures, sprites and atlases on a headless context.
#include <epoxy/gl.h>
#include <cmath>
#include <string>

#include "common/Log.h"
#include "platform/gl/Draw.h"
#include "presentation/gui/GUIGraphic.h"
#include "presentation/gui/GUISprite.h"
#include "presentation/gui/GUITexture.h"
#include "tests/gl/harness/GLHarness.h"
#include "tests/support/TestSupport.h"

using gltest::pixelAt;
using gltest::Rgba;
using player::GUIGraphic;
using player::GUIRect;
using player::GUISprite;
using player::GUITexture;

namespace {

class GUITextures : public gltest::GLFixture {};

// A width x height buffer whose pixel (x, row) holds red = x, green = row.
std::vector<uint8_t> codedBuffer(int width, int height) {
    std::vector<uint8_t> px;
    // Each coordinate is held in one byte, so pixels stay distinct up to 256 columns and rows;
    // beyond that the codes would repeat. Row 0 comes first in the buffer, and the user of the
    // buffer decides whether that is top or bottom.
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x) px.insert(px.end(), {uint8_t(x), uint8_t(row), 0, 255});
    return px;
}

TEST_F(GUITextures, BufferRowsAreInOpenGLOrder) {
    auto px = codedBuffer(8, 4);
    auto tex = GUITexture::create(8, 4, px.data());
    ASSERT_TRUE(tex);
    EXPECT_GT(tex->getId(), 0);
    auto sprite = GUISprite::create(tex);
    ASSERT_TRUE(sprite);
    // Target and texture have the same size, so one pixel shows one texel and its colour names the
    // place it came from.
    beginTarget(8, 4);
    // Source areas count from the top while the buffer starts at the bottom, so source row 0 of
    // four is buffer row 3, and green reads 3.
    sprite->draw(GUIRect{0, 0, 8, 1}, GUIRect{0, 0, 8, 1});  // the top row as source areas see it
    auto img = readTarget();
    EXPECT_EQ(pixelAt(img, 3, 0), (Rgba{3, 3, 0, 255}));    // the buffer's last row
    // Covers the whole target, so nothing of the first draw is left to confuse the next check.
    sprite->draw(GUIRect{0, 0, 8, 4}, GUIRect{0, 0, 8, 4});
    img = readTarget();
    EXPECT_EQ(pixelAt(img, 5, 3), (Rgba{5, 0, 0, 255}));    // the buffer's first row at the bottom
}

TEST_F(GUITextures, ImageFilesHaveTheirTopRowOnTop) {
    testsupport::TempDir dir;
    platform::Image image;
    image.width = 4;
    image.height = 4;
    // The same bytes as a raw buffer would give, but in a picture row 0 is the top row. The file
    // must therefore come out the other way up than in the test above.
    image.pixels = codedBuffer(4, 4);
    ASSERT_TRUE(image.savePng(dir.file("coded.png")));
    auto tex = GUITexture::create(dir.file("coded.png"));
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->getWidth(), 4);
    auto sprite = GUISprite::create(tex);
    beginTarget(4, 4);
    sprite->draw(GUIRect{0, 0, 4, 4}, GUIRect{0, 0, 4, 4});
    auto img = readTarget();
    // Red 2 is the column and green 0 the file's first row, now at the top; the check after it
    // finds row 3 at the bottom.
    EXPECT_EQ(pixelAt(img, 2, 0), (Rgba{2, 0, 0, 255}));
    EXPECT_EQ(pixelAt(img, 2, 3), (Rgba{2, 3, 0, 255}));
}

TEST_F(GUITextures, SourceRectangleTermsAreTruncatedEachOnItsOwn) {
    auto px = codedBuffer(64, 2);
    auto sprite = GUISprite::create(GUITexture::create(64, 2, px.data()));
    ASSERT_TRUE(sprite);
    // Twenty pixels for a width of 20.6 cut to 20: each target column shows exactly one source
    // column.
    beginTarget(20, 2);
    // x = 10.7, w = 20.6: columns 10 up to, not including, 30 (not 10.7 + 20.6 = 31.3).
    sprite->draw(GUIRect{0, 0, 20, 2}, GUIRect{10.7f, 0.9f, 20.6f, 1.2f});
    auto img = readTarget();
    // Red runs from 10 to 29. Adding before cutting would end the area at 31, spread 21 columns
    // over 20 pixels and shift some of these values.
    for (int x = 0; x < 20; ++x) EXPECT_EQ(pixelAt(img, x, 0).r, 10 + x) << x;
    EXPECT_EQ(pixelAt(img, 0, 0).g, 1);  // y 0.9 -> row 0 from the top, the buffer's second row
    EXPECT_EQ(pixelAt(img, 0, 1).g, 1);  // h 1.2 -> one row, stretched over the destination
}

TEST_F(GUITextures, SpritesSampleNearestAndClampToEdge) {
    // Red and green are the first row, which is the bottom one, and blue and white the row above
    // it.
    const uint8_t px[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    auto tex = GUITexture::create(2, 2, px);
    auto sprite = GUISprite::create(tex);
    ASSERT_TRUE(sprite);
    GLint minF = 0, magF = 0, ws = 0, wt = 0, wr = 0;
    // Read after the sprite has been made, so the values are those in force when it draws.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(tex->getId()));
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minF);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magF);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &ws);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wt);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_R, &wr);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(minF, GL_NEAREST);
    EXPECT_EQ(magF, GL_NEAREST);
    EXPECT_EQ(ws, GL_CLAMP_TO_EDGE);
    EXPECT_EQ(wt, GL_CLAMP_TO_EDGE);
    EXPECT_EQ(wr, GL_CLAMP_TO_EDGE);

    beginTarget(16, 16);
    // Each texel is enlarged to 8 x 8 pixels. Linear filtering would mix colours near the borders
    // at 8, and repeating at the edges could bring in the opposite side.
    sprite->draw(GUIRect{0, 0, 16, 16}, GUIRect{0, 0, 2, 2});
    auto img = readTarget();
    // Four solid blocks, no blended texel anywhere.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // The upper half shows the buffer's second row, blue and white, and the lower half its
            // first, red and green.
            const Rgba want = y < 8 ? (x < 8 ? Rgba{0, 0, 255, 255} : Rgba{255, 255, 255, 255})
                                    : (x < 8 ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 0, 255});
            // An ASSERT stops at the first wrong pixel instead of reporting up to 256 of them.
            ASSERT_EQ(pixelAt(img, x, y), want) << x << "," << y;
        }
}

TEST_F(GUITextures, SourceTermsBeyondAnIntAreHeldAtItsEnds) {
    auto px = codedBuffer(4, 1);
    auto sprite = GUISprite::create(GUITexture::create(4, 1, px.data()));
    ASSERT_TRUE(sprite);
    beginTarget(4, 1);
    // Corners whose integer sum would overflow, and terms that are no number.
    sprite->draw(GUIRect{0, 0, 4, 1}, GUIRect{2e9f, 0, 2e9f, 1});
    sprite->draw(GUIRect{0, 0, 4, 1}, GUIRect{-3e38f, std::nanf(""), 1e30f, 1});
    // An ordinary draw afterwards is unaffected.
    sprite->draw(GUIRect{0, 0, 4, 1}, GUIRect{0, 0, 4, 1});
    // What the two odd draws put on the target is not checked, as the last draw covers it. They
    // have to return and leave the sprite usable.
    auto img = readTarget();
    EXPECT_EQ(pixelAt(img, 2, 0), (Rgba{2, 0, 0, 255}));
}

TEST_F(GUITextures, TintMultipliesAndTheDrawingColourIsRestored) {
    const uint8_t px[4] = {255, 128, 64, 255};
    auto sprite = GUISprite::create(GUITexture::create(1, 1, px));
    beginTarget(4, 4);
    // With blending off the target receives tint times texel as it is, alpha included, and the
    // result does not depend on what was there before.
    platform::setAlphaBlending(false);
    // An unusual colour, unlike white or the tint, so that leaving either of those behind would
    // show.
    platform::setColor(0.1f, 0.2f, 0.3f, 0.4f);
    sprite->draw(GUIRect{0, 0, 2, 4}, GUIRect{0, 0, 1, 1}, glm::vec4(0.5f, 1.0f, 0.0f, 0.5f));
    EXPECT_EQ(platform::color(), glm::vec4(0.1f, 0.2f, 0.3f, 0.4f));
    sprite->draw(GUIRect{2, 0, 2, 4}, GUIRect{0, 0, 1, 1});  // white, opaque: the texture as it is
    EXPECT_EQ(platform::color(), glm::vec4(0.1f, 0.2f, 0.3f, 0.4f));
    // Blending and white are set again so that drawing after this point does not inherit this
    // test's state.
    platform::setAlphaBlending(true);
    platform::setColor(1, 1, 1, 1);
    auto img = readTarget();
    const Rgba tinted = pixelAt(img, 0, 0);
    // 255 * 0.5 is 127.5, which may be stored as 127 or 128, hence the tolerance of 1. Green is
    // 128 * 1, and blue is exactly 0 because its tint is 0.
    EXPECT_NEAR(tinted.r, 128, 1);
    EXPECT_NEAR(tinted.g, 128, 1);
    EXPECT_EQ(tinted.b, 0);
    EXPECT_NEAR(tinted.a, 128, 1);
    EXPECT_EQ(pixelAt(img, 3, 3), (Rgba{255, 128, 64, 255}));
}

TEST_F(GUITextures, BadBuffersAndFilesGiveNoTexture) {
    testsupport::resetLog();
    EXPECT_FALSE(GUITexture::create(4, 4, nullptr));
    EXPECT_TRUE(testsupport::logContains("Input texture buffer is invalid"));
    const uint8_t px[4] = {0, 0, 0, 0};
    // The pointer is good here, so the call gets past the buffer check and fails on the size, with
    // a different message.
    EXPECT_FALSE(GUITexture::create(0, 0, px));
    EXPECT_TRUE(testsupport::logContains("Unable to create texture"));
    EXPECT_FALSE(GUISprite::create(nullptr));

    testsupport::TempDir dir;
    // Begins with the PNG signature, so the file looks like a PNG from its first bytes but has no
    // chunks to decode.
    testsupport::writeText(dir.file("broken.png"), "\x89PNG\r\n\x1a\n but nothing after");
    // Cleared so that the entry found below belongs to the broken file and not to the buffers
    // above.
    testsupport::resetLog();
    EXPECT_FALSE(GUITexture::create(dir.file("broken.png")));
    EXPECT_TRUE(testsupport::logContains("Unable to decode image"));
    EXPECT_FALSE(GUITexture::create(dir.file("absent.png")));
}

// Atlas files ------------------------------------------------------------------

class Atlas : public gltest::GLFixture {
protected:
    void SetUp() override {
        // The base comes first, as it prepares the context that loading an atlas texture needs.
        gltest::GLFixture::SetUp();
        platform::Image image;
        image.width = 64;
        image.height = 32;
        image.pixels = codedBuffer(64, 32);
        ASSERT_TRUE(image.savePng(dir.file("Sheet.png")));
        // The slash is part of the value handed to create, and getFolder has to give it back
        // unchanged.
        folder = dir.path() + "/";
    }
    // Writes Atlas.xml afresh on each call, then loads it. The result is null when the atlas is
    // refused, which the failure cases rely on.
    std::shared_ptr<GUIGraphic> load(const std::string& xml) {
        testsupport::writeText(dir.file("Atlas.xml"), xml);
        return GUIGraphic::create(dir.file("Atlas.xml"), folder);
    }
    // googletest builds a new fixture object for each test, so each one has its own folder and
    // sheet.
    testsupport::TempDir dir;
    std::string folder;
};

// Holds one of each thing the reader must cope with: a comment, an element that is not a sprite
// though it has all the attributes of one, a number with letters after it, and a repeated name.
const char* kGood = R"(<?xml version="1.0" encoding="utf-8"?>
<!-- made by hand -->
<TextureAtlas imagePath="Sheet.png">
  <sprite n="Button" x="0" y="0" w="30" h="10"/>
  <note n="ignored" x="1" y="1" w="1" h="1"/>
  <sprite n="Toggle" x="2.5" y="10" w="12px" h="6"/>
  <sprite n="Button" x="9" y="9" w="9" h="9"/>
</TextureAtlas>
)";

TEST_F(Atlas, LoadsNamedSpritesKeepingTheFirstOfARepeatedName) {
    auto atlas = load(kGood);
    ASSERT_TRUE(atlas);
    // Button and Toggle: neither the note nor the second Button is counted.
    EXPECT_EQ(atlas->getSprites().size(), 2u);
    GUIRect r;
    ASSERT_TRUE(atlas->getSprite("Button", r));
    EXPECT_EQ(r.x, 0.0f);
    // The first Button is 30 wide and the repeated one 9, so this tells which of them was kept.
    EXPECT_EQ(r.w, 30.0f);
    ASSERT_TRUE(atlas->getSprite("Toggle", r));
    EXPECT_EQ(r.x, 2.5f);
    EXPECT_EQ(r.w, 12.0f);  // a number followed by letters reads as the number
    EXPECT_EQ(atlas->getSpriteX("Toggle"), 2.5f);
    EXPECT_EQ(atlas->getSpriteX("Missing"), -1.0f);
    // Filled with known values to show that a failed lookup leaves the caller's rectangle alone.
    GUIRect untouched{1, 2, 3, 4};
    EXPECT_FALSE(atlas->getSprite("button", untouched));  // names are case-sensitive
    EXPECT_EQ(untouched.x, 1.0f);
    EXPECT_EQ(untouched.h, 4.0f);
    ASSERT_TRUE(atlas->getAtlasSprite());
    // The sprite and the atlas share one texture; the picture is not uploaded twice.
    EXPECT_EQ(atlas->getAtlasSprite()->getTexture(), atlas->getTexture()->getTexture());
    EXPECT_EQ(atlas->getFolder(), folder);

    // The atlas sprite draws out of the image: column x holds red = x.
    beginTarget(10, 1);
    GUIRect b;
    atlas->getSprite("Button", b);
    atlas->getAtlasSprite()->draw(GUIRect{0, 0, 10, 1}, GUIGraphic::frame(b, 2, 3));
    auto img = readTarget();
    EXPECT_EQ(pixelAt(img, 0, 0).r, 20);  // frame 2 of 3 covers x 20 to 29
    EXPECT_EQ(pixelAt(img, 9, 0).r, 29);
}

TEST_F(Atlas, FramesSplitASpriteIntoEqualParts) {
    const GUIRect s{100, 10, 60, 20};
    // Frames are numbered from 0: each is 60 / 6 = 10 wide, so frame 4 starts at 100 + 4 * 10 =
    // 140. The split is across the width, and y and height are passed through.
    const GUIRect f = GUIGraphic::frame(s, 4, 6);
    EXPECT_EQ(f.x, 140.0f);
    EXPECT_EQ(f.y, 10.0f);
    EXPECT_EQ(f.w, 10.0f);
    EXPECT_EQ(f.h, 20.0f);
    // x + i * w / n with the product first: frame 5 of a 1-wide sprite in 6
    // frames starts at 5 / 6 rounded once (0.833333313), not at 5 * (1 / 6).
    volatile float one = 1.0f;
    // Reading the volatile value makes the compiler work with it at run time instead of folding
    // the whole expression into a constant.
    const GUIRect sixth = GUIGraphic::frame(GUIRect{0, 0, one, 10}, 5, 6);
    EXPECT_EQ(sixth.x, 5.0f * one / 6.0f);
    // Shows that the two orders of calculation really differ for these numbers; if they agreed,
    // the check above would prove nothing.
    EXPECT_NE(sixth.x, 5.0f * (one / 6.0f));
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores. The last field is a piece of text that the log must contain.
struct BadAtlas {
    const char* name;
    const char* xml;
    const char* logged;
};

// Takes its SetUp from Atlas, so a good Sheet.png is in place and each case fails because of its
// XML alone.
class AtlasFailures : public Atlas, public ::testing::WithParamInterface<BadAtlas> {};

TEST_P(AtlasFailures, FailTheWholeAtlasWithALogEntry) {
    // Cleared first, so the message must come from this load. The log page is printed if the text
    // is not found.
    testsupport::resetLog();
    EXPECT_FALSE(load(GetParam().xml));
    EXPECT_TRUE(testsupport::logContains(GetParam().logged)) << testsupport::logPage();
}

// One case names Atlas.xml as its picture, a file that exists but is no image. The words nan and
// inf are refused although C's strtof would accept them, and 1e39 is above the largest float,
// about 3.4e38. The last case puts a good sprite before the nameless one, to show that a single
// bad entry fails the whole atlas.
INSTANTIATE_TEST_SUITE_P(
    Cases, AtlasFailures,
    ::testing::Values(
        BadAtlas{"does_not_parse", "<TextureAtlas imagePath=\"Sheet.png\"><sprite n=\"a\"", "Unable to parse texture atlas"},
        BadAtlas{"no_atlas_element", "<Atlas imagePath=\"Sheet.png\"/>", "has no TextureAtlas element"},
        BadAtlas{"no_image_path", "<TextureAtlas><sprite n=\"a\" x=\"0\" y=\"0\" w=\"1\" h=\"1\"/></TextureAtlas>",
                 "has no imagePath"},
        BadAtlas{"image_missing", "<TextureAtlas imagePath=\"Nothing.png\"/>", "Unable to decode image"},
        BadAtlas{"image_not_decodable", "<TextureAtlas imagePath=\"Atlas.xml\"/>", "Unable to decode image"},
        BadAtlas{"empty_w", "<TextureAtlas imagePath=\"Sheet.png\"><sprite n=\"a\" x=\"0\" y=\"0\" w=\"\" h=\"1\"/></TextureAtlas>",
                 "sprite a has a missing or bad"},
        BadAtlas{"w_begins_with_a_letter",
                 "<TextureAtlas imagePath=\"Sheet.png\"><sprite n=\"a\" x=\"0\" y=\"0\" w=\"x1\" h=\"1\"/></TextureAtlas>",
                 "sprite a has a missing or bad"},
        BadAtlas{"x_is_a_word_nan", "<TextureAtlas imagePath=\"Sheet.png\"><sprite n=\"a\" x=\"nan\" y=\"0\" w=\"1\" h=\"1\"/></TextureAtlas>",
                 "sprite a has a missing or bad"},
        BadAtlas{"y_is_a_word_inf", "<TextureAtlas imagePath=\"Sheet.png\"><sprite n=\"a\" x=\"0\" y=\"-inf\" w=\"1\" h=\"1\"/></TextureAtlas>",
                 "sprite a has a missing or bad"},
        BadAtlas{"h_beyond_a_float", "<TextureAtlas imagePath=\"Sheet.png\"><sprite n=\"a\" x=\"0\" y=\"0\" w=\"1\" h=\"1e39\"/></TextureAtlas>",
                 "sprite a has a missing or bad"},
        BadAtlas{"missing_h", "<TextureAtlas imagePath=\"Sheet.png\"><sprite n=\"a\" x=\"0\" y=\"0\" w=\"1\"/></TextureAtlas>",
                 "sprite a has a missing or bad"},
        BadAtlas{"no_name_after_good_sprites",
                 "<TextureAtlas imagePath=\"Sheet.png\"><sprite n=\"a\" x=\"0\" y=\"0\" w=\"1\" h=\"1\"/>"
                 "<sprite x=\"0\" y=\"0\" w=\"1\" h=\"1\"/></TextureAtlas>",
                 "a sprite has no name"}),
    [](const ::testing::TestParamInfo<BadAtlas>& i) { return std::string(i.param.name); });

TEST_F(Atlas, AnAtlasWithoutSpritesLoadsEmptyAndAMissingFileFails) {
    // Having no sprites is valid, unlike having no image: the picture is still loaded and the list
    // is just empty.
    auto atlas = load("<TextureAtlas imagePath=\"Sheet.png\"></TextureAtlas>");
    ASSERT_TRUE(atlas);
    EXPECT_TRUE(atlas->getSprites().empty());
    EXPECT_FALSE(GUIGraphic::create(dir.file("NoSuch.xml"), folder));
}

TEST_F(Atlas, PathsWithBackslashesAndOtherCaseAreFound) {
    // The picture on disk is Sheet.png, and Atlas.xml is asked for below as atlas.xml behind a
    // backslash. Both names must be found on a file system that tells upper from lower case.
    testsupport::writeText(dir.file("Atlas.xml"), "<TextureAtlas imagePath=\"sheet.PNG\"/>");
    auto atlas = GUIGraphic::create(dir.path() + "\\atlas.xml", dir.path() + "\\");
    EXPECT_TRUE(atlas);
}

}  // namespace
