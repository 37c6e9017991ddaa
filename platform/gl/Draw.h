#pragma once
// Immediate drawing on the current context, through one textured-quad
// program whose tint is the current drawing colour. This header holds the
// context's drawing state: the drawing resources' set-up and release, the
// drawing colour, the viewport and a little blend and depth state, each of
// which callers can save and restore. It brings in the rest of the drawing
// calls: the matrices (Matrices.h), batches (DrawBatch.h), rectangles and
// lines (Primitives.h) and textured meshes (Mesh.h).
//
// Drawing resources belong to the one context in use; the context owners
// (Window, HeadlessContext) release them before the context goes. Default
// state once a context is made: alpha blending on (source alpha, one minus
// source alpha), depth test off, colour opaque white, identity matrices.
// Draws leave the layer's program, one of the layer's vertex arrays and the
// texture of unit 0 bound; code that issues its own GL calls binds what it
// needs first. The viewport is only ever set through this layer, which keeps
// it rather than asking the driver.
#include <glm/glm.hpp>

#include "platform/gl/DrawBatch.h"
#include "platform/gl/GL.h"
#include "platform/gl/Matrices.h"
#include "platform/gl/Mesh.h"
#include "platform/gl/Primitives.h"

namespace platform {

// Builds the program on first use; false (logged) when it cannot be built.
bool initDrawing();
// Frees the program, buffers and the white texture of the current context.
void releaseDrawing();

// Drawing colour: the tint every draw multiplies with the texture's colour and alpha.
void setColor(const glm::vec4& rgba);
inline void setColor(float r, float g, float b, float a = 1.0f) { setColor(glm::vec4(r, g, b, a)); }
const glm::vec4& color();

class ScopedColor {
public:
    ScopedColor();
    explicit ScopedColor(const glm::vec4& rgba);
    ~ScopedColor();
    ScopedColor(const ScopedColor&) = delete;
    ScopedColor& operator=(const ScopedColor&) = delete;

private:
    glm::vec4 saved_;
};

// Viewport, in OpenGL terms: (x, y) is the lower-left corner of the target.
struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;
};
void setViewport(int x, int y, int width, int height);
inline void setViewport(const Viewport& v) { setViewport(v.x, v.y, v.width, v.height); }
Viewport viewport();

class ScopedViewport {
public:
    ScopedViewport();
    ScopedViewport(int x, int y, int width, int height);
    ~ScopedViewport();
    ScopedViewport(const ScopedViewport&) = delete;
    ScopedViewport& operator=(const ScopedViewport&) = delete;

private:
    Viewport saved_;
};

// State ---------------------------------------------------------------------
void clear(const glm::vec4& rgba, bool depth = true);
void setAlphaBlending(bool on);
bool alphaBlending();
void setDepthTest(bool on);
bool depthTest();
void setDepthWrite(bool on);

class ScopedBlend {
public:
    explicit ScopedBlend(bool on);
    ~ScopedBlend();
    ScopedBlend(const ScopedBlend&) = delete;
    ScopedBlend& operator=(const ScopedBlend&) = delete;

private:
    bool saved_;
};

}  // namespace platform
