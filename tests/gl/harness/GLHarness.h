#pragma once
// Headless OpenGL for test programs: one EGL surfaceless context (Mesa
// llvmpipe) for the whole program, frame buffers to draw into and pixel
// read-back. Link the library tess_gltest and derive fixtures from GLFixture.
#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "platform/gl/Framebuffer.h"
#include "platform/gl/HeadlessContext.h"
#include "platform/gl/Image.h"

namespace gltest {

// The program's context, made on first use with a 1280 x 720 stand-in window
// and released after the last test; null (and the reason in
// platform::HeadlessContext::lastError) when none can be made.
platform::HeadlessContext* context();

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};
std::ostream& operator<<(std::ostream& os, const Rgba& c);

// Pixel (x, y) of an image, y from the top.
Rgba pixelAt(const platform::Image& image, int x, int y);
// Smallest box (x0, y0 inclusive, x1, y1 exclusive) of pixels whose alpha is
// above threshold; false when none is.
bool coveredBox(const platform::Image& image, int threshold, int& x0, int& y0, int& x1, int& y1);
// Writes the image under <build>/test-output/<name>.png for a person to look at.
void keepForInspection(const platform::Image& image, const std::string& name);

class GLFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Makes a width x height frame buffer (colour with alpha, depth) the draw
    // target with viewport and window matrices for it, cleared to clearColour.
    void beginTarget(int width, int height, const glm::vec4& clearColour = glm::vec4(0.0f));
    // The target's pixels, first row at the top.
    platform::Image readTarget() const;

    std::shared_ptr<platform::Framebuffer> target;
};

}  // namespace gltest
