#pragma once
// Target motions: a rotation of the target's picture about an axis through one of
// its edges (or its centre), driven at 360 degrees per second by a small state
// machine that the target starts by setting state, delay and animate. The codes
// and states are those of common/TargetMotion.h.
#include <memory>

#include <glm/glm.hpp>

#include "common/TargetMotion.h"

namespace player {

class TargetAction {
public:
    enum class Axis { X, Z };  // X horizontal across the screen, Z vertical

    static constexpr float kDegreesPerSecond = 360.0f;
    static constexpr float kRadiansPerDegree = 0.017453292f;

    virtual ~TargetAction() = default;

    // True for every motion.
    virtual bool init();
    // Advances the angle (only while animate is true), then rotates model by the
    // angle about the motion's axis through the origin. width and height (the
    // drawn size) are not used. Always true.
    virtual bool update(float dt, int width, int height, glm::mat4& model);
    // angle = rest angle, delay = 0; state and animate are kept.
    virtual void reset();
    virtual MotionCode code() const = 0;
    // Offset of the picture's centre from the pivot in picture space (right, up positive).
    virtual float planeOffsetX(float width) const;
    virtual float planeOffsetZ(float height) const;
    // Offset of the pivot from the target's centre on the screen (right, down positive).
    virtual float pivotOffsetX(float width) const;
    virtual float pivotOffsetY(float height) const;
    // MotionDone and the angle exactly at the end angle.
    virtual bool isDone() const;

    // The rotation update() applies, for renderers that keep their own matrices.
    glm::mat4 rotation() const;
    Axis axis() const { return axis_; }
    float restAngle() const { return restAngle_; }
    float endAngle() const { return endAngle_; }

    int state = MotionAtFront;  // a MotionState
    float delay = 0.0f;
    bool animate = false;
    float angle = 0.0f;  // degrees; 0 faces the shooter, +-90 is edge-on

protected:
    // Where the pivot lies: -1, 0 or +1 half of the width / height.
    enum class Edge { Centre, Bottom, Top, Left, Right };

    TargetAction(Axis axis, float restAngle, float endAngle, Edge edge);

    // One step of the state machine; called by update() while animate is true.
    virtual void advance(float dt) = 0;
    // Moves the angle by 360 * dt toward goal; true when it has reached the goal
    // (an angle that reaches or passes it is set to it exactly).
    bool moveToward(float goal, float dt);
    // At the end angle in state 2: counts the delay down while the motion stands
    // there; true once it has run out.
    bool waitAtEnd(bool wasAtEnd, float dt);

private:
    Axis axis_;
    float restAngle_;
    float endAngle_;
    Edge edge_;
};

// Turn and the pop-up motions: come to the front (0) at MotionAtFront, leave for
// the end angle, equal to the rest angle, in any other state.
class FrontMotion : public TargetAction {
protected:
    FrontMotion(Axis axis, float endAngle, Edge edge, bool staysAnimated);
    void advance(float dt) override;

private:
    bool staysAnimated_;  // Turn keeps animate true at the front
};

// The knock-down motions: stand at 0, fall to the end angle when leaving (with or
// without a return), stand up again at MotionStandingUp.
class KnockDownMotion : public TargetAction {
protected:
    KnockDownMotion(Axis axis, float endAngle, Edge edge);
    void advance(float dt) override;
};

class Turn : public FrontMotion {
public:
    static std::shared_ptr<Turn> create();
    MotionCode code() const override { return MotionTurn; }
private:
    Turn() : FrontMotion(Axis::Z, -90.0f, Edge::Centre, true) {}
};

class PopupBottom : public FrontMotion {
public:
    static std::shared_ptr<PopupBottom> create();
    MotionCode code() const override { return MotionPopupBottom; }
private:
    PopupBottom() : FrontMotion(Axis::X, -90.0f, Edge::Bottom, false) {}
};

class PopupTop : public FrontMotion {
public:
    static std::shared_ptr<PopupTop> create();
    MotionCode code() const override { return MotionPopupTop; }
private:
    PopupTop() : FrontMotion(Axis::X, 90.0f, Edge::Top, false) {}
};

class PopupLeft : public FrontMotion {
public:
    static std::shared_ptr<PopupLeft> create();
    MotionCode code() const override { return MotionPopupLeft; }
private:
    PopupLeft() : FrontMotion(Axis::Z, 90.0f, Edge::Left, false) {}
};

class PopupRight : public FrontMotion {
public:
    static std::shared_ptr<PopupRight> create();
    MotionCode code() const override { return MotionPopupRight; }
private:
    PopupRight() : FrontMotion(Axis::Z, -90.0f, Edge::Right, false) {}
};

class KnockDownBottom : public KnockDownMotion {
public:
    static std::shared_ptr<KnockDownBottom> create();
    MotionCode code() const override { return MotionKnockDownBottom; }
private:
    KnockDownBottom() : KnockDownMotion(Axis::X, -90.0f, Edge::Bottom) {}
};

class KnockDownTop : public KnockDownMotion {
public:
    static std::shared_ptr<KnockDownTop> create();
    MotionCode code() const override { return MotionKnockDownTop; }
private:
    KnockDownTop() : KnockDownMotion(Axis::X, 90.0f, Edge::Top) {}
};

class KnockDownLeft : public KnockDownMotion {
public:
    static std::shared_ptr<KnockDownLeft> create();
    MotionCode code() const override { return MotionKnockDownLeft; }
private:
    KnockDownLeft() : KnockDownMotion(Axis::Z, 90.0f, Edge::Left) {}
};

class KnockDownRight : public KnockDownMotion {
public:
    static std::shared_ptr<KnockDownRight> create();
    MotionCode code() const override { return MotionKnockDownRight; }
private:
    KnockDownRight() : KnockDownMotion(Axis::Z, -90.0f, Edge::Right) {}
};

}  // namespace player
