// Stage and scoring rules on the run engine alone, its program-wide objects
// recording fakes: hits by zone, misses, no-shoot targets, motions started by
// hits, round limit, par time, lane offsets, shoot to start, instruction delay
// and stages without review.
#include "tests/support/engine/EngineHarness.h"

#include <algorithm>

#include "common/File.h"
#include "common/Options.h"
#include "engine/course/Shot.h"
#include "engine/motion/TargetAction.h"

using namespace player;
using namespace courserun;
using enginetest::at;

namespace {

class StageRules : public enginetest::EngineHarness {};

}  // namespace

TEST_F(StageRules, ShotsScoreByTheZoneTheyLandIn) {
    CourseSpec c;
    ASSERT_TRUE(load(c));
    startShooting();
    auto t = target(0, 0);
    struct Case {
        float u;
        int target;
        int score;
    };
    const std::vector<Case> cases = {
        {0.50f, 0, 10}, {0.50f + 0.15f, 0, 9}, {0.50f - 0.25f, 0, 8}, {0.50f + 0.35f, 0, 7},
        {0.50f - 0.45f, 0, 6}, {0.1f, -1, 0},  // the transparent corner of the square picture
    };
    for (const Case& k : cases) {
        auto p = at(*t, k.u, k.u == 0.1f ? 0.1f : 0.5f);
        shootAndFrame(p.first, p.second);
        ASSERT_FALSE(lane(0)->shots().empty());
        EXPECT_EQ(lane(0)->shots().back().targetIndex, k.target) << k.u;
        EXPECT_EQ(lane(0)->shots().back().score, k.score) << k.u;
    }
    EXPECT_EQ(t->hits(), 5);
    EXPECT_EQ(t->score(), 40);
    EXPECT_EQ(t->passThroughs(), 1);
    const LaneShot& miss = lane(0)->shots().back();
    EXPECT_EQ(miss.u, 0.0f);
    EXPECT_EQ(miss.v, 0.0f);
    EXPECT_NEAR(miss.x, at(*t, 0.1f, 0.1f).first, 0.01f);
    // A hit records where it landed in the drawn rectangle.
    EXPECT_NEAR(lane(0)->shots()[0].u, 0.5f, 0.01f);
    EXPECT_NEAR(lane(0)->shots()[0].v, 0.5f, 0.01f);
}

TEST_F(StageRules, FirstTargetInFileOrderTakesTheShotAndTransparentPixelsPassThrough) {
    CourseSpec c;
    TargetSpec near;
    near.image = "Bullseye.png";
    TargetSpec behind;
    behind.image = "B27.png";
    behind.noShoot = true;
    c.stages[0].targets = {near, behind};
    ASSERT_TRUE(load(c));
    startShooting();
    auto front = target(0, 0);
    auto back = target(0, 1);
    EXPECT_TRUE(back->noShoot());
    auto p = at(*front, 0.5f, 0.5f);
    shootAndFrame(p.first, p.second);
    EXPECT_EQ(lane(0)->shots().back().targetIndex, 0);
    // The bullseye's transparent corner lies over the silhouette behind it, which takes the shot.
    auto corner = at(*front, 0.1f, 0.1f);
    shootAndFrame(corner.first, corner.second);
    EXPECT_EQ(lane(0)->shots().back().targetIndex, 1);
    EXPECT_EQ(back->hits(), 1) << "a no-shoot target is scored like any other";
    EXPECT_EQ(front->passThroughs(), 1);
}

TEST_F(StageRules, CountedHitsStartAKnockDownAndThePopUpRepeats) {
    CourseSpec c;
    TargetSpec knock;
    knock.x = 400.0f;
    knock.action = 6;  // knock down to the bottom
    knock.hitsToDisable = 2;
    TargetSpec popup;
    popup.x = 880.0f;
    popup.action = 2;  // pop up from the bottom
    popup.repeat = true;
    popup.repeatDelay = 0.5f;
    c.stages[0].targets = {knock, popup};
    ASSERT_TRUE(load(c));
    startShooting();
    frames(20);  // the pop-up has risen
    auto k = target(0, 0);
    auto pu = target(0, 1);
    ASSERT_TRUE(k->motion() && pu->motion());
    EXPECT_EQ(pu->motion()->angle, 0.0f);
    auto kp = at(*k, 0.5f, 0.5f);
    shootAndFrame(kp.first, kp.second);
    EXPECT_EQ(k->motion()->state, 0);
    shootAndFrame(kp.first, kp.second);
    EXPECT_EQ(k->motion()->state, 1) << "the second counted hit knocks it down";
    EXPECT_FALSE(k->isDone());
    shootAndFrame(kp.first, kp.second);
    EXPECT_EQ(lane(0)->shots().back().targetIndex, -1) << "a moving target refuses shots";
    frames(20);
    EXPECT_TRUE(k->isDone());

    auto pp = at(*pu, 0.5f, 0.5f);
    shootAndFrame(pp.first, pp.second);
    EXPECT_EQ(pu->motion()->state, 2) << "a repeating hit sends it down to come back";
    frames(90);
    EXPECT_EQ(pu->motion()->state, 0);
    EXPECT_EQ(pu->motion()->angle, 0.0f);
    shootAndFrame(pp.first, pp.second);
    EXPECT_EQ(pu->hits(), 2);
    EXPECT_EQ(stage()->getState(), StageShooting) << "the pop-up without a hit limit keeps the lane open";
}

TEST_F(StageRules, RoundLimitPlaysTheEmptySoundAndTakesNoMoreShots) {
    CourseSpec c;
    c.stages[0].roundLimit = 3;
    ASSERT_TRUE(load(c, 2));
    startShooting();
    for (int i = 0; i < 4; ++i) shootAndFrame(100.0f + i, 100.0f);
    EXPECT_EQ(stage()->shotCount(0), 3);
    EXPECT_EQ(lane(0)->shots().size(), 3u);
    EXPECT_EQ(soundCount("slot 1"), 1);
    shootAndFrame(1000.0f, 100.0f);
    EXPECT_EQ(lane(1)->shots().size(), 1u) << "the other lane is not affected";
    EXPECT_EQ(soundCount("slot 1"), 1);
}

TEST_F(StageRules, ParSoundPlaysOnceWhenLaneOneCrossesTheParTime) {
    CourseSpec c;
    c.stages[0].parTime = 2;
    ASSERT_TRUE(load(c));
    startShooting();
    frames(7, 0.25f);  // 1.75 s
    EXPECT_EQ(soundCount("slot 3"), 0);
    frame(0.25f);  // crosses 2.0
    EXPECT_EQ(soundCount("slot 3"), 1);
    frames(20, 0.25f);
    EXPECT_EQ(soundCount("slot 3"), 1);
    EXPECT_FLOAT_EQ(stage()->shootingTime(), 7.0f);
}

TEST_F(StageRules, ParSoundNeverPlaysWhenLaneOneFinishesEarly) {
    CourseSpec c;
    c.stages[0].parTime = 2;
    c.stages[0].targets[0].hitsToDisable = 1;
    ASSERT_TRUE(load(c));
    startShooting();
    shootAndFrame(640.0f, 360.0f);
    frames(20, 0.25f);
    EXPECT_EQ(soundCount("slot 3"), 0);
}

TEST_F(StageRules, ShotsKeepTheLaneTheyArriveInAndGetThatLanesOffset) {
    CourseSpec c;
    ASSERT_TRUE(load(c, 3));
    startShooting();
    // Lane 2 is shifted 30 window pixels right and 12 down.
    programState().shotOffsets[4] = 30.0f;
    programState().shotOffsets[5] = 12.0f;
    shootAndFrame(1000.0f, 100.0f);
    ASSERT_EQ(lane(2)->shots().size(), 1u);
    // Layout x = frame x - lane start + (1280 - 426) / 2.
    EXPECT_FLOAT_EQ(lane(2)->shots()[0].x, 1030.0f - 853.0f + 427.0f);
    EXPECT_FLOAT_EQ(lane(2)->shots()[0].y, 112.0f);

    // An offset that carries a shot over the lane border keeps it in its lane.
    programState().shotOffsets[0] = 40.0f;
    shootAndFrame(420.0f, 100.0f);
    EXPECT_EQ(lane(0)->shots().size(), 1u);
    EXPECT_EQ(lane(1)->shots().size(), 0u);
    // The columns between the laid-out lanes and the right edge belong to a lane.
    shootAndFrame(852.5f, 100.0f);
    shootAndFrame(1279.0f, 100.0f);
    EXPECT_EQ(lane(1)->shots().size(), 1u);
    EXPECT_EQ(lane(2)->shots().size(), 2u);
    // A lane's first drawn column is its own, not its left neighbour's.
    programState().shotOffsets[0] = 0.0f;
    shootAndFrame(426.0f, 100.0f);
    shootAndFrame(853.0f, 100.0f);
    EXPECT_EQ(lane(0)->shots().size(), 1u);
    EXPECT_EQ(lane(1)->shots().size(), 2u);
    EXPECT_EQ(lane(2)->shots().size(), 3u);
    EXPECT_FLOAT_EQ(lane(1)->shots()[1].x, 426.0f - 426.0f + 427.0f);
}

TEST(LanePartition, EveryColumnBelongsToTheLaneThatShowsIt) {
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE("lanes " + std::to_string(n));
        // A lane shows the columns [start, start + 1280 div N).
        for (int i = 0; i < n; ++i)
            for (int column = laneStart(i, n); column < laneStart(i, n) + 1280 / n; ++column)
                ASSERT_EQ(laneOfShot(static_cast<float>(column) + 0.5f, n), i) << column;
        // The columns no lane shows (under the bars) still belong to one.
        for (int column = 0; column < 1280; ++column) {
            const int lane = laneOfShot(static_cast<float>(column), n);
            ASSERT_TRUE(lane >= 0 && lane < n) << column;
        }
        EXPECT_EQ(laneOfShot(-0.5f, n), -1);
        EXPECT_EQ(laneOfShot(1280.0f, n), -1);
    }
    EXPECT_EQ(laneStart(1, 3), 426);
    EXPECT_EQ(laneStart(2, 3), 853);
    EXPECT_EQ(laneOfShot(852.0f, 3), 1);
    EXPECT_EQ(laneOfShot(1279.9f, 3), 2);
}

TEST_F(StageRules, ShotsAreScaledFromTheWindowToTheVirtualScreen) {
    setWindowSize(1920, 1080);
    CourseSpec c;
    ASSERT_TRUE(load(c));
    startShooting();
    shootAndFrame(960.0f, 540.0f);
    ASSERT_EQ(lane(0)->shots().size(), 1u);
    EXPECT_FLOAT_EQ(lane(0)->shots()[0].x, 640.0f);
    EXPECT_FLOAT_EQ(lane(0)->shots()[0].y, 360.0f);
    EXPECT_EQ(lane(0)->shots()[0].score, 10);
}

TEST_F(StageRules, AShotAtThePromptStartsTheStageOnlyWithShootToStart) {
    setSharedValue(&SharedValues::startToneDelay, 3);
    getOptions()->shootToStart = false;
    CourseSpec c;
    ASSERT_TRUE(load(c));
    ASSERT_EQ(stage()->getState(), StagePrompt);
    shootAndFrame(100.0f, 100.0f);
    EXPECT_EQ(stage()->getState(), StagePrompt) << "the option is off";
    key(32);
    EXPECT_EQ(stage()->getState(), StageStartDelay);
    EXPECT_FLOAT_EQ(stage()->startDelay(), 3.0f) << "Space loads the start delay";

    getOptions()->shootToStart = true;
    ASSERT_TRUE(load(writeCourse(c, "Again")));
    ASSERT_EQ(stage()->getState(), StagePrompt);
    shootAndFrame(100.0f, 100.0f);
    // No start delay: the tone follows on the same frame and the stage shoots.
    EXPECT_EQ(stage()->getState(), StageShooting);
    EXPECT_EQ(soundCount("slot 2"), 1);
    EXPECT_TRUE(lane(0)->shots().empty()) << "the starting shot is not taken";
    EXPECT_EQ(stages()->shotManager(0)->visibleCount(), 0);
}

TEST_F(StageRules, TheInstructionDelayRunningOutAdvancesLikeSpace) {
    CourseSpec c;
    c.stages[0].instructions = {"Wait for it."};
    c.stages[0].instructionDelay = 0.5f;
    c.stages.push_back(c.stages[0]);
    c.stages[1].instructionDelay = 0.0f;
    ASSERT_TRUE(load(c));
    ASSERT_EQ(stage()->getState(), StageInstructions);
    frames(20);
    EXPECT_EQ(stage()->getState(), StageInstructions);
    frames(20);
    EXPECT_EQ(stage()->getState(), StagePrompt);
    EXPECT_FALSE(getDisplay()->isInstructionDialogShown());
    // A delay of 0 never runs out.
    key(27);
    frame();
    key(32);
    ASSERT_EQ(course()->currentStageIndex(), 1);
    ASSERT_EQ(stage()->getState(), StageInstructions);
    frames(120);
    EXPECT_EQ(stage()->getState(), StageInstructions);
}

TEST_F(StageRules, WithoutReviewALaterStageStartsByItselfAndTonesOnlyWithAParTime) {
    setSharedValue(&SharedValues::aarAfterStage, false);
    for (int par : {0, 5}) {
        SCOPED_TRACE("par time " + std::to_string(par));
        CourseSpec c;
        c.stages[0].targets[0].hitsToDisable = 1;
        c.stages.push_back(c.stages[0]);
        c.stages[1].parTime = par;
        ASSERT_TRUE(load(writeCourse(c, "Par" + std::to_string(par))));
        startShooting();
        shootAndFrame(640.0f, 360.0f);
        // The complete text for a second, then the next stage in the same frame.
        for (int i = 0; i < 90 && course()->currentStageIndex() == 0; ++i) frame();
        ASSERT_EQ(course()->currentStageIndex(), 1);
        EXPECT_FALSE(stages()->isReviewShown());
        EXPECT_EQ(stage()->getState(), StageAutoStart);
        const int tones = soundCount("slot 2");
        frame();
        EXPECT_EQ(stage()->getState(), StageStartDelay);
        frame();
        EXPECT_EQ(stage()->getState(), StageShooting);
        EXPECT_EQ(soundCount("slot 2") - tones, par != 0 ? 1 : 0);
    }
    // A disabled start tone never plays, not even on the first stage.
    setSharedValue(&SharedValues::startToneDisabled, true);
    sounds.clear();
    ASSERT_TRUE(load(CourseSpec()));
    startShooting();
    EXPECT_EQ(soundCount("slot 2"), 0);
}
