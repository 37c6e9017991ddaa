// The nine target motions, checked on their angles over time (no GL needed).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/motion/TargetAction.h"

using namespace player;

namespace {

// Describes each target motion as one table row and runs the same tests over all rows, followed by
// tests for single motions. A motion is driven from outside by setting state, delay and animate;
// update() then turns its angle at 360 degrees per second and rotates the model matrix. State 0
// moves pop-ups and the turn to the front but leaves a knock-down standing, 1 leaves for good, 2
// goes to the end, waits and comes back, 3 brings a knock-down up again, and 4 is the finished
// state.
struct MotionCase {
    const char* name;
    std::function<std::shared_ptr<TargetAction>()> make;
    int code;
    TargetAction::Axis axis;
    // For the turn and the pop-ups rest equals end, as they start hidden. Knock-downs rest upright
    // at 0, so for them the two differ.
    float rest;
    float end;
    // offsets for width 2 and height 4
    float planeX, planeZ, pivotX, pivotY;
    bool knockDown;
};

const std::vector<MotionCase>& motions() {
    using A = TargetAction::Axis;
    // Offsets are half the size, signed by the hinge edge: height 4 gives 2 or -2 for bottom and
    // top, width 2 gives 1 or -1 for left and right. The turn has none, since it spins about its
    // middle.
    static const std::vector<MotionCase> cases = {
        {"Turn", [] { return Turn::create(); }, 1, A::Z, -90, -90, 0, 0, 0, 0, false},
        {"PopupBottom", [] { return PopupBottom::create(); }, 2, A::X, -90, -90, 0, 2, 0, 2, false},
        {"PopupTop", [] { return PopupTop::create(); }, 3, A::X, 90, 90, 0, -2, 0, -2, false},
        {"PopupLeft", [] { return PopupLeft::create(); }, 4, A::Z, 90, 90, 1, 0, -1, 0, false},
        {"PopupRight", [] { return PopupRight::create(); }, 5, A::Z, -90, -90, -1, 0, 1, 0, false},
        {"KnockDownBottom", [] { return KnockDownBottom::create(); }, 6, A::X, 0, -90, 0, 2, 0, 2, true},
        {"KnockDownTop", [] { return KnockDownTop::create(); }, 7, A::X, 0, 90, 0, -2, 0, -2, true},
        {"KnockDownLeft", [] { return KnockDownLeft::create(); }, 8, A::Z, 0, 90, 1, 0, -1, 0, true},
        {"KnockDownRight", [] { return KnockDownRight::create(); }, 9, A::Z, 0, -90, -1, 0, 1, 0, true},
    };
    return cases;
}

// Runs one update and returns the angle afterwards.
float step(TargetAction& motion, float dt) {
    // A fresh matrix for every call, because update() multiplies its rotation into the one it is
    // given.
    glm::mat4 model(1.0f);
    EXPECT_TRUE(motion.update(dt, 100, 200, model));
    return motion.angle;
}

class EveryMotion : public ::testing::TestWithParam<MotionCase> {};

TEST_P(EveryMotion, IsCreatedAtRestWithItsTableValues) {
    const MotionCase& c = GetParam();
    std::shared_ptr<TargetAction> motion = c.make();
    ASSERT_TRUE(motion);
    EXPECT_EQ(motion->code(), c.code);
    EXPECT_EQ(motion->axis(), c.axis);
    EXPECT_EQ(motion->state, 0);
    EXPECT_EQ(motion->delay, 0.0f);
    EXPECT_FALSE(motion->animate);
    EXPECT_EQ(motion->angle, c.rest);
    EXPECT_EQ(motion->restAngle(), c.rest);
    EXPECT_EQ(motion->endAngle(), c.end);
    EXPECT_FLOAT_EQ(motion->planeOffsetX(2.0f), c.planeX);
    EXPECT_FLOAT_EQ(motion->planeOffsetZ(4.0f), c.planeZ);
    EXPECT_FLOAT_EQ(motion->pivotOffsetX(2.0f), c.pivotX);
    EXPECT_FLOAT_EQ(motion->pivotOffsetY(4.0f), c.pivotY);
    EXPECT_FALSE(motion->isDone());
}

TEST_P(EveryMotion, NothingMovesWhileNotAnimated) {
    const MotionCase& c = GetParam();
    std::shared_ptr<TargetAction> motion = c.make();
    // The state alone moves nothing; animate must be set as well.
    for (int state : {0, 1, 2, 3}) {
        motion->state = state;
        EXPECT_EQ(step(*motion, 0.1f), c.rest) << "state " << state;
    }
}

TEST_P(EveryMotion, LeavesForGoodAt360DegreesPerSecond) {
    const MotionCase& c = GetParam();
    std::shared_ptr<TargetAction> motion = c.make();
    motion->angle = 0.0f;  // at the front
    motion->state = 1;
    motion->animate = true;
    // The direction comes from the end angle: 0.1 s is 36 degrees towards it. The third update
    // would reach 108 and is held at 90.
    const float sign = c.end < 0 ? -1.0f : 1.0f;
    EXPECT_FLOAT_EQ(step(*motion, 0.1f), sign * 36.0f);
    EXPECT_FLOAT_EQ(step(*motion, 0.1f), sign * 72.0f);
    EXPECT_FALSE(motion->isDone());
    EXPECT_EQ(step(*motion, 0.1f), c.end);  // passes the end: set to it exactly
    EXPECT_EQ(motion->state, 4);
    EXPECT_TRUE(motion->animate);
    EXPECT_TRUE(motion->isDone());
    // State 4 keeps animate on, yet a further update changes nothing.
    EXPECT_EQ(step(*motion, 0.1f), c.end);  // stays down
    EXPECT_TRUE(motion->isDone());
}

TEST_P(EveryMotion, WaitsItsDelayAtTheEndThenReturns) {
    const MotionCase& c = GetParam();
    std::shared_ptr<TargetAction> motion = c.make();
    motion->angle = 0.0f;
    motion->state = 2;
    motion->delay = 0.5f;
    motion->animate = true;
    // 0.25 s reaches the end; two more updates of 0.25 s stand there.
    EXPECT_EQ(step(*motion, 0.25f), c.end);
    EXPECT_EQ(motion->state, 2);
    EXPECT_EQ(step(*motion, 0.25f), c.end);
    EXPECT_EQ(motion->state, 2);
    // The update that arrives at the end does not use up the delay: 0.5 is untouched after the
    // first step, 0.25 after the second and spent after the third.
    EXPECT_FLOAT_EQ(motion->delay, 0.25f);
    EXPECT_EQ(step(*motion, 0.25f), c.end);
    // A knock-down needs state 3 to come back, because its state 0 stands still. The others return
    // in state 0, which already moves them to the front.
    EXPECT_EQ(motion->state, c.knockDown ? 3 : 0);
    EXPECT_TRUE(motion->animate);
    EXPECT_FALSE(motion->isDone());
    // Back to the front in 0.25 s.
    EXPECT_FLOAT_EQ(step(*motion, 0.125f), c.end / 2.0f);
    EXPECT_EQ(step(*motion, 0.125f), 0.0f);
    EXPECT_EQ(motion->state, 0);
    const bool staysAnimated = c.knockDown || c.code == 1;  // pop-ups stop at the front
    EXPECT_EQ(motion->animate, staysAnimated);
}

TEST_P(EveryMotion, ZeroDelayReturnsAtOnce) {
    const MotionCase& c = GetParam();
    std::shared_ptr<TargetAction> motion = c.make();
    motion->angle = 0.0f;
    motion->state = 2;
    motion->delay = 0.0f;
    motion->animate = true;
    // A step of 1 s would turn 360 degrees. The angle is held at the end, and the change of state
    // happens in the same update, with no extra frame spent waiting.
    EXPECT_EQ(step(*motion, 1.0f), c.end);
    EXPECT_EQ(motion->state, c.knockDown ? 3 : 0);
}

TEST_P(EveryMotion, ResetRestoresTheRestAngleAndKeepsTheState) {
    const MotionCase& c = GetParam();
    std::shared_ptr<TargetAction> motion = c.make();
    motion->angle = 0.0f;
    motion->state = 1;
    motion->animate = true;
    step(*motion, 1.0f);
    ASSERT_TRUE(motion->isDone());
    // Gives reset() a delay to clear, as the motion above left it at 0.
    motion->delay = 3.0f;
    motion->reset();
    EXPECT_EQ(motion->angle, c.rest);
    EXPECT_EQ(motion->delay, 0.0f);
    // Only the angle and the delay go back. Being done takes state 4 and the end angle together,
    // so pop-ups and the turn, which rest at their end, still count as done, but a knock-down back
    // at 0 does not.
    EXPECT_EQ(motion->state, 4);
    EXPECT_TRUE(motion->animate);
    // A fallen knock-down shows upright after a reset but is no longer done.
    EXPECT_EQ(motion->isDone(), !c.knockDown);
}

TEST_P(EveryMotion, RotatesTheModelMatrixByItsAngle) {
    const MotionCase& c = GetParam();
    std::shared_ptr<TargetAction> motion = c.make();
    motion->angle = 30.0f;
    const glm::mat4 start = glm::translate(glm::mat4(1.0f), glm::vec3(1.0f, 2.0f, 3.0f));
    glm::mat4 model = start;
    motion->update(0.5f, 10, 10, model);  // not animated: the angle stays
    const glm::vec3 axis = c.axis == TargetAction::Axis::X ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
    // The rotation is applied after the translation in the matrix product, so the target turns
    // about its own origin and keeps its place. The factor turns degrees into radians.
    const glm::mat4 expected = glm::rotate(start, 30.0f * 0.017453292f, axis);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(model[i][j], expected[i][j], 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Motions, EveryMotion, ::testing::ValuesIn(motions()),
                         [](const ::testing::TestParamInfo<MotionCase>& info) { return std::string(info.param.name); });

}  // namespace

TEST(PopupMotion, RisesToTheFrontInAQuarterSecondAndStops) {
    std::shared_ptr<PopupBottom> motion = PopupBottom::create();
    motion->animate = true;
    // Each 0.1 s covers 36 degrees: -90, -54, -18. The last 0.05 s covers the remaining 18.
    EXPECT_FLOAT_EQ(step(*motion, 0.1f), -54.0f);
    EXPECT_FLOAT_EQ(step(*motion, 0.1f), -18.0f);
    EXPECT_EQ(step(*motion, 0.05f), 0.0f);
    EXPECT_FALSE(motion->animate);
    EXPECT_EQ(motion->state, 0);
    EXPECT_EQ(step(*motion, 0.1f), 0.0f);
}

TEST(PopupMotion, PopupTopComesDownFromPlus90) {
    std::shared_ptr<PopupTop> motion = PopupTop::create();
    motion->animate = true;
    EXPECT_FLOAT_EQ(step(*motion, 0.1f), 54.0f);
    // 0.2 s would turn 72 degrees with only 54 left, so the angle is held at 0 and does not swing
    // past the front.
    EXPECT_EQ(step(*motion, 0.2f), 0.0f);
    EXPECT_FALSE(motion->animate);
}

TEST(TurnMotion, TurnsToTheFrontAtSixtyFramesPerSecondAndStaysAnimated) {
    std::shared_ptr<Turn> motion = Turn::create();
    motion->animate = true;
    float previous = motion->angle;
    int frames = 0;
    // The limit of 100 frames ends the loop with a failed check if the angle never becomes exactly
    // 0.
    while (motion->angle != 0.0f && frames < 100) {
        const float angle = step(*motion, 1.0f / 60.0f);
        EXPECT_GT(angle, previous);
        EXPECT_LE(angle, 0.0f);
        previous = angle;
        ++frames;
    }
    // At 6 degrees a frame, 90 degrees take 15 frames. Rounding in 1/60 may leave a tiny rest that
    // needs a sixteenth.
    EXPECT_GE(frames, 15);
    EXPECT_LE(frames, 16);
    EXPECT_TRUE(motion->animate);
    EXPECT_EQ(step(*motion, 1.0f / 60.0f), 0.0f);  // stays at the front
    // Its time ends: it turns away for good.
    motion->state = 1;
    // 0.3 s is enough for 108 degrees, so a single update completes the turn of 90.
    EXPECT_EQ(step(*motion, 0.3f), -90.0f);
    EXPECT_TRUE(motion->isDone());
}

TEST(KnockDownMotion, FallsInOneUpdateAndIsDoneInThatUpdate) {
    std::shared_ptr<KnockDownBottom> motion = KnockDownBottom::create();
    motion->state = 1;
    motion->animate = true;
    EXPECT_EQ(step(*motion, 1.0f), -90.0f);
    EXPECT_EQ(motion->state, 4);
    EXPECT_TRUE(motion->isDone());
}

TEST(KnockDownMotion, StandingAndFallenStatesDoNotMove) {
    std::shared_ptr<KnockDownLeft> motion = KnockDownLeft::create();
    motion->animate = true;
    EXPECT_EQ(step(*motion, 0.1f), 0.0f);  // state 0: standing
    motion->state = 4;
    // 45 is neither the rest nor the end angle, so any movement would show, and state 4 alone is
    // not enough to count as done.
    motion->angle = 45.0f;
    EXPECT_EQ(step(*motion, 0.1f), 45.0f);
    EXPECT_FALSE(motion->isDone());  // not at the end angle
}
