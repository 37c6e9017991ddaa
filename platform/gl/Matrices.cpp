/*
 * Keeps the current model, view and projection matrices, with a stack to save and restore all
 * three together. Each function that changes them also raises a version number, so drawing code
 * can keep a combined matrix and skip comparing it while the number stands still.
 */
#include "platform/gl/Matrices.h"

#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/gl/Camera.h"

namespace platform {

namespace {

struct Matrices {
    glm::mat4 model{1.0f}, view{1.0f}, projection{1.0f};
};

struct MatrixState {
    Matrices m;
    std::vector<Matrices> stack;
    // Starts at 1, so a holder that begins with version 0 sees its copy as out of date.
    unsigned version = 1;
};

MatrixState g;

// Must follow every write to g.m, or held-back draws would go on with an old matrix. A new number
// does not prove new values: setting the same matrix again raises it too.
void changed() { ++g.version; }

}  // namespace

unsigned matricesVersion() { return g.version; }

// Applies to column vectors, so the model matrix acts first and the projection last.
glm::mat4 modelViewProjection() { return g.m.projection * g.m.view * g.m.model; }

void resetMatrices() {
    g.m = Matrices();
    changed();
    g.stack.clear();
}

void setMatricesWindow(int width, int height, bool originUpperLeft) {
    g.m.model = glm::mat4(1.0f);
    g.m.view = glm::mat4(1.0f);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // At 800 by 600 with the origin at the upper left, (0, 0) lands on (-1, 1) and (800, 600) on
    // (1, -1); otherwise (0, 0) lands on (-1, -1).
    g.m.projection = originUpperLeft ? glm::ortho(0.0f, w, h, 0.0f, -1.0f, 1.0f)
                                     : glm::ortho(0.0f, w, 0.0f, h, -1.0f, 1.0f);
    changed();
}

// Leaves the model matrix as it was, unlike setMatricesWindow.
void setMatrices(const CameraPersp& camera) {
    g.m.view = camera.viewMatrix();
    g.m.projection = camera.projectionMatrix();
    changed();
}

void setModelMatrix(const glm::mat4& m) {
    g.m.model = m;
    changed();
}
void setViewMatrix(const glm::mat4& m) {
    g.m.view = m;
    changed();
}
void setProjectionMatrix(const glm::mat4& m) {
    g.m.projection = m;
    changed();
}
const glm::mat4& modelMatrix() { return g.m.model; }
const glm::mat4& viewMatrix() { return g.m.view; }
const glm::mat4& projectionMatrix() { return g.m.projection; }
void multModelMatrix(const glm::mat4& m) {
    // Multiplied on the right, so the newest step reaches a point first: translating by 10, then
    // scaling by 2, takes x = 1 to 12.
    g.m.model = g.m.model * m;
    changed();
}
void translate(const glm::vec3& offset) {
    g.m.model = glm::translate(g.m.model, offset);
    changed();
}
void rotate(float radians, const glm::vec3& axis) {
    g.m.model = glm::rotate(g.m.model, radians, axis);
    changed();
}
void scale(const glm::vec3& factors) {
    g.m.model = glm::scale(g.m.model, factors);
    changed();
}
// Saving changes no current matrix, so the version stays.
void pushMatrices() { g.stack.push_back(g.m); }
void popMatrices() {
    // A pop without a matching push, as after resetMatrices has emptied the stack, changes
    // nothing.
    if (g.stack.empty()) return;
    g.m = g.stack.back();
    g.stack.pop_back();
    changed();
}

}  // namespace platform
