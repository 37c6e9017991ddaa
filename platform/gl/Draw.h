#pragma once
// Immediate drawing on the current context: one textured-quad program whose
// tint is the current drawing colour, solid and stroked rectangles, lines,
// textured meshes, the model / view / projection matrices, the viewport and a
// little blend and depth state, each of which callers can save and restore.
//
// Drawing resources belong to the one context in use; the context owners
// (Window, HeadlessContext) release them before the context goes. Default
// state once a context is made: alpha blending on (source alpha, one minus
// source alpha), depth test off, colour opaque white, identity matrices.
// Draws leave the layer's program, one of the layer's vertex arrays and the
// texture of unit 0 bound; code that issues its own GL calls binds what it
// needs first. The viewport is only ever set through this layer, which keeps
// it rather than asking the driver.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/gl/GL.h"

namespace platform {

class Texture;
class CameraPersp;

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

// Matrices ------------------------------------------------------------------
// Orthographic matrices for a width x height pixel space; with originUpperLeft
// y grows downwards from the top. The model and view matrices become identity.
void setMatricesWindow(int width, int height, bool originUpperLeft = true);
// View and projection from the camera; the model matrix is left as it is.
void setMatrices(const CameraPersp& camera);
void setModelMatrix(const glm::mat4& m);
void setViewMatrix(const glm::mat4& m);
void setProjectionMatrix(const glm::mat4& m);
const glm::mat4& modelMatrix();
const glm::mat4& viewMatrix();
const glm::mat4& projectionMatrix();
void multModelMatrix(const glm::mat4& m);
void translate(const glm::vec3& offset);
void rotate(float radians, const glm::vec3& axis);
void scale(const glm::vec3& factors);
// Saves and restores the model, view and projection matrices together.
void pushMatrices();
void popMatrices();

class ScopedMatrices {
public:
    ScopedMatrices() { pushMatrices(); }
    ~ScopedMatrices() { popMatrices(); }
    ScopedMatrices(const ScopedMatrices&) = delete;
    ScopedMatrices& operator=(const ScopedMatrices&) = delete;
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

// A run of draws that nothing but this layer interrupts (one lane's targets,
// one text): the program, the vertex array and the texture of unit 0 are bound
// for the first draw and afterwards only when they change. This layer's
// texture and mesh operations may run inside; GL calls of the caller's own may
// not. Batches nest; the outermost one ends the trust.
//
// With reorderMeshes, textured mesh draws are held back and issued grouped by
// texture where their window areas do not overlap, which draws the same
// picture with fewer texture changes (each costs the software renderer dearly).
// They are issued before any other draw or state change of this layer, before
// a read of the frame, and when the batch ends or flush is called.
class DrawBatch {
public:
    explicit DrawBatch(bool reorderMeshes = false);
    ~DrawBatch();
    DrawBatch(const DrawBatch&) = delete;
    DrawBatch& operator=(const DrawBatch&) = delete;
    void flush();

private:
    bool reorder_;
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

// Drawing -------------------------------------------------------------------
// The source area is in texture pixels measured from the picture's top-left
// (the texture's row order is taken into account); dest is in the space of the
// current matrices (window pixels after setMatricesWindow).
void drawTexture(const Texture& texture, const Rectf& source, const Rectf& dest);
// The whole texture into dest.
void drawTexture(const Texture& texture, const Rectf& dest);
// Many source areas of one texture into as many destinations, in one draw with
// the drawing colour: the picture of drawing them one after another.
void drawTextureAreas(const Texture& texture, const Rectf* sources, const Rectf* dests, size_t count);
void drawSolidRect(const Rectf& rect);
// An outline of the given width inside the rectangle's edges.
void drawStrokedRect(const Rectf& rect, float lineWidth = 1.0f);
// A line; width 1 draws a GL line, wider lines are drawn as quads.
void drawLine(const glm::vec2& from, const glm::vec2& to, float width = 1.0f);

// Textured triangles in model space, drawn with the current matrices and colour.
// Texture coordinates measure v from the top of the picture.
struct MeshVertex {
    glm::vec3 position;
    glm::vec2 texCoord;
};

class Mesh {
public:
    // Empty when there is no context or nothing to draw.
    static std::shared_ptr<Mesh> create(const std::vector<MeshVertex>& vertices, const std::vector<uint16_t>& indices);
    // A width x height rectangle in the X-Z plane centred on centre, facing -Y
    // (towards a camera on the negative Y axis); the picture's top edge is at +Z
    // and its left edge at -X.
    static std::shared_ptr<Mesh> plane(float width, float height, const glm::vec3& centre = glm::vec3(0.0f));
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // With a null texture the mesh is drawn in the drawing colour alone.
    void draw(const Texture* texture) const;
    size_t indexCount() const { return count_; }

private:
    Mesh() = default;
    void hold(const Texture* texture) const;
    std::vector<glm::vec3> positions_;
    // The vertices (x, y, z, u, v) and indices as given to the driver, for
    // drawing held-back meshes of one picture together.
    std::vector<float> vertices_;
    std::vector<uint16_t> indices_;
    GLuint vao_ = 0;
    GLuint vbo_ = 0;
    GLuint ibo_ = 0;
    size_t count_ = 0;
    unsigned generation_ = 0;
    // A plane's vertices are a slot of a shared block (-1: the mesh's own buffers).
    int block_ = -1;
    int baseVertex_ = 0;
    unsigned epoch_ = 0;
};

}  // namespace platform
