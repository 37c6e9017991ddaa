#pragma once
// The layer's one drawing program, inside the graphics layer only: its
// shaders, the layouts its vertex inputs are read in, the uniform values last
// sent to it and the white picture a draw without one samples.
//
// The program's uniforms are the program's own, so the values sent are kept
// for good and only a change is sent again: the driver revalidates its state
// for every change it is told of.
#include <glm/glm.hpp>

#include "platform/gl/GLInternal.h"

namespace platform {

constexpr GLuint kAttribPosition = 0, kAttribTexCoord = 1, kAttribColour = 2, kAttribMatrix = 3;
// A streamed vertex: x, y, z, u, v and the colour's r, g, b, a.
constexpr int kStreamFloats = 9;
// Held-back meshes of one picture drawn together carry their matrices in
// their vertices: x, y, z, u, v, the tint's r, g, b, a and the matrix's 16.
constexpr int kMeshRunFloats = 25;

// The vertex layouts of this layer's vertex arrays.
enum class VertexLayout {
    Mesh,    // x, y, z, u, v
    Stream,  // then the colour's r, g, b, a
    MeshRun  // then also the matrix's 16 (kMeshRunFloats in all)
};

// Points the bound vertex array at the bound buffer in the layout given. An
// input the layout lacks keeps its constant: white, and the identity matrix.
void setAttribs(VertexLayout layout);

// Compiles and links the program, which is left in use with its samplers set;
// false (logged) when it cannot be built.
bool buildProgram();
// The constants of the inputs a vertex array does not feed.
void setConstantInputs();
// Makes the white picture; the texture binding is left as it was.
void createWhiteTexture();
void releaseProgram();
void releaseWhiteTexture();
// Forgets the program, the picture and the values sent (a fresh context).
void forgetProgram();

GLuint drawProgram();
GLuint whiteTexture();

// Each sends its uniform only when the value differs from the one last sent.
// A matrix given here is not the current matrices' one, which the next
// sendCurrentMatrix then compares again.
void sendMatrix(const glm::mat4& m);
// The current matrices' product, unless the matrices did not change since.
void sendCurrentMatrix();
void sendTint(const glm::vec4& tint);
void sendFlip(float flip);
// The texture unit a draw samples (0 or 1).
void sendUnit(float unit);

}  // namespace platform
