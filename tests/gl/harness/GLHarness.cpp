/*
 * Lends one lazily created headless context to the tests and gives each fixture test a known
 * drawing state. A test calls beginTarget, draws, then takes the pixels with readTarget; calling
 * beginTarget again replaces the target. Teardown lets go of the target and checks for GL errors.
 */
#include "tests/gl/harness/GLHarness.h"

#include <ostream>

#include "common/File.h"
#include "platform/gl/Draw.h"

namespace gltest {

namespace {

std::shared_ptr<platform::HeadlessContext> g_context;
// Remembers a failed creation too, so later calls return null without trying again.
bool g_tried = false;

class ContextEnvironment : public ::testing::Environment {
public:
    // Runs after the last test, so the context goes before static destruction begins.
    void TearDown() override { g_context.reset(); }
};

::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new ContextEnvironment());

}  // namespace

platform::HeadlessContext* context() {
    (void)g_env;
    if (!g_tried) {
        g_tried = true;
        g_context = platform::HeadlessContext::create(1280, 720);
    }
    if (g_context) g_context->makeCurrent();
    return g_context.get();
}

std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// Outside the picture each channel is -1, which no byte can equal.
Rgba pixelAt(const platform::Image& image, int x, int y) {
    Rgba c;
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return Rgba{-1, -1, -1, -1};
    const uint8_t* p = image.pixel(x, y);
    c.r = p[0];
    c.g = p[1];
    c.b = p[2];
    c.a = p[3];
    return c;
}

// The box is half open: a lone covered pixel at (3, 5) gives 3, 5, 4, 6. With none covered x0
// stays at the width and x1 at 0, so the result is false.
bool coveredBox(const platform::Image& image, int threshold, int& x0, int& y0, int& x1, int& y1) {
    x0 = image.width;
    y0 = image.height;
    x1 = 0;
    y1 = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.pixel(x, y)[3] > threshold) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x + 1);
                y1 = std::max(y1, y + 1);
            }
    return x0 < x1;
}

void keepForInspection(const platform::Image& image, const std::string& name) {
#ifdef TESS_BINARY_DIR
    const std::string folder = std::string(TESS_BINARY_DIR) + "/test-output";
    createDirectory(folder);
    image.savePng(folder + "/" + name + ".png");
#else
    (void)image;
    (void)name;
#endif
}

void GLFixture::SetUp() {
    ASSERT_NE(context(), nullptr) << "no headless OpenGL context: " << platform::HeadlessContext::lastError();
    platform::setAlphaBlending(true);
    platform::setDepthTest(false);
    platform::setColor(glm::vec4(1.0f));
}

void GLFixture::TearDown() {
    // Teardown also runs after a failed SetUp, when there is no context.
    if (!context()) return;
    platform::Framebuffer::bindWindow();
    target.reset();
    EXPECT_TRUE(platform::checkGLError("test"));
}

void GLFixture::beginTarget(int width, int height, const glm::vec4& clearColour) {
    target = platform::Framebuffer::create(width, height);
    // A failure here leaves only this function; the calling test goes on.
    ASSERT_TRUE(target);
    target->bind();
    platform::setViewport(0, 0, width, height);
    platform::setMatricesWindow(width, height);
    platform::clear(clearColour);
}

platform::Image GLFixture::readTarget() const {
    platform::Image image;
    if (target) target->readImage(image);
    return image;
}

}  // namespace gltest
