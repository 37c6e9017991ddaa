/*
 * Keeps the target's plane hinged at the world origin, where the motion rotates it, and puts the
 * picture in its place in the lane by shifting the camera's lens instead of moving the plane. A
 * changed picture only sets a flag; the next update rebuilds the mesh and pivot before it uses
 * them. That update also advances the motion, with or without a GL context, so a second call in
 * one frame would turn the target further. Inside a LanePass for the same lane, updates rely on
 * the pass for the viewport and the cleanup.
 */
#include "engine/course/TargetRenderer.h"

#include "engine/app/ProgramState.h"
#include "engine/course/Target.h"
#include "engine/motion/TargetAction.h"
#include "platform/gl/Draw.h"
#include "platform/gl/Texture.h"

namespace player {

std::shared_ptr<TargetRenderer> TargetRenderer::create(Target* target) {
    if (!target) return nullptr;
    std::shared_ptr<TargetRenderer> renderer(new TargetRenderer());
    // A plain pointer without ownership: the target must outlive its renderer.
    renderer->target_ = target;
    renderer->camera_.setPerspective(kFieldOfView, float(kVirtualWidth) / float(kVirtualHeight), 0.1f, 5000.0f);
    renderer->camera_.lookAt(glm::vec3(0.0f, -kCameraDistance, 0.0f), glm::vec3(0.0f));
    return renderer;
}

namespace {
TargetRenderer::LanePass* gActivePass = nullptr;

// The strip a lane's targets are drawn into: the lane's columns, the frame's full height.
platform::Viewport laneViewport(const LaneArea& laneArea) {
    // A lane without a positive width gets the full 1280 columns, which also keeps update from
    // dividing by zero.
    const int stripWidth = laneArea.width() > 0 ? laneArea.width() : kVirtualWidth;
    return platform::Viewport{laneArea.x1, 0, stripWidth, kVirtualHeight};
}

bool sameLane(const LaneArea& a, const LaneArea& b) {
    return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}
}  // namespace

// Passes nest through outer_, so they must end in the reverse order of their start. Without a
// context the pass is still registered, but covers answers false for it.
TargetRenderer::LanePass::LanePass(const LaneArea& laneArea) : lane_(laneArea), outer_(gActivePass) {
    drawing_ = platform::contextAlive();
    if (drawing_) {
        saved_ = platform::viewport();
        platform::setViewport(laneViewport(laneArea));
    }
    gActivePass = this;
}

TargetRenderer::LanePass::~LanePass() {
    gActivePass = outer_;
    if (!drawing_ || !platform::contextAlive()) return;
    // The batch is flushed while the lane's viewport is still set; after the restore its pictures
    // would land in the wrong strip.
    batch_.flush();
    platform::Texture::unbind();
    platform::setViewport(saved_);
}

bool TargetRenderer::LanePass::covers(const LaneArea& laneArea) {
    return gActivePass && gActivePass->drawing_ && sameLane(gActivePass->lane_, laneArea);
}

FloatRect TargetRenderer::laneRect(const FloatRect& layoutRect, const LaneArea& laneArea) {
    // For a lane from 0 to 640 the centre is 320 and the shift 320, so a rectangle from 600 to 680
    // moves to 280 to 360.
    const int laneCentre = (laneArea.x1 + laneArea.x2) / 2;
    const float shift = static_cast<float>(kVirtualWidth / 2 - laneCentre);
    FloatRect r;
    r.x1 = layoutRect.x1 - shift;
    r.y1 = layoutRect.y1;
    r.x2 = r.x1 + layoutRect.width();
    r.y2 = r.y1 + layoutRect.height();
    return r;
}

void TargetRenderer::buildMesh() {
    const FloatRect& drawn = target_->drawnRect();
    // One unit of the picture plane is 1280 frame pixels across and down.
    const float w = drawn.width() / float(kVirtualWidth);
    // Height is divided by the frame's width too, which keeps pixels square. The camera sees 2 *
    // 0.773 * tan(20 degrees), about 0.563 units, from top to bottom, matching 720 / 1280.
    const float h = drawn.height() / float(kVirtualWidth);
    const TargetAction* motion = target_->motion().get();
    pivotX_ = target_->x();
    pivotY_ = target_->y();
    glm::vec3 centre(0.0f);
    if (motion) {
        pivotX_ += motion->pivotOffsetX(drawn.width());
        pivotY_ += motion->pivotOffsetY(drawn.height());
        // The plane's centre moves off the origin by as much as the pivot moves off the target's
        // centre, so the hinged edge lies on the rotation axis.
        centre = glm::vec3(motion->planeOffsetX(w), 0.0f, motion->planeOffsetZ(h));
    }
    mesh_ = platform::contextAlive() ? platform::Mesh::plane(w, h, centre) : nullptr;
    textureId_ = target_->textureId();
}

void TargetRenderer::update(float dt, const LaneArea& laneArea) {
    if (pictureChanged_) {
        pictureChanged_ = false;
        buildMesh();
    }
    const int stripWidth = laneArea.width() > 0 ? laneArea.width() : kVirtualWidth;
    const int laneCentre = (laneArea.x1 + laneArea.x2) / 2;
    // The pivot's place in the frame, relative to the strip's centre, in halves
    // of the strip (the camera's lens shift moves the picture the other way).
    const float pivotFrameX = pivotX_ - float(kVirtualWidth / 2) + float(laneCentre);
    const float stripCentre = float(laneArea.x1) + float(stripWidth) * 0.5f;
    // For a lane from 0 to 640, a pivot at layout x 800 falls at frame x 480, which is 160 right
    // of the strip's centre, giving a shift of -0.5.
    const float shiftX = -(pivotFrameX - stripCentre) / (float(stripWidth) * 0.5f);
    const float shiftY = (pivotY_ - float(kVirtualHeight / 2)) / (float(kVirtualHeight) * 0.5f);
    camera_.setPerspective(kFieldOfView, float(stripWidth) / float(kVirtualHeight), 0.1f, 5000.0f);
    camera_.setLensShift(shiftX, shiftY);

    const FloatRect& drawn = target_->drawnRect();
    const bool gl = platform::contextAlive();
    glm::mat4 model(1.0f);
    if (gl) {
        platform::pushMatrices();
        platform::setMatrices(camera_);
    }
    if (auto motion = target_->motion())
        motion->update(dt, truncToInt(drawn.width()), truncToInt(drawn.height()), model);
    auto resources = getResourceManager();
    auto texture = resources ? resources->getTexture(textureId_) : nullptr;
    if (texture) {
        if (gl && mesh_) {
            platform::setModelMatrix(model);
            if (LanePass::covers(laneArea)) {
                mesh_->draw(texture.get());
            } else {
                platform::ScopedViewport viewport(laneArea.x1, 0, stripWidth, kVirtualHeight);
                mesh_->draw(texture.get());
                platform::Texture::unbind();
            }
        }
        // Set only when the texture was found; otherwise the rectangle of an earlier update stays.
        screenRect_ = laneRect(drawn, laneArea);
    }
    if (gl) platform::popMatrices();
}

}  // namespace player
