/*
 * Each update moves the angle one step through the motion's state machine, then multiplies the
 * rotation for that angle into the caller's matrix. The two families differ in their advance:
 * front motions rest edge-on and come to 0, knock-down motions rest at 0 and fall away. Both build
 * on moveToward, which lands exactly on its goal, so angles can be compared with == throughout.
 * The plane and pivot offsets must agree on the edge, since the rotation is about the origin.
 */
#include "engine/motion/TargetAction.h"

#include <glm/gtc/matrix_transform.hpp>

namespace player {

TargetAction::TargetAction(Axis axis, float restAngle, float endAngle, Edge edge)
    : angle(restAngle), axis_(axis), restAngle_(restAngle), endAngle_(endAngle), edge_(edge) {}

bool TargetAction::init() {
    return true;
}

bool TargetAction::update(float dt, int /*width*/, int /*height*/, glm::mat4& model) {
    if (animate) advance(dt);
    // The rotation is built from the whole angle, not from this step, so the caller passes a fresh
    // matrix each frame; a reused one would add the angles up.
    model = model * rotation();
    return true;
}

glm::mat4 TargetAction::rotation() const {
    const glm::vec3 axis = axis_ == Axis::X ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(0.0f, 0.0f, 1.0f);
    return glm::rotate(glm::mat4(1.0f), angle * kRadiansPerDegree, axis);
}

void TargetAction::reset() {
    angle = restAngle_;
    delay = 0.0f;
}

// The plane's centre lies opposite the hinged edge: with Left and a width of 100 it is 50 to the
// right of the pivot, while pivotOffsetX puts the pivot 50 to the left of the target's centre.
float TargetAction::planeOffsetX(float width) const {
    switch (edge_) {
    case Edge::Left: return width / 2.0f;
    case Edge::Right: return -width / 2.0f;
    default: return 0.0f;
    }
}

float TargetAction::planeOffsetZ(float height) const {
    switch (edge_) {
    case Edge::Bottom: return height / 2.0f;
    case Edge::Top: return -height / 2.0f;
    default: return 0.0f;
    }
}

float TargetAction::pivotOffsetX(float width) const {
    switch (edge_) {
    case Edge::Left: return -width / 2.0f;
    case Edge::Right: return width / 2.0f;
    default: return 0.0f;
    }
}

// Same signs as planeOffsetZ, because screen y grows downwards while the picture's z grows
// upwards.
float TargetAction::pivotOffsetY(float height) const {
    switch (edge_) {
    case Edge::Bottom: return height / 2.0f;
    case Edge::Top: return -height / 2.0f;
    default: return 0.0f;
    }
}

bool TargetAction::isDone() const {
    return state == MotionDone && angle == endAngle_;
}

bool TargetAction::moveToward(float goal, float dt) {
    // With dt 0.1 the step is 36 degrees, so -90 goes to -54, -18 and then 0, the last step being
    // cut short.
    const float step = kDegreesPerSecond * dt;
    if (angle < goal) {
        angle += step;
        if (angle >= goal) angle = goal;
    } else if (angle > goal) {
        angle -= step;
        if (angle <= goal) angle = goal;
    }
    return angle == goal;
}

bool TargetAction::waitAtEnd(bool wasAtEnd, float dt) {
    // The delay runs only while the motion stands at its end angle: the update
    // that brings it there does not count.
    if (wasAtEnd && delay > 0.0f) delay -= dt;
    return delay <= 0.0f;
}

FrontMotion::FrontMotion(Axis axis, float endAngle, Edge edge, bool staysAnimated)
    : TargetAction(axis, endAngle, endAngle, edge), staysAnimated_(staysAnimated) {}

void FrontMotion::advance(float dt) {
    if (state == MotionAtFront) {
        // Once animate is off, update no longer calls advance, so whoever sends a pop-up away must
        // set animate again along with the state.
        if (moveToward(0.0f, dt) && !staysAnimated_) animate = false;
        return;
    }
    // Read before moveToward changes the angle, or the arriving update would already count against
    // the delay.
    const bool wasAtEnd = angle == endAngle();
    if (!moveToward(endAngle(), dt)) return;
    if (state == MotionLeavingToReturn) {
        if (waitAtEnd(wasAtEnd, dt)) {
            state = MotionAtFront;
            animate = true;
        }
    } else {
        // Reached from MotionDone as well, so a finished motion stays at its end angle in that
        // state.
        state = MotionDone;
        animate = true;
    }
}

KnockDownMotion::KnockDownMotion(Axis axis, float endAngle, Edge edge)
    : TargetAction(axis, 0.0f, endAngle, edge) {}

// In MotionAtFront and MotionDone nothing moves: the target stays standing or down until its state
// is set anew.
void KnockDownMotion::advance(float dt) {
    if (state == MotionLeaving || state == MotionLeavingToReturn) {
        const bool wasAtEnd = angle == endAngle();
        if (!moveToward(endAngle(), dt)) return;
        if (state == MotionLeaving) {
            state = MotionDone;
            animate = true;
        } else if (waitAtEnd(wasAtEnd, dt)) {
            state = MotionStandingUp;
            animate = true;
        }
    } else if (state == MotionStandingUp) {
        if (moveToward(0.0f, dt)) {
            state = MotionAtFront;
            animate = true;
        }
    }
}

namespace {
// The shared pointer takes the object before init runs, so a motion whose init fails is freed. The
// constructors are private, which is why each create calls new itself.
template <typename T>
std::shared_ptr<T> makeMotion(T* raw) {
    std::shared_ptr<T> motion(raw);
    if (!motion->init()) return nullptr;
    return motion;
}
}  // namespace

std::shared_ptr<Turn> Turn::create() { return makeMotion(new Turn()); }
std::shared_ptr<PopupBottom> PopupBottom::create() { return makeMotion(new PopupBottom()); }
std::shared_ptr<PopupTop> PopupTop::create() { return makeMotion(new PopupTop()); }
std::shared_ptr<PopupLeft> PopupLeft::create() { return makeMotion(new PopupLeft()); }
std::shared_ptr<PopupRight> PopupRight::create() { return makeMotion(new PopupRight()); }
std::shared_ptr<KnockDownBottom> KnockDownBottom::create() { return makeMotion(new KnockDownBottom()); }
std::shared_ptr<KnockDownTop> KnockDownTop::create() { return makeMotion(new KnockDownTop()); }
std::shared_ptr<KnockDownLeft> KnockDownLeft::create() { return makeMotion(new KnockDownLeft()); }
std::shared_ptr<KnockDownRight> KnockDownRight::create() { return makeMotion(new KnockDownRight()); }

}  // namespace player
