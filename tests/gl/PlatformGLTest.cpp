// The graphics layer on a headless context: drawing colour, textures and their
// row order, frame buffers, matrices, viewport and state scopes, the camera.
#include <epoxy/gl.h>
#include <cmath>
#include <cstring>
#include <functional>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/image/ImageLimits.h"
#include "platform/gl/Camera.h"
#include "platform/gl/Draw.h"
#include "platform/gl/GL.h"
#include "platform/gl/Texture.h"
#include "tests/gl/harness/GLHarness.h"
#include "tests/support/Clips.h"
#include "tests/support/TestSupport.h"

using gltest::pixelAt;
using gltest::Rgba;

namespace {

class PlatformGL : public gltest::GLFixture {
protected:
    // 64 x 64 pictures of draw() over the clear colour: drawn as it comes, and
    // inside a reordering batch.
    std::pair<platform::Image, platform::Image> inOrderAndBatched(const std::function<void()>& draw,
                                                                  const glm::vec4& clear) {
        beginTarget(64, 64, clear);
        draw();
        platform::Image inOrder = readTarget();
        beginTarget(64, 64, clear);
        {
            platform::DrawBatch batch(true);
            draw();
        }
        return {inOrder, readTarget()};
    }
};

// A size x size picture whose bytes run through (i * step + start) mod 256.
platform::Image patternImage(int size, int step, int start) {
    platform::Image image;
    image.width = image.height = size;
    image.pixels.resize(static_cast<size_t>(size) * size * 4);
    for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<uint8_t>((i * step + start) % 256);
    return image;
}

TEST_F(PlatformGL, ContextIsCoreProfile32OrLater) {
    GLint major = 0, minor = 0, mask = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
    EXPECT_GE(major * 10 + minor, 32);
    EXPECT_TRUE(mask & GL_CONTEXT_CORE_PROFILE_BIT);
    EXPECT_FALSE(platform::HeadlessContext::renderer().empty());
}

TEST_F(PlatformGL, SolidRectCoversItsPixelsInTheDrawingColour) {
    beginTarget(32, 16);
    platform::setColor(1.0f, 0.0f, 0.0f, 1.0f);
    platform::drawSolidRect(platform::Rectf(4, 2, 10, 5));
    auto img = readTarget();
    EXPECT_EQ(pixelAt(img, 4, 2), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(img, 9, 4), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(img, 10, 4), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(pixelAt(img, 9, 5), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(pixelAt(img, 3, 2), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(pixelAt(img, 4, 1), (Rgba{0, 0, 0, 0}));
}

TEST_F(PlatformGL, StrokedRectAndLines) {
    beginTarget(32, 32);
    platform::drawStrokedRect(platform::Rectf(2, 2, 12, 12), 2.0f);
    platform::drawLine(glm::vec2(0, 20.5f), glm::vec2(32, 20.5f));
    platform::drawLine(glm::vec2(16, 24), glm::vec2(28, 24), 4.0f);
    auto img = readTarget();
    EXPECT_EQ(pixelAt(img, 2, 2).a, 255);
    EXPECT_EQ(pixelAt(img, 3, 7).a, 255);    // left edge, 2 wide
    EXPECT_EQ(pixelAt(img, 4, 7).a, 0);      // inside
    EXPECT_EQ(pixelAt(img, 11, 11).a, 255);  // bottom right corner
    EXPECT_EQ(pixelAt(img, 12, 11).a, 0);
    for (int x : {0, 15, 31}) EXPECT_EQ(pixelAt(img, x, 20).a, 255) << x;
    EXPECT_EQ(pixelAt(img, 15, 19).a, 0);
    EXPECT_EQ(pixelAt(img, 20, 22).a, 255);  // wide line: y 22..25
    EXPECT_EQ(pixelAt(img, 20, 25).a, 255);
    EXPECT_EQ(pixelAt(img, 20, 26).a, 0);
}

// A 2 x 2 picture: red, green on the first row given, blue, white on the second.
const uint8_t kPixels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};

TEST_F(PlatformGL, BufferTexturesKeepOpenGLRowOrderImagesKeepTheirTopRowOnTop) {
    platform::TextureFormat nearest;
    nearest.minFilter = nearest.magFilter = GL_NEAREST;
    auto buffer = platform::Texture::create(2, 2, kPixels, nearest);
    platform::Image image;
    image.width = image.height = 2;
    image.pixels.assign(kPixels, kPixels + 16);
    auto fromImage = platform::Texture::create(image, nearest);
    ASSERT_TRUE(buffer && fromImage);
    EXPECT_FALSE(buffer->topDown());
    EXPECT_TRUE(fromImage->topDown());

    beginTarget(4, 2);
    platform::drawTexture(*buffer, platform::Rectf(0, 0, 2, 2));
    platform::drawTexture(*fromImage, platform::Rectf(0, 0, 2, 2), platform::Rectf(2, 0, 4, 2));
    auto img = readTarget();
    // Buffer: its first row is the bottom row of the picture.
    EXPECT_EQ(pixelAt(img, 0, 0), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(pixelAt(img, 0, 1), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(img, 1, 1), (Rgba{0, 255, 0, 255}));
    // Image: its first row is on top.
    EXPECT_EQ(pixelAt(img, 2, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(img, 3, 0), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pixelAt(img, 2, 1), (Rgba{0, 0, 255, 255}));
}

TEST_F(PlatformGL, FramebufferColourTextureShowsUprightThroughASourceArea) {
    platform::FramebufferFormat f;
    f.color.minFilter = f.color.magFilter = GL_NEAREST;
    auto frame = platform::Framebuffer::create(8, 8, f);
    ASSERT_TRUE(frame);
    {
        platform::ScopedFramebuffer bind(*frame);
        platform::ScopedViewport vp(0, 0, 8, 8);
        platform::setMatricesWindow(8, 8);
        platform::clear(glm::vec4(0, 0, 0, 1));
        platform::ScopedColor c(glm::vec4(0, 1, 0, 1));
        platform::drawSolidRect(platform::Rectf(0, 0, 8, 2));  // a green band at the top
    }
    beginTarget(16, 16);
    platform::drawTexture(*frame->colorTexture(), platform::Rectf(0, 0, 8, 8), platform::Rectf(0, 0, 16, 16));
    auto img = readTarget();
    EXPECT_EQ(pixelAt(img, 5, 0), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pixelAt(img, 5, 3), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pixelAt(img, 5, 4), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(pixelAt(img, 5, 15), (Rgba{0, 0, 0, 255}));
}

TEST_F(PlatformGL, StandInWindowFramebufferIsBoundAsTheWindow) {
    platform::Framebuffer::bindWindow();
    ASSERT_TRUE(gltest::context()->window());
    EXPECT_EQ(platform::Framebuffer::currentDrawBinding(), gltest::context()->window()->id());
    platform::setViewport(0, 0, 1280, 720);
    platform::setMatricesWindow(1280, 720);
    platform::clear(glm::vec4(0, 0, 0, 1));
    platform::ScopedColor c(glm::vec4(1, 1, 0, 1));
    platform::drawSolidRect(platform::Rectf(1270, 710, 1280, 720));
    platform::Image img;
    ASSERT_TRUE(gltest::context()->readWindow(img));
    EXPECT_EQ(pixelAt(img, 1279, 719), (Rgba{255, 255, 0, 255}));
    EXPECT_EQ(pixelAt(img, 0, 0), (Rgba{0, 0, 0, 255}));
}

TEST_F(PlatformGL, ColourMatricesViewportAndBlendAreRestoredByTheirScopes) {
    beginTarget(64, 64);
    platform::setColor(0.25f, 0.5f, 0.75f, 1.0f);
    {
        platform::ScopedColor c(glm::vec4(1, 0, 0, 1));
        EXPECT_EQ(platform::color(), glm::vec4(1, 0, 0, 1));
    }
    EXPECT_EQ(platform::color(), glm::vec4(0.25f, 0.5f, 0.75f, 1.0f));

    const glm::mat4 projection = platform::projectionMatrix();
    {
        platform::ScopedMatrices m;
        platform::translate(glm::vec3(5, 6, 0));
        platform::setProjectionMatrix(glm::mat4(2.0f));
        EXPECT_NE(platform::modelMatrix(), glm::mat4(1.0f));
    }
    EXPECT_EQ(platform::modelMatrix(), glm::mat4(1.0f));
    EXPECT_EQ(platform::projectionMatrix(), projection);

    {
        platform::ScopedViewport v(10, 20, 30, 40);
        const auto now = platform::viewport();
        EXPECT_EQ(now.x, 10);
        EXPECT_EQ(now.height, 40);
    }
    EXPECT_EQ(platform::viewport().width, 64);
    {
        platform::ScopedBlend b(false);
        EXPECT_FALSE(platform::alphaBlending());
    }
    EXPECT_TRUE(platform::alphaBlending());
}

TEST_F(PlatformGL, TranslatedModelMatrixMovesDrawing) {
    beginTarget(16, 16);
    platform::translate(glm::vec3(8, 8, 0));
    platform::drawSolidRect(platform::Rectf(0, 0, 2, 2));
    platform::setModelMatrix(glm::mat4(1.0f));
    auto img = readTarget();
    EXPECT_EQ(pixelAt(img, 8, 8).a, 255);
    EXPECT_EQ(pixelAt(img, 0, 0).a, 0);
}

TEST_F(PlatformGL, TintMultipliesTextureColourAndAlpha) {
    const uint8_t px[4] = {200, 100, 50, 255};
    auto t = platform::Texture::create(1, 1, px);
    ASSERT_TRUE(t);
    beginTarget(4, 4);
    platform::ScopedBlend noBlend(false);
    platform::ScopedColor c(glm::vec4(0.5f, 1.0f, 0.0f, 0.5f));
    platform::drawTexture(*t, platform::Rectf(0, 0, 4, 4));
    auto got = pixelAt(readTarget(), 1, 1);
    EXPECT_NEAR(got.r, 100, 1);
    EXPECT_NEAR(got.g, 100, 1);
    EXPECT_EQ(got.b, 0);
    EXPECT_NEAR(got.a, 128, 1);
}

// The player's target camera: 40 degrees, 16:9, from (0, -0.773, 0) at the
// origin sees a 1.0 x 0.5625 region of the X-Z plane over the whole viewport.
TEST_F(PlatformGL, PerspectiveCameraLooksAlongYWithZUp) {
    platform::CameraPersp cam;
    cam.setPerspective(40.0f, 1280.0f / 720.0f, 0.1f, 5000.0f);
    cam.lookAt(glm::vec3(0, -0.773f, 0), glm::vec3(0, 0, 0));
    EXPECT_NEAR(cam.upDirection().z, 1.0f, 1e-6);
    const glm::mat4 vp = cam.projectionMatrix() * cam.viewMatrix();
    auto ndc = [&](glm::vec3 p) {
        glm::vec4 c = vp * glm::vec4(p, 1.0f);
        return glm::vec2(c.x / c.w, c.y / c.w);
    };
    EXPECT_NEAR(ndc(glm::vec3(0.5f, 0, 0)).x, 1.0f, 0.01f);  // +X to the right
    EXPECT_NEAR(ndc(glm::vec3(0, 0, 0.28125f)).y, 1.0f, 0.01f);  // +Z up
    cam.setLensShift(0.5f, -0.25f);
    const glm::mat4 shifted = cam.projectionMatrix() * cam.viewMatrix();
    glm::vec4 c = shifted * glm::vec4(0, 0, 0, 1);
    EXPECT_NEAR(c.x / c.w, -0.5f, 1e-5);
    EXPECT_NEAR(c.y / c.w, 0.25f, 1e-5);

    // A textured plane of that size fills a 64 x 36 viewport.
    const uint8_t red[4] = {255, 0, 0, 255};
    auto tex = platform::Texture::create(1, 1, red);
    auto plane = platform::Mesh::plane(1.0f, 0.5625f);
    ASSERT_TRUE(tex && plane);
    beginTarget(64, 36);
    cam.setLensShift(0, 0);
    platform::ScopedMatrices keep;
    platform::setMatrices(cam);
    platform::setModelMatrix(glm::mat4(1.0f));
    plane->draw(tex.get());
    auto img = readTarget();
    int x0, y0, x1, y1;
    ASSERT_TRUE(gltest::coveredBox(img, 0, x0, y0, x1, y1));
    EXPECT_LE(x0, 1);
    EXPECT_LE(y0, 1);
    EXPECT_GE(x1, 63);
    EXPECT_GE(y1, 35);
}

TEST_F(PlatformGL, MeshPlaneShowsThePictureUpright) {
    platform::Image image;
    image.width = 1;
    image.height = 2;
    image.pixels = {255, 0, 0, 255, 0, 0, 255, 255};  // red above blue
    platform::TextureFormat nearest;
    nearest.minFilter = nearest.magFilter = GL_NEAREST;
    auto tex = platform::Texture::create(image, nearest);
    platform::CameraPersp cam;
    cam.setPerspective(40.0f, 1.0f, 0.1f, 100.0f);
    cam.lookAt(glm::vec3(0, -2, 0), glm::vec3(0, 0, 0));
    auto plane = platform::Mesh::plane(0.5f, 0.5f);
    beginTarget(32, 32);
    platform::ScopedMatrices keep;
    platform::setMatrices(cam);
    plane->draw(tex.get());
    auto img = readTarget();
    EXPECT_EQ(pixelAt(img, 16, 12), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(img, 16, 19), (Rgba{0, 0, 255, 255}));
}

// Textured meshes held back by a reordering batch and issued grouped by
// texture give the picture of drawing them one after another; overlapping
// ones keep their order.
TEST_F(PlatformGL, AReorderingBatchDrawsThePictureOfDrawingInOrder) {
    const uint8_t colours[3][4] = {{255, 0, 0, 160}, {0, 255, 0, 160}, {0, 0, 255, 160}};
    std::vector<std::shared_ptr<platform::Texture>> textures;
    for (const auto& c : colours) textures.push_back(platform::Texture::create(1, 1, c));
    std::vector<std::shared_ptr<platform::Mesh>> meshes;
    for (int i = 0; i < 12; ++i) {
        // Rows of squares; the second row's squares overlap their neighbours.
        const float x = i < 6 ? 2.0f + 10.0f * i : 2.0f + 7.0f * (i - 6), y = i < 6 ? 4.0f : 30.0f, e = 9.0f;
        meshes.push_back(platform::Mesh::create(
            {{{x, y, 0}, {0, 0}}, {{x + e, y, 0}, {1, 0}}, {{x, y + e, 0}, {0, 1}}, {{x + e, y + e, 0}, {1, 1}}},
            {0, 2, 1, 1, 2, 3}));
        ASSERT_TRUE(meshes.back());
    }
    auto drawAll = [&] {
        platform::ScopedMatrices keep;
        platform::setMatricesWindow(64, 64);
        for (size_t i = 0; i < meshes.size(); ++i) meshes[i]->draw(textures[i % 3].get());
    };
    const auto [inOrder, grouped] = inOrderAndBatched(drawAll, glm::vec4(0.2f, 0.2f, 0.2f, 1.0f));
    EXPECT_EQ(grouped.pixels, inOrder.pixels);
    EXPECT_FALSE(pixelAt(grouped, 12, 34) == pixelAt(grouped, 6, 34));  // the overlap shows both
}

// Textured planes seen in perspective, each turned and tinted its own way,
// two pictures by turns, some overlapping: held back by a reordering batch and
// issued together by picture, they give the picture of drawing each at once.
TEST_F(PlatformGL, PerspectiveMeshesDrawnTogetherMatchTheirOwnDraws) {
    std::vector<std::shared_ptr<platform::Texture>> pictures;
    for (int p = 0; p < 2; ++p) {
        pictures.push_back(platform::Texture::create(patternImage(8, 37 + 20 * p, 11)));
        ASSERT_TRUE(pictures.back());
    }
    platform::CameraPersp cam;
    cam.setPerspective(40.0f, 1.0f, 0.1f, 100.0f);
    cam.lookAt(glm::vec3(0, -2, 0), glm::vec3(0, 0, 0));
    std::vector<std::shared_ptr<platform::Mesh>> planes;
    for (int i = 0; i < 10; ++i) {
        planes.push_back(platform::Mesh::plane(0.22f, 0.3f, glm::vec3(-0.5f + 0.11f * i, 0.0f, i % 2 ? 0.2f : -0.15f)));
        ASSERT_TRUE(planes.back());
    }
    auto drawAll = [&] {
        platform::ScopedMatrices keep;
        platform::setMatrices(cam);
        for (size_t i = 0; i < planes.size(); ++i) {
            platform::ScopedMatrices own;
            platform::rotate(0.3f * static_cast<float>(i) - 1.2f, glm::vec3(1.0f, 0.0f, 0.0f));
            platform::ScopedColor tint(glm::vec4(1.0f, 1.0f - 0.07f * i, 0.5f + 0.05f * i, 0.6f + 0.04f * i));
            planes[i]->draw(pictures[i % 2].get());
        }
    };
    const auto [each, together] = inOrderAndBatched(drawAll, glm::vec4(0.2f, 0.1f, 0.3f, 1.0f));
    EXPECT_EQ(together.pixels, each.pixels);
    EXPECT_FALSE(pixelAt(together, 32, 32) == (Rgba{51, 26, 77, 255}));  // something was drawn
}

// Quads of one picture in several colours, drawn one after another, go out as
// one draw; they give the picture of drawing each in a draw of its own (a
// finished drawing in between), overlaps included. So do areas in one draw.
TEST_F(PlatformGL, TextureAreasInOneDrawMatchOneDrawEach) {
    auto tex = platform::Texture::create(patternImage(8, 53, 7));
    ASSERT_TRUE(tex);
    const std::vector<platform::Rectf> sources = {{0, 0, 4, 4}, {2, 1, 8, 8}, {1, 3, 3, 7}};
    const std::vector<platform::Rectf> dests = {{2, 2, 14, 14}, {8, 5, 20.5f, 17}, {4, 10, 9, 30}};
    platform::ScopedColor tint(glm::vec4(1.0f, 0.8f, 0.6f, 0.7f));
    platform::ScopedMatrices keep;
    platform::setMatricesWindow(32, 32);
    beginTarget(32, 32, glm::vec4(0.1f, 0.3f, 0.2f, 1.0f));
    for (size_t i = 0; i < sources.size(); ++i) {
        platform::drawTexture(*tex, sources[i], dests[i]);
        platform::finishDrawing();
    }
    const auto each = readTarget();
    beginTarget(32, 32, glm::vec4(0.1f, 0.3f, 0.2f, 1.0f));
    platform::drawTextureAreas(*tex, sources.data(), dests.data(), sources.size());
    EXPECT_EQ(readTarget().pixels, each.pixels);

    const glm::vec4 colours[3] = {{1.0f, 0.2f, 0.2f, 0.9f}, {0.3f, 1.0f, 0.4f, 0.5f}, {0.9f, 0.8f, 1.0f, 0.7f}};
    auto drawTinted = [&](bool finishEach) {
        for (size_t i = 0; i < sources.size(); ++i) {
            platform::ScopedColor own(colours[i]);
            platform::drawTexture(*tex, sources[i], dests[i]);
            if (finishEach) platform::finishDrawing();
        }
    };
    beginTarget(32, 32, glm::vec4(0.1f, 0.3f, 0.2f, 1.0f));
    drawTinted(true);
    const auto tintedEach = readTarget();
    beginTarget(32, 32, glm::vec4(0.1f, 0.3f, 0.2f, 1.0f));
    drawTinted(false);
    EXPECT_EQ(readTarget().pixels, tintedEach.pixels);
    EXPECT_NE(tintedEach.pixels, each.pixels);
}

// A mipmapped texture builds its mipmaps only when it is first drawn smaller
// than its size, and draws as one built at once both ways.
TEST_F(PlatformGL, MipmapsAreBuiltWhenATextureIsFirstDrawnSmaller) {
    const platform::Image image = patternImage(16, 37, 0);
    auto lazy = platform::Texture::create(image, platform::TextureFormat::mipmapped());
    platform::TextureFormat eager = platform::TextureFormat::mipmapped();
    eager.mipmapWhenMinified = false;
    auto built = platform::Texture::create(image, eager);
    ASSERT_TRUE(lazy && built);
    EXPECT_TRUE(lazy->mipmapsPending());
    EXPECT_FALSE(built->mipmapsPending());
    for (float size : {16.0f, 32.0f, 5.0f}) {
        std::vector<uint8_t> pictures[2];
        for (int k = 0; k < 2; ++k) {
            beginTarget(40, 40);
            platform::ScopedMatrices keep;
            platform::setMatricesWindow(40, 40);
            platform::drawTexture(k == 0 ? *lazy : *built, platform::Rectf(3.0f, 3.0f, 3.0f + size, 3.0f + size));
            pictures[k] = readTarget().pixels;
        }
        EXPECT_EQ(pictures[0], pictures[1]) << size;
        EXPECT_EQ(lazy->mipmapsPending(), size >= 16.0f) << size;
    }
}

TEST(PlatformImage, PngRoundTripAndDecodeFailuresAreLogged) {
    testsupport::TempDir dir;
    platform::Image image;
    image.width = 3;
    image.height = 2;
    for (int i = 0; i < 6; ++i) image.pixels.insert(image.pixels.end(), {uint8_t(i * 40), 7, 9, 255});
    ASSERT_TRUE(image.savePng(dir.file("a.png")));
    platform::Image back;
    ASSERT_TRUE(platform::Image::load(dir.file("a.png"), back));
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.pixels, image.pixels);

    testsupport::resetLog();
    testsupport::writeText(dir.file("bad.png"), "this is not an image");
    EXPECT_FALSE(platform::Image::load(dir.file("bad.png"), back));
    EXPECT_TRUE(back.empty());
    EXPECT_TRUE(testsupport::logContains("Unable to decode image"));
    EXPECT_FALSE(platform::Image::load(dir.file("missing.png"), back));
    EXPECT_FALSE(platform::Texture::load(dir.file("bad.png")));
}

// A small file that declares a huge picture is refused from its header, before
// the decoder allocates the picture.
TEST(PlatformImage, PictureBeyondTheLimitIsRefusedBeforeDecoding) {
    testsupport::TempDir dir;
    const size_t bytes = testsupport::writeZeroPng(dir.file("huge.png"), 8000, 8000);
    ASSERT_GT(bytes, 100000u);
    ASSERT_LT(bytes, 400000u);
    testsupport::resetLog();
    platform::Image back;
    EXPECT_FALSE(platform::Image::load(dir.file("huge.png"), back));
    EXPECT_TRUE(back.empty());
    EXPECT_TRUE(testsupport::logContains("Unable to decode image " + dir.file("huge.png") +
                                         ": picture of 8000 x 8000 pixels is larger than the limit"));
    // Each side alone, and the decoded size, are held to the limit too.
    EXPECT_FALSE(imageSizeRefusal(8193, 1).empty());
    EXPECT_FALSE(imageSizeRefusal(1, 8193).empty());
    EXPECT_FALSE(imageSizeRefusal(8192, 8192).empty());
    EXPECT_TRUE(imageSizeRefusal(8192, 4096).empty());
    EXPECT_TRUE(imageSizeRefusal(3840, 2160).empty());
}

// The decoder does not check a JPEG Huffman table's counts against its 256
// symbols, and grows its buffer to a PNG chunk's declared length: both are
// refused before decoding, wherever the table stands among the markers, and the
// same bytes inside another segment are not taken for a table.
TEST(PlatformImage, DamagedTablesAndChunksAreRefusedBeforeDecoding) {
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::makeClip(dir.file("sound.jpg"),
                                      {"-f", "lavfi", "-i", "testsrc=s=16x8:d=1", "-frames:v", "1"}));
    const std::string sound = testsupport::readText(dir.file("sound.jpg"));
    platform::Image picture;
    picture.width = 16;
    picture.height = 8;
    picture.pixels.assign(16 * 8 * 4, 200);
    ASSERT_TRUE(picture.savePng(dir.file("sound.png")));
    const std::string png = testsupport::readText(dir.file("sound.png"));
    // An application segment carrying the bytes of an overfull table.
    const std::string app("\xFF\xE1\x00\x0C\xFF\xC4\x00\x13\x00\xFF\xFF\xFF\xFF\xFF", 14);
    const std::string overfullTable("\xFF\xC4\x00\x13\x00\xFF\xFF", 7);
    // A chunk after the header that declares 2 GiB.
    const std::string hugeChunk("\x7F\xFF\xFF\xF0tEXt", 8);
    const struct {
        std::string bytes;
        const char* refusal;  // null: decodes
    } cases[] = {
        {sound, nullptr},
        {sound.substr(0, 2) + app + sound.substr(2), nullptr},
        {png, nullptr},
        {std::string("\xFF\xD8\xFF\xC4\xFF\x07\x00\xFF\xD5", 9), "damaged JPEG Huffman table"},  // found by fuzzing
        {"\xFF\xFF" + sound.substr(0, 2) + overfullTable + sound.substr(2), "damaged JPEG Huffman table"},
        {png.substr(0, 33) + hugeChunk + png.substr(33), "PNG chunk longer than the file"},
    };
    for (const auto& c : cases) {
        platform::Image image;
        std::string reason;
        const bool decoded = platform::Image::decode(c.bytes.data(), c.bytes.size(), image, &reason);
        EXPECT_EQ(decoded, c.refusal == nullptr) << reason;
        if (c.refusal) EXPECT_EQ(reason, c.refusal);
        else EXPECT_EQ(image.width, 16);
    }
}

TEST_F(PlatformGL, BadSizesGiveNoTextureOrFramebuffer) {
    EXPECT_FALSE(platform::Texture::create(0, 4, nullptr));
    EXPECT_FALSE(platform::Texture::create(4, -1, nullptr));
    EXPECT_FALSE(platform::Texture::create(1 << 20, 4, nullptr));
    EXPECT_FALSE(platform::Framebuffer::create(0, 0));
    EXPECT_FALSE(platform::Framebuffer::create(1 << 20, 4));
}

}  // namespace
