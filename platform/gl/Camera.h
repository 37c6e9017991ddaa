#pragma once
// A perspective camera: projection from a vertical field of view, view from a
// look-at, and a lens shift that moves the picture across the viewport without
// turning the camera.
#include <glm/glm.hpp>

namespace platform {

class CameraPersp {
public:
    CameraPersp();
    // Vertical field of view in degrees, aspect ratio width / height.
    void setPerspective(float verticalFovDegrees, float aspectRatio, float nearPlane, float farPlane);
    // Places the camera at eye looking at target, with the camera's world up
    // direction (0, 1, 0 unless setWorldUp changed it). When the view direction
    // is parallel to the up direction, up becomes the cross product of the
    // backward direction with (1, 0, 0) (or with (0, 0, 1) when that is zero too):
    // looking along +Y from below gives +Z up and +X to the right.
    void lookAt(const glm::vec3& eye, const glm::vec3& target);
    void lookAt(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up);
    void setWorldUp(const glm::vec3& up) { worldUp_ = up; }

    // Lens shift in normalised device units of half the viewport: a shift of
    // (1, 0) moves the frustum right by half its width, so the picture moves
    // left by half the viewport.
    void setLensShift(float x, float y) { lensShift_ = glm::vec2(x, y); }
    glm::vec2 lensShift() const { return lensShift_; }

    float fov() const { return fov_; }
    float aspectRatio() const { return aspect_; }
    float nearPlane() const { return near_; }
    float farPlane() const { return far_; }
    const glm::vec3& eyePoint() const { return eye_; }
    const glm::vec3& viewDirection() const { return forward_; }
    const glm::vec3& upDirection() const { return up_; }

    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix() const;

private:
    float fov_ = 35.0f;
    float aspect_ = 1.0f;
    float near_ = 0.1f;
    float far_ = 1000.0f;
    glm::vec2 lensShift_ = glm::vec2(0.0f);
    glm::vec3 worldUp_ = glm::vec3(0.0f, 1.0f, 0.0f);
    glm::vec3 eye_ = glm::vec3(0.0f, 0.0f, 5.0f);
    glm::vec3 forward_ = glm::vec3(0.0f, 0.0f, -1.0f);
    glm::vec3 up_ = glm::vec3(0.0f, 1.0f, 0.0f);
};

}  // namespace platform
