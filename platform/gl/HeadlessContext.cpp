/*
 * Makes an OpenGL 3.2 core context current with no surface at all and sets up the layer's drawing
 * on it. The display, its config and the last error are shared by the whole process, while each
 * object owns one context and perhaps a frame buffer acting as the window. create opens the
 * display on first use, then builds in an order the destructor undoes while the context is still
 * current. A failure on the way returns null and leaves its reason for lastError.
 */
#include "platform/gl/HeadlessContext.h"

#include <epoxy/egl.h>


#include "common/Log.h"
#include "platform/gl/Draw.h"
#include "platform/gl/GLInternal.h"
#include "platform/gl/Image.h"

namespace platform {

namespace {

std::string g_lastError;
EGLDisplay g_display = EGL_NO_DISPLAY;
EGLConfig g_config = nullptr;
bool g_displayTried = false;

// The display stays initialised for the process: terminating it unloads the
// driver, whose remaining allocations could then not be attributed.
bool openDisplay() {
    // The first attempt decides for good: after a failure g_display stays EGL_NO_DISPLAY and
    // g_lastError keeps that first reason, since create gets no further.
    if (g_displayTried) return g_display != EGL_NO_DISPLAY;
    g_displayTried = true;
    EGLDisplay d = EGL_NO_DISPLAY;
    // This is a client extension, so it is asked for without a display; the default display below
    // is the fallback when it, its entry point or its display is missing.
    if (epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay) d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    }
    if (d == EGL_NO_DISPLAY) d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (d == EGL_NO_DISPLAY) {
        g_lastError = "no EGL display";
        return false;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(d, &major, &minor)) {
        g_lastError = "eglInitialize failed";
        return false;
    }
    if (!eglBindAPI(EGL_OPENGL_API)) {
        g_lastError = "the EGL display offers no desktop OpenGL";
        return false;
    }
    const EGLint attrs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                            EGL_BLUE_SIZE, 8, EGL_NONE};
    EGLint count = 0;
    // Finding no config is no failure: create then asks for a context without one.
    if (!eglChooseConfig(d, attrs, &g_config, 1, &count) || count < 1) g_config = nullptr;
    // Stored only after every step has succeeded, so a display that failed halfway still counts as
    // not open.
    g_display = d;
    return true;
}

}  // namespace

std::shared_ptr<HeadlessContext> HeadlessContext::create(int windowWidth, int windowHeight) {
    if (!openDisplay()) {
        Log::error("Unable to create headless OpenGL context: %s", g_lastError.c_str());
        return nullptr;
    }
    // EGL keeps the bound API per thread, and openDisplay binds it only on its first run, so a
    // create on another thread needs it here.
    eglBindAPI(EGL_OPENGL_API);
    const EGLint attrs[] = {EGL_CONTEXT_MAJOR_VERSION,
                            3,
                            EGL_CONTEXT_MINOR_VERSION,
                            2,
                            EGL_CONTEXT_OPENGL_PROFILE_MASK,
                            EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                            EGL_NONE};
    EGLContext c = eglCreateContext(g_display, g_config ? g_config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attrs);
    if (c == EGL_NO_CONTEXT) {
        g_lastError = "eglCreateContext failed";
        Log::error("Unable to create headless OpenGL context: %s", g_lastError.c_str());
        return nullptr;
    }
    if (!eglMakeCurrent(g_display, EGL_NO_SURFACE, EGL_NO_SURFACE, c)) {
        eglDestroyContext(g_display, c);
        g_lastError = "eglMakeCurrent failed (no surfaceless contexts)";
        Log::error("Unable to create headless OpenGL context: %s", g_lastError.c_str());
        return nullptr;
    }
    std::shared_ptr<HeadlessContext> h(new HeadlessContext());
    // From here on the destructor owns the clean-up: each early return below drops h, which
    // releases the context and what was made in it.
    h->context_ = c;
    // Comes before any GL object is made, so that those objects remember this context's
    // generation.
    noteContextCreated();
    Framebuffer::setWindowFramebuffer(0);
    if (!initDrawing()) {
        g_lastError = "drawing shader failed";
        return nullptr;
    }
    setDefaultState();
    // Both sizes must be positive: 640 by 0 gives a working context whose window() is empty.
    if (windowWidth > 0 && windowHeight > 0) {
        FramebufferFormat f;
        f.label = "Window";
        h->window_ = Framebuffer::create(windowWidth, windowHeight, f);
        if (!h->window_) {
            g_lastError = "stand-in window frame buffer failed";
            Log::error("Unable to create headless OpenGL context: %s", g_lastError.c_str());
            return nullptr;
        }
        Framebuffer::setWindowFramebuffer(h->window_->id());
        Framebuffer::bindWindow();
        setViewport(0, 0, windowWidth, windowHeight);
        setMatricesWindow(windowWidth, windowHeight);
    }
    return h;
}

HeadlessContext::~HeadlessContext() {
    if (!context_) return;
    // Deleting GL objects acts on the current context, so this one is made current first. The
    // frame buffer and drawing objects go before noteContextDestroyed, because objects are deleted
    // only while their context counts as alive. The context is released before it is destroyed, as
    // EGL puts off destroying a current one.
    eglMakeCurrent(g_display, EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(context_));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    Framebuffer::setWindowFramebuffer(0);
    window_.reset();
    releaseDrawing();
    noteContextDestroyed();
    eglMakeCurrent(g_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(g_display, static_cast<EGLContext>(context_));
}

// Switches EGL's context only; the window frame buffer, viewport and matrices that create set are
// not set again.
bool HeadlessContext::makeCurrent() {
    return context_ && eglMakeCurrent(g_display, EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(context_));
}

bool HeadlessContext::readWindow(Image& out) const {
    if (!window_) return false;
    return window_->readImage(out);
}

std::string HeadlessContext::lastError() { return g_lastError; }

std::string HeadlessContext::renderer() {
    if (!contextAlive()) return std::string();
    const GLubyte* r = glGetString(GL_RENDERER);
    return r ? reinterpret_cast<const char*>(r) : std::string();
}

}  // namespace platform
