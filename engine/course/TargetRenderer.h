#pragma once
// Draws a target's picture in its lane as a textured plane seen by a
// perspective camera, so that a motion can turn, tip or drop it about one of
// its edges in depth. The projection is fitted to the lane's strip of the
// 1280 x 720 frame at full scale, so the picture lands exactly on screenRect,
// the rectangle the shots of that lane are tested against.
#include <memory>

#include "engine/course/CourseTypes.h"
#include "platform/gl/Camera.h"
#include "platform/gl/Draw.h"

namespace platform {
class Mesh;
}

namespace player {

class Target;

class TargetRenderer {
public:
    // Distance of the camera from the picture plane and its vertical field of view.
    static constexpr float kCameraDistance = 0.773f;
    static constexpr float kFieldOfView = 40.0f;

    static std::shared_ptr<TargetRenderer> create(Target* target);

    // One lane's targets drawn in a row: the lane's viewport and the drawing
    // bindings are set once for all of them, the targets that do not overlap
    // drawn grouped by picture, and the texture binding and the viewport
    // restored when the pass ends. A renderer drawn outside a pass
    // of its lane sets and restores them itself.
    class LanePass {
    public:
        explicit LanePass(const LaneArea& laneArea);
        ~LanePass();
        LanePass(const LanePass&) = delete;
        LanePass& operator=(const LanePass&) = delete;

        // The pass under way for this lane, if any.
        static bool covers(const LaneArea& laneArea);

    private:
        LaneArea lane_;
        bool drawing_ = false;
        platform::Viewport saved_;
        platform::DrawBatch batch_{true};
        LanePass* outer_ = nullptr;
    };

    // Draws the target for this frame in the lane (frame pixels).
    void update(float dt, const LaneArea& laneArea);
    // Rebuilds the plane from the target's size, position and motion.
    void buildMesh();
    // The target tells its renderer that its picture changed.
    void pictureChanged() { pictureChanged_ = true; }

    const FloatRect& screenRect() const { return screenRect_; }
    // The pivot of the plane in layout pixels.
    float pivotX() const { return pivotX_; }
    float pivotY() const { return pivotY_; }
    const platform::CameraPersp& camera() const { return camera_; }
    bool hasMesh() const { return mesh_ != nullptr; }

    // Where the target covers the frame in a lane: its layout rectangle moved
    // so that the layout's centre lies on the lane's centre.
    static FloatRect laneRect(const FloatRect& layoutRect, const LaneArea& laneArea);

private:
    TargetRenderer() = default;
    Target* target_ = nullptr;
    platform::CameraPersp camera_;
    std::shared_ptr<platform::Mesh> mesh_;
    FloatRect screenRect_;
    float pivotX_ = 0.0f;
    float pivotY_ = 0.0f;
    int textureId_ = -1;
    bool pictureChanged_ = false;
};

}  // namespace player
