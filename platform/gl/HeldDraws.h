#pragma once
// What a DrawBatch does, inside the graphics layer only: the bindings it
// trusts, and the draws it holds back with the buffers they go out through.
//
// The program, vertex array and texture bindings are only trusted inside a
// batch, where nothing but this layer touches them. Held-back mesh draws also
// use unit 1, so that two pictures drawn by turns stay bound: which unit a
// draw samples is a vertex-stage uniform, and the software renderer copies its
// whole fragment state on every change of a bound texture but not on a vertex
// uniform.
#include <cstdint>

#include <glm/glm.hpp>

#include "platform/gl/GLInternal.h"

namespace platform {

class Texture;

// A mesh draw held back by a reordering batch, with all it needs.
struct PendingDraw {
    GLuint vao = 0;
    GLsizei count = 0;
    GLint baseVertex = 0;
    GLuint texture = 0;
    float flip = 0.0f;
    glm::mat4 matrix{1.0f};
    glm::vec4 tint{1.0f};
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;  // the window pixels it may touch
    // The mesh's own vertices (x, y, z, u, v) and its count indices; the mesh
    // issues its held-back draws before it goes.
    const float* vertices = nullptr;
    const uint16_t* indices = nullptr;
};

// Batches nest; the outermost one starts and ends the trust in the bindings.
void beginBatch();
void endBatch();
void beginMeshReordering();
void endMeshReordering();
// Inside a batch that reorders meshes: a textured mesh draw is then held back.
bool reorderingMeshes();

// The stream's and the mesh runs' vertex arrays and buffers of a fresh context.
void createBatchBuffers();
void releaseBatchBuffers();
// Forgets all held back, bound and made (a fresh context); how deep batches
// are nested stays.
void forgetHeldDraws();

void holdMeshDraw(const PendingDraw& draw);
// Draws vertices (x, y, z, u, v) in the current colour. Triangles and triangle
// strips are held back and join the held-back ones of the same picture, flip
// and matrix; a strip goes in as its triangles, each in the order the driver
// takes it from the strip. Lines are drawn at once.
void drawStream(GLenum mode, const float* data, int vertexCount, const Texture* texture);
void flushStream();
// Issues every held-back draw, in the order they were drawn.
void flushPending();

// Binds the program and sets its uniforms for a draw with the texture (the
// white one without) in the current matrices and colour.
void useProgram(const Texture* texture);
void useVertexArray(GLuint vao);

}  // namespace platform
