/*
 * Keeps the drawing state of the current context in one record and makes the program, buffers and
 * white texture on demand: initDrawing rebuilds them once the context generation has moved on.
 * Changes of viewport, blending and depth state first send out the draws held back so far, so
 * those are carried out under the state they were issued in. The scoped classes save a value when
 * made and write it back when destroyed, so they have to nest like a stack.
 */
#include "platform/gl/Draw.h"

#include "platform/gl/DrawProgram.h"
#include "platform/gl/GLInternal.h"
#include "platform/gl/HeldDraws.h"

namespace platform {

namespace {

// The drawing state of the context the resources were made for.
struct DrawState {
    bool ready = false;
    unsigned generation = 0;
    glm::vec4 colour{1.0f};
    bool viewportKnown = false;
    Viewport viewport;
};

DrawState g;

// Forgets every part's state of the previous context.
void forgetDrawing() {
    g = DrawState();
    forgetProgram();
    forgetHeldDraws();
    resetMatrices();
    forgetPlaneBlocks();
}

// Makes the drawing resources of the current context; initDrawing, which
// every draw calls, comes here only for a context that has none yet.
bool makeDrawing() {
    // The old names are dropped, not deleted: in a new context the same numbers may already name
    // other objects.
    forgetDrawing();
    if (!buildProgram()) return false;
    createBatchBuffers();
    setConstantInputs();
    createWhiteTexture();
    g.generation = contextGeneration();
    // Reached only with a working program. After a failed build ready stays false, so the next
    // initDrawing tries again from the start.
    g.ready = true;
    return true;
}

}  // namespace

bool initDrawing() {
    if (!contextAlive()) return false;
    // Ready alone is not enough: resources made in generation 1 still have it set when generation
    // 2 begins.
    if (g.ready && g.generation == contextGeneration()) return true;
    return makeDrawing();
}

void flushDrawing() {
    // Builds nothing, so a state change made before the first draw does not create the program.
    if (g.ready && sameContext(g.generation)) flushPending();
}

void setDefaultState() {
    initDrawing();
    g.colour = glm::vec4(1.0f);
    resetMatrices();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

void releaseDrawing() {
    if (g.ready && sameContext(g.generation)) {
        releaseProgram();
        releaseBatchBuffers();
        releaseWhiteTexture();
        releasePlaneBlocks();
    }
    forgetDrawing();
}

void setColor(const glm::vec4& rgba) { g.colour = rgba; }
const glm::vec4& color() { return g.colour; }

ScopedColor::ScopedColor() : saved_(g.colour) {}
ScopedColor::ScopedColor(const glm::vec4& rgba) : saved_(g.colour) { g.colour = rgba; }
ScopedColor::~ScopedColor() { g.colour = saved_; }

// Only this layer sets the viewport, so it is asked of the driver once per
// context and kept from then on.
void setViewport(int x, int y, int width, int height) {
    if (!contextAlive()) return;
    initDrawing();
    const Viewport v{x, y, width, height};
    if (g.viewportKnown && g.viewport.x == x && g.viewport.y == y && g.viewport.width == width &&
        g.viewport.height == height)
        return;
    // Held draws belong to the old viewport and must go out before it changes.
    flushPending();
    glViewport(x, y, width, height);
    g.viewport = v;
    // Without resources the next initDrawing would wipe the record anyway, so the value is not
    // trusted.
    g.viewportKnown = g.ready;
}

Viewport viewport() {
    Viewport v;
    if (!contextAlive()) return v;
    initDrawing();
    if (g.viewportKnown) return g.viewport;
    GLint a[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, a);
    v.x = a[0];
    v.y = a[1];
    v.width = a[2];
    v.height = a[3];
    g.viewport = v;
    g.viewportKnown = g.ready;
    return v;
}

ScopedViewport::ScopedViewport() : saved_(viewport()) {}
ScopedViewport::ScopedViewport(int x, int y, int width, int height) : saved_(viewport()) {
    setViewport(x, y, width, height);
}
ScopedViewport::~ScopedViewport() { setViewport(saved_); }

void clear(const glm::vec4& rgba, bool depth) {
    if (!contextAlive()) return;
    flushDrawing();
    glClearColor(rgba.r, rgba.g, rgba.b, rgba.a);
    if (depth) {
        // glClear obeys the depth mask, so with depth writes off the old depths would survive. The
        // mask is opened for the clear and then put back.
        GLboolean mask = GL_TRUE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDepthMask(mask);
    } else {
        glClear(GL_COLOR_BUFFER_BIT);
    }
}

void setAlphaBlending(bool on) {
    if (!contextAlive()) return;
    flushDrawing();
    if (on) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
}

bool alphaBlending() { return contextAlive() && glIsEnabled(GL_BLEND); }

void setDepthTest(bool on) {
    if (!contextAlive()) return;
    flushDrawing();
    if (on)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
}

bool depthTest() { return contextAlive() && glIsEnabled(GL_DEPTH_TEST); }

void setDepthWrite(bool on) {
    if (!contextAlive()) return;
    flushDrawing();
    glDepthMask(on ? GL_TRUE : GL_FALSE);
}

// Only on or off is saved; restoring to on also sets the layer's own blend function again.
ScopedBlend::ScopedBlend(bool on) : saved_(alphaBlending()) { setAlphaBlending(on); }
ScopedBlend::~ScopedBlend() { setAlphaBlending(saved_); }

}  // namespace platform
