#pragma once
// Frame buffer objects: an RGBA colour texture, optionally a depth (and stencil)
// render buffer. The colour texture is in OpenGL row order (not top-down), so
// drawing it with a source area measured from the top shows what was drawn with
// window matrices whose origin is at the top left.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gl/GL.h"
#include "platform/gl/Texture.h"

namespace platform {

struct Image;

struct FramebufferFormat {
    bool alpha = true;    // RGBA8 colour, else RGB8
    bool depth = true;    // 24-bit depth render buffer
    bool stencil = false; // with depth: packed depth 24 / stencil 8
    TextureFormat color;  // filters and wrap of the colour texture
    std::string label;    // debug label, when the driver takes labels
};

class Framebuffer {
public:
    // Empty when the size is not positive, no context exists or the frame
    // buffer is incomplete; nothing is logged (callers log their own message).
    static std::shared_ptr<Framebuffer> create(int width, int height,
                                               const FramebufferFormat& format = FramebufferFormat());
    ~Framebuffer();
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;

    GLuint id() const { return id_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::shared_ptr<Texture>& colorTexture() const { return color_; }
    void setLabel(const std::string& label);

    // Makes this frame buffer the draw and read target.
    void bind() const;
    // Binds the window's own frame buffer: 0 for a real window, or the stand-in
    // that a headless context registered with setWindowFramebuffer.
    static void bindWindow();
    static void setWindowFramebuffer(GLuint id);
    static GLuint windowFramebuffer();
    // The frame buffer currently bound for drawing.
    static GLuint currentDrawBinding();

    // Reads a region of the colour buffer as RGBA bytes, rows bottom-up (GL order).
    bool readPixels(int x, int y, int width, int height, std::vector<uint8_t>& out) const;
    // The whole colour buffer as an image, first row at the top.
    bool readImage(Image& out) const;

private:
    Framebuffer() = default;
    GLuint id_ = 0;
    GLuint depth_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::shared_ptr<Texture> color_;
    unsigned generation_ = 0;
};

// Reads the currently bound read frame buffer into an image (first row at the top).
bool readCurrentFramebuffer(int x, int y, int width, int height, Image& out);

// Binds a frame buffer for its lifetime and puts back the previous binding.
class ScopedFramebuffer {
public:
    explicit ScopedFramebuffer(const Framebuffer& fb);
    ~ScopedFramebuffer();
    ScopedFramebuffer(const ScopedFramebuffer&) = delete;
    ScopedFramebuffer& operator=(const ScopedFramebuffer&) = delete;

private:
    GLint draw_ = 0;
    GLint read_ = 0;
};

}  // namespace platform
