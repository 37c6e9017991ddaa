#pragma once
// The model, view and projection matrices every draw of this layer is made
// with, and a stack to save and restore them by.
#include <glm/glm.hpp>

namespace platform {

class CameraPersp;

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

// For this layer's drawing code.
// Counts up with every change of the matrices, so a draw can tell whether the
// matrix it last sent is still the current one without comparing.
unsigned matricesVersion();
// projection * view * model: what a draw's positions are multiplied with.
glm::mat4 modelViewProjection();
// Identity matrices and an empty stack (a fresh context, the default state).
void resetMatrices();

}  // namespace platform
