// Whole stages run through the engine: camera shots through the ring, keys,
// and a fixed frame time; hits by zone, misses, no-shoot targets, motions
// started by hits, round limit, par time, lane offsets, review and totals.
#include "tests/course-run/CourseRunFixture.h"

#include <algorithm>

#include "common/File.h"
#include "common/Options.h"
#include "common/Rating.h"
#include "presentation/menu/MenuManager.h"
#include "engine/course/Shot.h"
#include "engine/course/StationReports.h"
#include "engine/motion/TargetAction.h"
#include "presentation/display/Display.h"
#include "tests/support/Process.h"

#include <fcntl.h>
#include <sys/stat.h>

using namespace player;
using namespace courserun;

namespace {

// Window position of a point of a lane-0 target given in fractions of its
// drawn rectangle (one lane: layout and window agree).
std::pair<float, float> at(const Target& t, float u, float v) {
    const FloatRect& r = t.drawnRect();
    return {r.x1 + r.width() * u, r.y1 + r.height() * v};
}

CourseSpec twoStages() {
    CourseSpec c;
    c.header = "\t<PassingScore>15</PassingScore>\n\t<ScoreCondition>2</ScoreCondition>\n"
               "\t<RatingCondition>1</RatingCondition>\n"
               "\t<Rating>\n\t\t<Name>Expert</Name>\n\t\t<LowerScore>18</LowerScore>\n\t\t<UpperScore>100</UpperScore>\n\t</Rating>\n"
               "\t<Rating>\n\t\t<Name>Marksman</Name>\n\t\t<LowerScore>0</LowerScore>\n\t\t<UpperScore>17</UpperScore>\n\t</Rating>\n";
    c.background = "Background1.png";
    c.stages[0].name = "First";
    c.stages[0].instructions = {"Two hits on the bullseye."};
    c.stages[0].targets[0].hitsToDisable = 2;
    StageSpec second;
    second.name = "Second";
    second.targets[0].hitsToDisable = 1;
    c.stages.push_back(second);
    return c;
}

// A camera driver of its own process that opens the ring as the platform
// notes describe (shm_open and mmap, no lock), says the ring's inode, and
// writes one shot for every "X Y" line it reads once the player has enabled
// the ring, answering "written".
const char* const kMappingDriver = R"(
import mmap, os, struct, sys, time
fd = os.open('/dev/shm' + sys.argv[1], os.O_RDWR | os.O_CREAT, 0o600)
os.ftruncate(fd, 336)
ring = mmap.mmap(fd, 336)
print(os.fstat(fd).st_ino, flush=True)
for line in sys.stdin:
    x, y = (float(v) for v in line.split())
    end = time.monotonic() + 10
    while ring[328] != 1:
        if time.monotonic() > end:
            print('never enabled', flush=True)
            sys.exit(2)
        time.sleep(0.001)
    w = struct.unpack_from('<I', ring, 324)[0] % 16
    struct.pack_into('<f', ring, 4 * w, x)
    struct.pack_into('<f', ring, 64 + 4 * w, y)
    struct.pack_into('<I', ring, 324, (w + 1) % 16)
    print('written', flush=True)
)";

class MappingDriverRun : public CourseRun {
protected:
    void beforeEngine() override {
        ASSERT_TRUE(driver.start({"python3", "-c", kMappingDriver, ring}));
        std::string line;
        ASSERT_TRUE(driver.readLine(line, 20000)) << "the driver did not start";
        inode = std::stoull(line);
    }
    testsupport::ChildProcess driver;
    unsigned long long inode = 0;
};

}  // namespace

TEST_F(MappingDriverRun, ADriverThatOnlyMapsTheRingAndStartedFirstIsScored) {
    ASSERT_TRUE(load(CourseSpec())) << testsupport::logPage();
    startShooting();
    auto t = target(0, 0);
    ASSERT_TRUE(t);
    auto centre = at(*t, 0.5f, 0.5f);
    ASSERT_TRUE(driver.writeLine(std::to_string(centre.first) + " " + std::to_string(centre.second)));
    std::string reply;
    ASSERT_TRUE(driver.readLine(reply, 20000));
    ASSERT_EQ(reply, "written");
    frame();
    ASSERT_EQ(lane(0)->shots().size(), 1u);
    EXPECT_EQ(lane(0)->shots()[0].targetIndex, 0);
    EXPECT_EQ(lane(0)->shots()[0].score, 10);

    // The player has ended; the driver's ring is still the one under the name.
    shutdownSystems();
    const int fd = shm_open(ring.c_str(), O_RDONLY, 0);
    ASSERT_GE(fd, 0) << "the ring was removed";
    struct stat st {};
    EXPECT_EQ(fstat(fd, &st), 0);
    EXPECT_EQ(static_cast<unsigned long long>(st.st_ino), inode);
    close(fd);
    EXPECT_EQ(driver.finish(10000), 0);
}

TEST_F(CourseRun, FirstStageRunsFromInstructionsToReviewAndTheCourseToItsTotals) {
    ASSERT_TRUE(load(twoStages())) << testsupport::logPage();
    auto display = getDisplay();
    ASSERT_EQ(course()->stageCount(), 2);
    EXPECT_EQ(course()->ratings().front()->Name, "Marksman");  // ascending by lower score
    // Instructions and, on the first stage, the start prompt together.
    EXPECT_EQ(stage()->getState(), StageInstructions);
    EXPECT_TRUE(display->isInstructionDialogShown());
    EXPECT_TRUE(display->isTextDialogShown());
    key(32);
    EXPECT_EQ(stage()->getState(), StagePrompt);
    EXPECT_FALSE(display->isInstructionDialogShown());
    key(32);
    EXPECT_EQ(stage()->getState(), StageStartDelay);
    frame();
    EXPECT_EQ(stage()->getState(), StageShooting);
    EXPECT_EQ(soundCount("slot 2"), 1) << "start tone";
    EXPECT_TRUE(stage()->isLaneActive(0));
    EXPECT_FALSE(display->isTextDialogShown());

    auto t = target(0, 0);
    ASSERT_TRUE(t);
    auto centre = at(*t, 0.5f, 0.5f);
    shootAndFrame(centre.first, centre.second);
    shootAndFrame(10.0f, 10.0f);
    ASSERT_EQ(lane(0)->shots().size(), 2u);
    EXPECT_EQ(lane(0)->shots()[0].targetIndex, 0);
    EXPECT_EQ(lane(0)->shots()[0].score, 10);
    EXPECT_EQ(lane(0)->shots()[1].targetIndex, -1);
    EXPECT_EQ(soundCount("slot 0"), 2) << "a marker and its shot sound for the hit and the miss";
    EXPECT_EQ(stages()->shotManager(0)->visibleCount(), 2);
    frames(40);  // the miss marker is gone after half a second
    EXPECT_EQ(stages()->shotManager(0)->visibleCount(), 1);

    shootAndFrame(centre.first, centre.second);
    EXPECT_TRUE(t->isDone());
    EXPECT_EQ(stages()->shotManager(0)->visibleCount(), 0) << "markers of a finished target are hidden";
    frame();
    EXPECT_EQ(stage()->getState(), StageComplete);
    EXPECT_FALSE(stage()->isAnyShooterActive());
    EXPECT_TRUE(display->isTextDialogShown());
    frames(61);
    EXPECT_TRUE(stages()->isFinished());
    EXPECT_TRUE(stages()->isReviewShown());
    EXPECT_EQ(course()->courseHits(0), 2);
    EXPECT_EQ(course()->courseMisses(0), 1);
    EXPECT_EQ(course()->courseScore(0), 20);
    ASSERT_FALSE(stages()->lastTexts().empty());
    EXPECT_EQ(stages()->lastTexts().front(), "First");

    // Space leaves the review at once (its delay is 0 after a completion).
    key(32);
    ASSERT_EQ(course()->currentStageIndex(), 1);
    EXPECT_FALSE(stages()->isFinished());
    EXPECT_EQ(programState().reviewStage, 1);
    EXPECT_EQ(stage()->getState(), StagePrompt) << "no instructions, review on";
    key(32);
    frame();
    ASSERT_EQ(stage()->getState(), StageShooting);
    EXPECT_EQ(stages()->shotManager(0)->visibleCount(), 0) << "markers cleared between stages";
    auto t2 = target(0, 0);
    auto ring9 = at(*t2, 0.5f + 0.15f, 0.5f);
    shootAndFrame(ring9.first, ring9.second);
    EXPECT_EQ(lane(0)->shots().back().score, 9);
    frames(62);
    // The last stage opens the review on the course totals.
    ASSERT_TRUE(stages()->isReviewShown());
    EXPECT_EQ(programState().reviewStage, 2);
    const auto& texts = stages()->lastTexts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Course Totals");
    EXPECT_EQ(texts[1].rfind("Timestamp: ", 0), 0u) << texts[1];
    const auto& lines = stages()->getStage(0)->targetManager(0)->lastResultLines();
    const std::vector<std::string> expected = {"Course Hits = 3", "Course Misses = 1", "Course Score = 29", "Pass",
                                               "Expert"};
    EXPECT_EQ(lines, expected);
    key(32);
    EXPECT_EQ(course()->currentStageIndex(), 2);
    EXPECT_TRUE(course()->isCourseComplete());
    EXPECT_EQ(getMenuManager()->pendingRequest(), 0) << "the course window is asked for";
}

TEST_F(CourseRun, ShotsScoreByTheZoneTheyLandIn) {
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

TEST_F(CourseRun, FirstTargetInFileOrderTakesTheShotAndTransparentPixelsPassThrough) {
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

TEST_F(CourseRun, CountedHitsStartAKnockDownAndThePopUpRepeats) {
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

TEST_F(CourseRun, RoundLimitPlaysTheEmptySoundAndTakesNoMoreShots) {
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

TEST_F(CourseRun, ParSoundPlaysOnceWhenLaneOneCrossesTheParTime) {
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

TEST_F(CourseRun, ParSoundNeverPlaysWhenLaneOneFinishesEarly) {
    CourseSpec c;
    c.stages[0].parTime = 2;
    c.stages[0].targets[0].hitsToDisable = 1;
    ASSERT_TRUE(load(c));
    startShooting();
    shootAndFrame(640.0f, 360.0f);
    frames(20, 0.25f);
    EXPECT_EQ(soundCount("slot 3"), 0);
}

TEST_F(CourseRun, ShotsKeepTheLaneTheyArriveInAndGetThatLanesOffset) {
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

TEST_F(CourseRun, ShotsAreScaledFromTheWindowToTheVirtualScreen) {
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

TEST_F(CourseRun, AShotAtThePromptStartsTheStageOnlyWithShootToStart) {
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

TEST_F(CourseRun, TheInstructionDelayRunningOutAdvancesLikeSpace) {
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

TEST_F(CourseRun, WithoutReviewALaterStageStartsByItselfAndTonesOnlyWithAParTime) {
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

TEST_F(CourseRunNetworked, TheStationHearsEveryStateOfACourseWithoutReview) {
    ASSERT_TRUE(loadStages(2, true));
    EXPECT_EQ(stage()->getState(), StageInstructions);
    key(32);  // the player's own keyboard does nothing in network mode
    EXPECT_EQ(stage()->getState(), StageInstructions);
    EXPECT_TRUE(stages()->onRemoteKey(32));  // "CONT"
    EXPECT_EQ(stage()->getState(), StagePrompt);
    EXPECT_TRUE(stages()->onRemoteKey(32));
    frame();
    ASSERT_EQ(stage()->getState(), StageShooting);
    shootAndFrame(640.0f, 360.0f);
    // The middle stage continues without review; the second one starts at once
    // and, without review, skips its start delay.
    ASSERT_EQ(course()->currentStageIndex(), 1);
    frame();
    ASSERT_EQ(stage()->getState(), StageShooting);
    shootAndFrame(640.0f, 360.0f);
    EXPECT_TRUE(stages()->isReviewShown());
    frames(40);  // the last stage is completed once: one "AACT"
    EXPECT_TRUE(stages()->onRemoteKey(32));
    EXPECT_TRUE(course()->isCourseComplete());
    const std::vector<std::string> expected = {
        "INST", "SACT 0", "UZTG", "SHST", "SDEL", "RNST", "RNSH", "RNEN", "SCMP",
        "SACT 1", "UZTG", "RNST", "RNSH", "RNEN", "SCMP", "AACT true", "CCOM"};
    EXPECT_EQ(reports, expected);
    ASSERT_EQ(shotReports.size(), 2u);
    EXPECT_EQ(shotReports[0].rfind("0\x01", 0), 0u);
    EXPECT_EQ(std::count(shotReports[0].begin(), shotReports[0].end(), '\x01'), 7);
    // A sixtieth of a second after the run began, on the frame clock.
    EXPECT_EQ(shotReports[0].substr(shotReports[0].size() - 5), "\x01" "0.02");
}

TEST_F(CourseRunNetworked, AStopByTheStationHoldsEveryLaterStageForTheStation) {
    ASSERT_TRUE(loadStages(3, false));
    stages()->onRemoteKey(32);
    frame();
    shootAndFrame(640.0f, 360.0f);
    ASSERT_EQ(course()->currentStageIndex(), 1);
    frame();
    ASSERT_EQ(stage()->getState(), StageShooting);
    reports.clear();
    // "STOP" in the middle stage.
    stages()->stoppedByStation = true;
    stages()->completeStage();
    frame();
    EXPECT_TRUE(stages()->isReviewShown());
    EXPECT_EQ(course()->currentStageIndex(), 1) << "the review waits for the station";
    frames(40);
    stages()->onRemoteKey(32);
    ASSERT_EQ(course()->currentStageIndex(), 2);
    frame();
    shootAndFrame(640.0f, 360.0f);
    const std::vector<std::string> expected = {"AACT true", "SACT 2", "UZTG", "RNST", "RNSH", "RNEN", "SCMP",
                                               "AACT true"};
    EXPECT_EQ(reports, expected);
    EXPECT_TRUE(stages()->isReviewShown());
}
