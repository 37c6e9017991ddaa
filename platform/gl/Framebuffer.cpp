/*
 * Makes off-screen targets from a colour texture and optional depth storage, binds them and reads
 * their pixels back. Binding a target and reading pixels first flush the held draws, so these land
 * in the target they were issued for. An object remembers the context generation it was made in,
 * and its destructor, setLabel and readPixels leave GL alone when that context is no longer the
 * current one.
 */
#include "platform/gl/Framebuffer.h"

#include <cstring>

#include "platform/gl/GLInternal.h"
#include "platform/gl/Image.h"

namespace platform {

namespace {
GLuint g_windowFramebuffer = 0;
}

std::shared_ptr<Framebuffer> Framebuffer::create(int width, int height, const FramebufferFormat& format) {
    if (!contextAlive() || width <= 0 || height <= 0) return nullptr;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (width > maxSize || height > maxSize) return nullptr;

    // The caller's internal format and mipmap choice are replaced: alpha decides the format, and
    // only level 0 is ever attached and drawn to.
    TextureFormat colourFormat = format.color;
    colourFormat.internalFormat = format.alpha ? GL_RGBA8 : GL_RGB8;
    colourFormat.mipmap = false;
    auto colour = Texture::create(width, height, nullptr, colourFormat, false);
    if (!colour) return nullptr;

    // The constructor is private, so make_shared cannot be used. From here on a failed return
    // frees what was made through the destructor.
    std::shared_ptr<Framebuffer> fb(new Framebuffer());
    fb->width_ = width;
    fb->height_ = height;
    fb->color_ = colour;
    fb->generation_ = contextGeneration();

    // Binding GL_FRAMEBUFFER replaces both the draw and the read target, which may differ, so each
    // is saved and restored on its own.
    GLint prevDraw = 0, prevRead = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &prevDraw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &prevRead);
    glGenFramebuffers(1, &fb->id_);
    glBindFramebuffer(GL_FRAMEBUFFER, fb->id_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour->id(), 0);
    if (format.depth) {
        glGenRenderbuffers(1, &fb->depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, fb->depth_);
        // Stencil counts only together with depth, since both share one packed buffer.
        if (format.stencil) {
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, fb->depth_);
        } else {
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, fb->depth_);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }
    // The check concerns the bound frame buffer, so it has to run before the old bindings return.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(prevDraw));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(prevRead));
    if (status != GL_FRAMEBUFFER_COMPLETE || glGetError() != GL_NO_ERROR) return nullptr;  // destructor frees
    if (!format.label.empty()) fb->setLabel(format.label);
    return fb;
}

Framebuffer::~Framebuffer() {
    if (!sameContext(generation_)) return;
    if (id_ != 0) {
        // Deleting the bound frame buffer makes GL fall back to 0, which need not be the window
        // target when another id was registered.
        if (currentDrawBinding() == id_) bindWindow();
        glDeleteFramebuffers(1, &id_);
    }
    if (depth_ != 0) glDeleteRenderbuffers(1, &depth_);
}

void Framebuffer::setLabel(const std::string& label) {
    if (!sameContext(generation_) || id_ == 0) return;
    // glObjectLabel came with OpenGL 4.3, while the context may be older and lack the extension
    // too.
    if (epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_KHR_debug"))
        glObjectLabel(GL_FRAMEBUFFER, id_, static_cast<GLsizei>(label.size()), label.c_str());
}

void Framebuffer::bind() const {
    flushDrawing();
    glBindFramebuffer(GL_FRAMEBUFFER, id_);
}

void Framebuffer::bindWindow() {
    flushDrawing();
    glBindFramebuffer(GL_FRAMEBUFFER, g_windowFramebuffer);
}

void Framebuffer::setWindowFramebuffer(GLuint id) { g_windowFramebuffer = id; }

GLuint Framebuffer::windowFramebuffer() { return g_windowFramebuffer; }

GLuint Framebuffer::currentDrawBinding() {
    GLint v = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &v);
    return static_cast<GLuint>(v);
}

bool Framebuffer::readPixels(int x, int y, int width, int height, std::vector<uint8_t>& out) const {
    out.clear();
    // The region must lie wholly inside: with a width of 100, x = 60 takes a width of 40 but not
    // 41.
    if (!sameContext(generation_) || width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > width_ ||
        y + height > height_)
        return false;
    GLint prevRead = 0, prevPack = 4;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &prevRead);
    glGetIntegerv(GL_PACK_ALIGNMENT, &prevPack);
    flushDrawing();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, id_);
    // Rows must be packed tightly to fit the buffer. A row of 3 pixels is 12 bytes, but an
    // alignment of 8 would pad it to 16 and write past the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    out.resize(static_cast<size_t>(width) * height * 4);
    // Wait for every queued draw: under load the software renderer has been
    // seen to hand back an older picture otherwise.
    glFinish();
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    glPixelStorei(GL_PACK_ALIGNMENT, prevPack);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(prevRead));
    return glGetError() == GL_NO_ERROR;
}

bool Framebuffer::readImage(Image& out) const {
    std::vector<uint8_t> px;
    out = Image();
    if (!readPixels(0, 0, width_, height_, px)) return false;
    out.width = width_;
    out.height = height_;
    out.pixels = std::move(px);
    out.flipRows();
    return true;
}

// The size of the bound target is not known here, so the caller keeps the region inside it; pixels
// outside are undefined. On a GL error the image comes back empty.
bool readCurrentFramebuffer(int x, int y, int width, int height, Image& out) {
    out = Image();
    if (!contextAlive() || width <= 0 || height <= 0) return false;
    flushDrawing();
    GLint prevPack = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &prevPack);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<size_t>(width) * height * 4);
    glFinish();
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, prevPack);
    if (glGetError() != GL_NO_ERROR) {
        out = Image();
        return false;
    }
    out.flipRows();
    return true;
}

ScopedFramebuffer::ScopedFramebuffer(const Framebuffer& fb) {
    // Plain ids are kept, so the frame buffers they name must outlive this object.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw_);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read_);
    fb.bind();
}

ScopedFramebuffer::~ScopedFramebuffer() {
    // Draws issued during the scope must reach its frame buffer before the target changes back.
    flushDrawing();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw_));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read_));
}

}  // namespace platform
