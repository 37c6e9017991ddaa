#pragma once
// An OpenGL 3.2 core context without a window, for tests, benchmarks and tools:
// EGL on Mesa's surfaceless platform (llvmpipe in software). The EGL display
// is initialised once and kept for the life of the process.
//
// With a window size, a frame buffer of that size (colour and depth) stands in
// for the window's own: Framebuffer::bindWindow binds it, so code that presents
// to "the window" can be read back with readWindow.
#include <memory>
#include <string>

#include "platform/gl/Framebuffer.h"

namespace platform {

struct Image;

class HeadlessContext {
public:
    // Empty, with a log entry and lastError() set, when no context can be made.
    static std::shared_ptr<HeadlessContext> create(int windowWidth = 0, int windowHeight = 0);
    ~HeadlessContext();
    HeadlessContext(const HeadlessContext&) = delete;
    HeadlessContext& operator=(const HeadlessContext&) = delete;

    bool makeCurrent();
    // The stand-in window frame buffer; empty without a window size.
    const std::shared_ptr<Framebuffer>& window() const { return window_; }
    // Reads the stand-in window (first row at the top); false without one.
    bool readWindow(Image& out) const;

    // Why the last create failed.
    static std::string lastError();
    // GL_RENDERER of the current context.
    static std::string renderer();

private:
    HeadlessContext() = default;
    void* context_ = nullptr;  // EGLContext
    std::shared_ptr<Framebuffer> window_;
};

}  // namespace platform
