/*
 * Builds view and projection matrices for a perspective camera. lookAt reduces its input to an
 * eye, a unit forward vector and a true up vector, which viewMatrix uses; projectionMatrix uses
 * the stored lens values and shift.
 */
#include "platform/gl/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace platform {

CameraPersp::CameraPersp() = default;

void CameraPersp::setPerspective(float verticalFovDegrees, float aspectRatio, float nearPlane, float farPlane) {
    fov_ = verticalFovDegrees;
    aspect_ = aspectRatio;
    near_ = nearPlane;
    far_ = farPlane;
}

void CameraPersp::lookAt(const glm::vec3& eye, const glm::vec3& target) { lookAt(eye, target, worldUp_); }

void CameraPersp::lookAt(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up) {
    eye_ = eye;
    glm::vec3 dir = target - eye;
    // Normalising a zero vector would give NaN, so an eye placed on its target looks along -Z.
    if (glm::dot(dir, dir) == 0.0f) dir = glm::vec3(0.0f, 0.0f, -1.0f);
    forward_ = glm::normalize(dir);
    glm::vec3 back = -forward_;
    glm::vec3 u = up;
    if (glm::dot(u, u) == 0.0f) u = glm::vec3(0.0f, 1.0f, 0.0f);
    glm::vec3 c = glm::cross(u, back);
    // Up is parallel to the view, so another is derived: looking straight down gives up = -Z. The
    // Z axis serves when the view itself lies along X.
    if (glm::dot(c, c) == 0.0f) {
        u = glm::cross(back, glm::vec3(1.0f, 0.0f, 0.0f));
        if (glm::dot(u, u) == 0.0f) u = glm::cross(back, glm::vec3(0.0f, 0.0f, 1.0f));
    }
    // Orthonormal frame: right, true up, back.
    glm::vec3 right = glm::normalize(glm::cross(u, back));
    up_ = glm::cross(back, right);
}

glm::mat4 CameraPersp::viewMatrix() const { return glm::lookAt(eye_, eye_ + forward_, up_); }

glm::mat4 CameraPersp::projectionMatrix() const {
    glm::mat4 p = glm::perspective(glm::radians(fov_), aspect_, near_, far_);
    if (lensShift_.x != 0.0f || lensShift_.y != 0.0f) {
        // Moving the frustum by s half-widths moves every point by -s in device units.
        p = glm::translate(glm::mat4(1.0f), glm::vec3(-lensShift_.x, -lensShift_.y, 0.0f)) * p;
    }
    return p;
}

}  // namespace platform
