// The texture cache and the offscreen scene: ids, caching by path, decoding
// once, drawing targets and their selection outline.
#include <gtest/gtest.h>

#include <functional>

#include "editor/render/EditorHooks.h"
#include "coursefile/Target.h"
#include "coursefile/TargetManager.h"
#include "editor/render/OffscreenRenderer.h"
#include "editor/render/ResourceManager.h"
#include "editor/render/SpriteBatch.h"
#include "tests/coursefile/Fixture.h"

using namespace cft;
using editor::ResourceManager;
using testsupport::logContains;

class RenderTest : public EditorTest {
protected:
    static QRgb pixel(const QImage& image, int x, int y) { return image.pixel(x, y); }
};

TEST(TextureIds, Djb2OfThePathBytes) {
    EXPECT_EQ(ResourceManager::textureIdOf(""), 5381);
    EXPECT_EQ(ResourceManager::textureIdOf("a"), 5381 * 33 + 97);
    EXPECT_EQ(ResourceManager::textureIdOf("\xC3"), 5381 * 33 - 61);
    EXPECT_EQ(ResourceManager::textureIdOf("Ab"), ResourceManager::textureIdOf("BA"));
}

TEST_F(RenderTest, SamePathDecodesOnce) {
    const int id = resources->loadTargetImage("Targets/T24x48.png");
    EXPECT_EQ(id, ResourceManager::textureIdOf("Targets/T24x48.png"));
    EXPECT_EQ(resources->loadTargetImage("Targets/T24x48.png"), id);
    EXPECT_EQ(resources->decodeCount(), 1);
    const editor::CachedImage* image = resources->findTargetImage(id);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 64u);
    EXPECT_EQ(image->height, 128u);
    EXPECT_EQ(image->alphaAt(0, 0), 0);
    EXPECT_EQ(image->alphaAt(1, 0), 1);
    EXPECT_EQ(image->wordAt(5, 5), 0xFFFF0000u);  // blue, opaque: A B G R from the top byte
    EXPECT_TRUE(resources->getTargetTexture(id));
    EXPECT_FALSE(resources->getTexture(id));  // backgrounds are a separate map
}

TEST_F(RenderTest, SlashAndBackslashAreSeparateEntries) {
    const int a = resources->loadImage("Targets/Small.png");
    const int b = resources->loadImage("Targets\\Small.png");
    EXPECT_NE(a, -1);
    EXPECT_NE(b, -1);
    EXPECT_NE(a, b);
    EXPECT_EQ(resources->decodeCount(), 2);
    EXPECT_TRUE(resources->getTexture(a));
    EXPECT_TRUE(resources->getTexture(b));
}

TEST_F(RenderTest, PathsWithTheSameHashKeepTheirOwnPictures) {
    writePng(tree->inWork("Targets/Ab.png"), 2, 2, [](int, int) { return Rgba{255, 0, 0, 255}; });
    writePng(tree->inWork("Targets/BA.png"), 3, 3, [](int, int) { return Rgba{0, 255, 0, 0}; });
    const int first = resources->loadTargetImage("Targets/Ab.png");
    const int second = resources->loadTargetImage("Targets/BA.png");
    EXPECT_EQ(first, ResourceManager::textureIdOf("Targets/Ab.png"));
    EXPECT_NE(second, first);
    EXPECT_NE(second, -1);
    EXPECT_EQ(resources->findTargetImage(first)->width, 2u);
    EXPECT_EQ(resources->findTargetImage(second)->width, 3u);
    EXPECT_EQ(resources->loadTargetImage("Targets/BA.png"), second);
    EXPECT_EQ(resources->loadTargetImage("Targets/Ab.png"), first);
}

TEST_F(RenderTest, PictureBeyondTheLimitIsRefusedBeforeDecoding) {
    ASSERT_GT(testsupport::writeZeroPng(tree->inWork("Backgrounds/Huge.png"), 8000, 8000), 0u);
    EXPECT_EQ(resources->loadImage("Backgrounds/Huge.png"), -1);
    EXPECT_TRUE(logContains("Error loading image Backgrounds/Huge.png 8007000E."));
    EXPECT_EQ(resources->decodeCount(), 0);
}

TEST_F(RenderTest, FailuresAndMissingRenderer) {
    EXPECT_EQ(resources->loadTargetImage("Targets/None.png"), -1);
    EXPECT_TRUE(logContains("Unable to load texture image Targets/None.png."));
    testsupport::writeText(tree->inWork("Backgrounds/Broken.png"), "not a picture");
    EXPECT_EQ(resources->loadImage("Backgrounds/Broken.png"), -1);
    EXPECT_TRUE(logContains("Error loading image Backgrounds/Broken.png 88982F50."));
    EXPECT_EQ(resources->loadImage("Backgrounds/None.png"), -1);
    EXPECT_TRUE(logContains("Error loading image Backgrounds/None.png 80070002."));
    EXPECT_FALSE(resources->getTexture(12345));
    EXPECT_EQ(resources->findTargetImage(12345), nullptr);

    editor::setOffscreenRenderer(nullptr);
    testsupport::resetLog();
    EXPECT_EQ(resources->loadImage("Targets/Small.png"), -1);
    EXPECT_EQ(resources->loadTargetImage("Targets/Small.png"), -1);
    EXPECT_EQ(testsupport::logPage().find("Error:"), std::string::npos);
}

TEST_F(RenderTest, TargetsDrawFarthestFirstWithTheSelectionOutline) {
    ASSERT_NE(renderer->context(), nullptr);
    EXPECT_EQ(renderer->context()->size(), QSize(1280, 720));
    auto far = editor::Target::create(false);
    ASSERT_TRUE(far->loadSettings("T24x48.png"));  // blue
    far->setPosition(640, 360);
    far->setDistance(15);
    auto near = editor::Target::create(false);
    ASSERT_TRUE(near->loadSettings("Small.png"));  // green, 100 x 50
    near->setPosition(640, 360);
    near->setDistance(14);  // nearer than the shooter: drawn at the shooter's size
    near->Distance = 14.5f;
    auto m = editor::TargetManager::create();
    m->targets = {near, far};
    m->rebuildDrawOrder();
    m->select(0);
    m->draw();
    renderer->flushAndCopy();
    const QImage& scene = *renderer->stagingTexture();
    EXPECT_EQ(scene.pixel(640, 360), qRgba(0, 255, 0, 255));  // the near target on top
    EXPECT_EQ(scene.pixel(640, 100), qRgba(0, 0, 255, 255));  // the far one around it
    EXPECT_EQ(qAlpha(scene.pixel(481, 100)), 0);              // its transparent column
    EXPECT_EQ(scene.pixel(600, 335), qRgba(255, 0, 0, 255));  // outline, top edge of the near one
    EXPECT_EQ(qAlpha(scene.pixel(10, 10)), 0);                // never painted
}

TEST_F(RenderTest, NothingIsDrawnWithoutAPicture) {
    auto t = editor::Target::create(false);
    t->bounds = {0, 0, 100, 100};
    t->selected = true;
    t->draw();
    renderer->copyToStaging();
    EXPECT_EQ(qAlpha(renderer->stagingTexture()->pixel(0, 0)), 0);
}

TEST_F(RenderTest, BatchesStopOnceTheRendererIsGone) {
    auto batch = editor::SpriteBatch::create(renderer);
    ASSERT_TRUE(batch);
    editor::setOffscreenRenderer(nullptr);
    renderer.reset();
    EXPECT_FALSE(batch->begin());
}

// The copy for the scene view takes only what was painted since the last
// copy; a batch painting outside a composed frame may have painted anywhere.
TEST_F(RenderTest, TheStagingCopyTakesWhatABatchPaintedSinceTheLastCopy) {
    const auto blue = resources->getTargetTexture(resources->loadTargetImage("Targets/T24x48.png"));
    ASSERT_TRUE(blue);
    QImage& scene = *renderer->renderTexture();
    scene.fill(Qt::black);
    renderer->copyToStaging();
    auto batch = editor::SpriteBatch::create(renderer);
    ASSERT_TRUE(batch->begin(true));
    batch->draw(*blue, QRect(100, 100, 64, 128));
    batch->end();
    renderer->copyToStaging();
    EXPECT_EQ(renderer->stagingTexture()->pixel(120, 150), scene.pixel(120, 150));
    EXPECT_TRUE(*renderer->stagingTexture() == scene);
}

TEST_F(RenderTest, HugeOrBrokenRectanglesDrawWithinTheScene) {
    auto t = editor::Target::create(false);
    ASSERT_TRUE(t->loadSettings("Small.png"));  // opaque green
    t->selected = true;
    struct Case {
        editor::TargetBounds bounds;
        bool coversCentre;
    } cases[] = {
        {{-1.0e30f, -1.0e30f, 2.0e30f, 2.0e30f}, true},
        {{-3.0e9f, -3.0e9f, 6.0e9f, 6.0e9f}, true},
        {{NAN, NAN, NAN, NAN}, false},
        {{INFINITY, 0.0f, 10.0f, 10.0f}, false},
        {{10.0f, 10.0f, -50.0f, -50.0f}, false},
    };
    for (const Case& c : cases) {
        renderer->renderTexture()->fill(Qt::transparent);
        t->bounds = c.bounds;
        t->draw();
        renderer->copyToStaging();
        EXPECT_EQ(renderer->stagingTexture()->pixel(640, 360) == qRgba(0, 255, 0, 255), c.coversCentre)
            << c.bounds.left << " " << c.bounds.width;
    }
}

// A composed frame leaves out of each target's painting what opaque pictures
// above it cover. Each step changes the targets, paints the frame (again only
// where it changed, then whole) and expects the picture that painting every
// target everywhere gives: pictures with transparent margins, a hole, a
// column just short of opaque, a half transparent one, an outlined one under
// another and targets over the scene's edges.
TEST_F(RenderTest, LeavingOutWhatOpaquePicturesCoverKeepsThePicture) {
    writePng(tree->inWork("Targets/Framed.png"), 48, 64, [](int x, int y) {
        const bool clear = x < 3 || x >= 45 || y < 5 || (x >= 20 && x < 28 && y >= 30 && y < 36);
        return Rgba{200, static_cast<uint8_t>(x * 5), static_cast<uint8_t>(y * 3), static_cast<uint8_t>(clear ? 0 : 255)};
    });
    writePng(tree->inWork("Targets/Glass.png"), 40, 40, [](int x, int y) {
        return Rgba{static_cast<uint8_t>(x * 6), 90, static_cast<uint8_t>(y * 6), 128};
    });
    writePng(tree->inWork("Targets/Almost.png"), 30, 60, [](int x, int) {
        return Rgba{20, 240, static_cast<uint8_t>(x * 8), static_cast<uint8_t>(x == 15 ? 254 : 255)};
    });
    struct Placed {
        const char* image;
        editor::TargetBounds bounds;
    };
    const Placed placed[] = {
        {"Framed.png", {-40, -60, 1360, 840}},  // under all, over every edge
        {"Almost.png", {100, 100, 300, 400}},   {"Framed.png", {150, 80, 400, 500}},
        {"Glass.png", {200, 200, 300, 300}},    {"Framed.png", {420, 300, 250, 260}},
        {"Almost.png", {1100, 500, 260, 300}},  {"Framed.png", {600, 120, 500, 420}},
        {"Glass.png", {640, 160, 400, 300}},    {"Framed.png", {-50, 400, 300, 400}},
        {"Almost.png", {700, 200, 200, 250}},
    };
    auto m = editor::TargetManager::create();
    float distance = 50;
    for (const Placed& p : placed) {
        auto t = editor::Target::create(false);
        ASSERT_TRUE(t->loadSettings(p.image)) << p.image;
        t->Distance = distance--;  // each nearer than the one before: drawn over it
        t->bounds = p.bounds;
        m->targets.push_back(t);
    }
    m->rebuildDrawOrder();
    const auto frame = [&] {
        renderer->beginFrame();
        renderer->clear();
        m->draw();
        renderer->endFrame();
        renderer->copyToStaging();
        return renderer->stagingTexture()->copy();
    };
    const auto wholeFrame = [&](bool skippingCovered) {
        renderer->setSkippingCovered(skippingCovered);
        renderer->forgetComposedScene();
        const QImage shown = frame();
        renderer->setSkippingCovered(true);
        return shown;
    };
    const auto target = [&](size_t index) { return m->targets.at(index); };
    struct Step {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"as placed", [] {}},
        {"an outlined one under an opaque one", [&] { target(3)->selected = true; }},
        {"the outlined one moved", [&] { target(3)->bounds.left += 37; }},
        {"an opaque one moved over the half transparent one", [&] { target(4)->bounds = {610, 150, 300, 330}; }},
        {"the topmost resized", [&] { target(9)->bounds = {650, 170, 350, 280}; }},
        {"one moved over the right and bottom edges", [&] { target(6)->bounds = {1000, 450, 420, 380}; }},
        {"the outline on an opaque one over the left edge", [&] {
             target(3)->selected = false;
             target(8)->selected = true;
         }},
        {"the one under all moved inside", [&] { target(0)->bounds = {30, 20, 1200, 680}; }},
    };
    frame();
    for (const Step& step : steps) {
        step.change();
        const QImage shown = frame();
        const QImage everything = wholeFrame(false);
        EXPECT_TRUE(shown == everything) << step.name;
        EXPECT_TRUE(wholeFrame(true) == everything) << step.name;
    }
}

// A sprite batch keeps the last picture it scaled. Each step draws with the same
// batch and with a new one (nothing kept) and expects the same scene; moves
// that keep the rectangle's size and its visible part scale nothing again.
TEST_F(RenderTest, ASpriteBatchScalesAgainOnlyWhenWhatItDrawsChanges) {
    writePng(tree->inWork("Targets/Ramp.png"), 40, 60, [](int x, int y) {
        return Rgba{static_cast<uint8_t>(x * 6), static_cast<uint8_t>(y * 4), 200, static_cast<uint8_t>(40 + x * 5)};
    });
    const auto blue = resources->getTargetTexture(resources->loadTargetImage("Targets/T24x48.png"));
    const auto ramp = resources->getTargetTexture(resources->loadTargetImage("Targets/Ramp.png"));
    ASSERT_TRUE(blue && ramp);
    struct Step {
        const QImage* texture;
        QRect dest;
        QColor tint;
        int prepared;  // scalings so far
    } steps[] = {
        {blue.get(), {100, 100, 64, 128}, Qt::white, 1},     // its own size
        {blue.get(), {300, 200, 64, 128}, Qt::white, 1},     // moved
        {blue.get(), {300, 200, 33, 201}, Qt::white, 2},     // resized
        {ramp.get(), {300, 200, 33, 201}, Qt::white, 3},     // another picture
        {ramp.get(), {700, 50, 33, 201}, Qt::white, 3},      // moved
        {ramp.get(), {-10, 600, 33, 201}, Qt::white, 4},     // partly outside the scene
        {ramp.get(), {-10, 600, 33, 201}, Qt::white, 4},     // again
        {ramp.get(), {-10, 610, 33, 201}, Qt::white, 5},     // another part outside
        {ramp.get(), {0, 0, 1280, 720}, QColor(255, 128, 0, 200), 6},  // tinted
        {ramp.get(), {0, 0, 1280, 720}, Qt::white, 7},
        {ramp.get(), {2000, 0, 50, 50}, Qt::white, 7},       // wholly outside: nothing to draw
    };
    auto kept = editor::SpriteBatch::create(renderer);
    QImage& scene = *renderer->renderTexture();
    for (const Step& s : steps) {
        scene.fill(Qt::black);
        ASSERT_TRUE(kept->begin(true));
        kept->draw(*s.texture, s.dest, s.tint);
        kept->end();
        const QImage shown = scene.copy();
        scene.fill(Qt::black);
        auto fresh = editor::SpriteBatch::create(renderer);
        ASSERT_TRUE(fresh->begin(true));
        fresh->draw(*s.texture, s.dest, s.tint);
        fresh->end();
        EXPECT_TRUE(shown == scene) << s.dest.x() << "," << s.dest.y() << " " << s.dest.width() << "x" << s.dest.height();
        EXPECT_EQ(kept->preparedCount(), s.prepared) << s.dest.x() << "," << s.dest.y();
    }
    // The ramp's middle, a third of the way in (blended over black), as drawn last at full size.
    scene.fill(Qt::black);
    ASSERT_TRUE(kept->begin(true));
    kept->draw(*ramp, QRect(100, 100, 40, 60));
    kept->end();
    const QRgb p = scene.pixel(120, 130);
    EXPECT_EQ(qAlpha(p), 255);
    EXPECT_EQ(qBlue(p), (200 * 140 + 127) / 255);
}

// A target whose picture or distance changes shows the new one at once, as a
// new target with the same settings would.
TEST_F(RenderTest, ATargetShowsItsNewImageAndSize) {
    writePng(tree->inWork("Targets/Ramp.png"), 40, 60, [](int x, int y) {
        return Rgba{static_cast<uint8_t>(x * 6), static_cast<uint8_t>(y * 4), 200, 255};
    });
    struct Step {
        const char* image;  // no record: 2 x 4 feet, as T24x48's
        float distance;
        float x, y;
    } steps[] = {
        {"T24x48.png", 15, 640, 360}, {"T24x48.png", 9, 640, 360}, {"Ramp.png", 9, 640, 360},
        {"Ramp.png", 9, 20, 700},     {"T24x48.png", 20, 500, 300},
    };
    auto shown = editor::Target::create(false);
    QImage& scene = *renderer->renderTexture();
    for (const Step& s : steps) {
        if (shown->Image != s.image) {
            ASSERT_TRUE(shown->loadSettings(s.image));
        }
        shown->setDistance(s.distance);
        shown->moveTo(s.x, s.y);
        scene.fill(Qt::black);
        shown->draw();
        const QImage drawn = scene.copy();
        auto fresh = editor::Target::create(false);
        ASSERT_TRUE(fresh->loadSettings(s.image));
        fresh->setDistance(s.distance);
        fresh->moveTo(s.x, s.y);
        scene.fill(Qt::black);
        fresh->draw();
        EXPECT_EQ(shown->bounds.width, fresh->bounds.width);
        EXPECT_TRUE(drawn == scene) << s.image << " at " << s.distance;
        const QRgb centre = drawn.pixel(static_cast<int>(std::min(s.x, 1279.0f)), static_cast<int>(std::min(s.y, 719.0f)));
        EXPECT_EQ(qBlue(centre), s.image[0] == 'T' ? 255 : 200) << s.image;
    }
}
