// The texture cache and the offscreen scene: ids, caching by path, decoding
// once, drawing targets and their selection outline.
#include <gtest/gtest.h>

#include "coursefile/EditorHooks.h"
#include "coursefile/Target.h"
#include "coursefile/TargetManager.h"
#include "coursefile/render/OffscreenRenderer.h"
#include "coursefile/render/ResourceManager.h"
#include "coursefile/render/SpriteBatch.h"
#include "tests/coursefile-targets/Fixture.h"

using namespace cft;
using editor::ResourceManager;
using testsupport::logContains;

class RenderTest : public EditorTest {
protected:
    static QRgb pixel(const QImage& image, int x, int y) { return image.pixel(x, y); }
};

TEST(TextureIds, Djb2OfThePathBytes) {
    // The empty path leaves the start value 5381 as it is. Each byte then multiplies the value by
    // 33 and adds itself, so "a" (97) gives 5381 * 33 + 97.
    EXPECT_EQ(ResourceManager::textureIdOf(""), 5381);
    EXPECT_EQ(ResourceManager::textureIdOf("a"), 5381 * 33 + 97);
    // Bytes count as signed: 0xC3 is 195 unsigned but 195 - 256 = -61 here. Reading them unsigned
    // would change the id of paths with bytes beyond ASCII.
    EXPECT_EQ(ResourceManager::textureIdOf("\xC3"), 5381 * 33 - 61);
    // The last two bytes give the same sum, 65 * 33 + 98 = 2243 and 66 * 33 + 65 = 2243, so an id
    // alone does not identify a path.
    EXPECT_EQ(ResourceManager::textureIdOf("Ab"), ResourceManager::textureIdOf("BA"));
}

TEST_F(RenderTest, SamePathDecodesOnce) {
    const int id = resources->loadTargetImage("Targets/T24x48.png");
    EXPECT_EQ(id, ResourceManager::textureIdOf("Targets/T24x48.png"));
    EXPECT_EQ(resources->loadTargetImage("Targets/T24x48.png"), id);
    // The second load must be answered from the cache: the same id comes back and the count stays
    // at one.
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
    // The cache keys on the path as spelled. Both spellings reach the same picture, but '/' and
    // '\\' are different bytes, so the ids differ and the picture is decoded twice.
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
    // The text before and after "Ab" and "BA" is the same, so the collision of the two-letter
    // names carries over to the whole paths. The widths 2 and 3 tell the pictures apart later.
    writePng(tree->inWork("Targets/Ab.png"), 2, 2, [](int, int) { return Rgba{255, 0, 0, 255}; });
    writePng(tree->inWork("Targets/BA.png"), 3, 3, [](int, int) { return Rgba{0, 255, 0, 0}; });
    const int first = resources->loadTargetImage("Targets/Ab.png");
    const int second = resources->loadTargetImage("Targets/BA.png");
    EXPECT_EQ(first, ResourceManager::textureIdOf("Targets/Ab.png"));
    // The first path keeps the plain hash. The second finds it taken by another path and must get
    // a different id that is still not the failure value -1.
    EXPECT_NE(second, first);
    EXPECT_NE(second, -1);
    EXPECT_EQ(resources->findTargetImage(first)->width, 2u);
    EXPECT_EQ(resources->findTargetImage(second)->width, 3u);
    // Loading again in the reverse order shows that each path remembers its id, whichever of the
    // two is asked for first.
    EXPECT_EQ(resources->loadTargetImage("Targets/BA.png"), second);
    EXPECT_EQ(resources->loadTargetImage("Targets/Ab.png"), first);
}

TEST_F(RenderTest, PictureBeyondTheLimitIsRefusedBeforeDecoding) {
    ASSERT_GT(testsupport::writeZeroPng(tree->inWork("Backgrounds/Huge.png"), 8000, 8000), 0u);
    EXPECT_EQ(resources->loadImage("Backgrounds/Huge.png"), -1);
    EXPECT_TRUE(logContains("Error loading image Backgrounds/Huge.png 8007000E."));
    // A count of zero shows that the refusal came before the decoder ran, not after 8000 x 8000
    // pixels had been unpacked.
    EXPECT_EQ(resources->decodeCount(), 0);
}

TEST_F(RenderTest, FailuresAndMissingRenderer) {
    // The two loaders report differently. The target loader logs one plain message, while the
    // background loader adds a code that tells a broken file from an absent one.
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
    // The failures above have logged errors. The log is emptied so that the search below proves
    // that loads without a renderer fail quietly, even for a picture that exists.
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
    // Writing the field directly runs none of setDistance, so the size chosen for 14 stays. 14.5
    // is still below 15, which keeps this target in front.
    near->Distance = 14.5f;
    auto m = editor::TargetManager::create();
    // The near target comes first in the list, the opposite of the drawing order, so the order
    // must come from rebuildDrawOrder. Index 0 selects by this list: the outline appears on the
    // near target.
    m->targets = {near, far};
    m->rebuildDrawOrder();
    m->select(0);
    m->draw();
    // Drawing goes to the render texture, so the pixels must be copied to the staging texture
    // before they are read.
    renderer->flushAndCopy();
    const QImage& scene = *renderer->stagingTexture();
    EXPECT_EQ(scene.pixel(640, 360), qRgba(0, 255, 0, 255));  // the near target on top
    EXPECT_EQ(scene.pixel(640, 100), qRgba(0, 0, 255, 255));  // the far one around it
    EXPECT_EQ(qAlpha(scene.pixel(481, 100)), 0);              // its transparent column
    // The near picture, 100 x 50 and centred on (640, 360), spans x 590 to 690 and y 335 to 385,
    // so this point lies on its top edge.
    EXPECT_EQ(scene.pixel(600, 335), qRgba(255, 0, 0, 255));  // outline, top edge of the near one
    EXPECT_EQ(qAlpha(scene.pixel(10, 10)), 0);                // never painted
}

TEST_F(RenderTest, NothingIsDrawnWithoutAPicture) {
    auto t = editor::Target::create(false);
    // The target has a rectangle and is selected but has loaded no picture. Not even the outline
    // may appear, which would pass through the corner pixel checked below.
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
    // The hook and the fixture both let go of the renderer. The batch must notice this and answer
    // false.
    renderer.reset();
    EXPECT_FALSE(batch->begin());
}

TEST_F(RenderTest, HugeOrBrokenRectanglesDrawWithinTheScene) {
    auto t = editor::Target::create(false);
    ASSERT_TRUE(t->loadSettings("Small.png"));  // opaque green
    t->selected = true;
    // The first two rectangles exceed the range of a 32-bit int yet surround the centre, so it
    // must be green. The others are not numbers, infinite or of negative size and must paint
    // nothing there.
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
        // Without clearing, the green of a covering case would remain and make the later cases
        // fail.
        renderer->renderTexture()->fill(Qt::transparent);
        t->bounds = c.bounds;
        t->draw();
        renderer->copyToStaging();
        EXPECT_EQ(renderer->stagingTexture()->pixel(640, 360) == qRgba(0, 255, 0, 255), c.coversCentre)
            << c.bounds.left << " " << c.bounds.width;
    }
}
