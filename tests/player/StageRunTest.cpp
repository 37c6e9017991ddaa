// Whole stages run through the player: camera shots through the ring, keys,
// and a fixed frame time; a whole course to its review and totals, a driver
// of its own process, and the station's reports. The stage and scoring rules
// themselves are tested on the run engine alone (tests/engine).
#include "tests/player/CourseRunFixture.h"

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
using enginetest::at;

namespace {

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

// The lanes of a stage show the same picture and record, yet a hit in one lane
// scores, ends and knocks down only that lane's target.
TEST_F(CourseRun, LanesShareTheirTargetsPicturesYetScoreAndMoveApart) {
    constexpr int kLanes = 3;
    CourseSpec c;
    c.stages[0].targets[0].action = MotionKnockDownBottom;
    c.stages[0].targets[0].hitsToDisable = 1;
    c.stages[0].targets.push_back(TargetSpec());
    c.stages[0].targets[1].x = 200.0f;
    for (int shotLane = 0; shotLane < kLanes; ++shotLane) {
        SCOPED_TRACE("shot in lane " + std::to_string(shotLane));
        ASSERT_TRUE(load(c, kLanes)) << testsupport::logPage();
        startShooting();
        for (int l = 1; l < kLanes; ++l) {
            for (int i = 0; i < 2; ++i) {
                EXPECT_EQ(target(l, i)->scale(), target(0, i)->scale()) << "one record and scale for all lanes";
                EXPECT_EQ(target(l, i)->textureId(), target(0, i)->textureId());
                EXPECT_EQ(target(l, i)->hitWidth(), target(0, i)->hitWidth());
            }
            EXPECT_NE(target(l, 0)->motion(), target(0, 0)->motion()) << "each lane moves its own target";
            EXPECT_NE(lane(l)->marker(), lane(0)->marker());
        }
        for (int i = 0; i < 240 && target(shotLane, 0)->motion()->state != MotionAtFront; ++i) frame();
        ASSERT_EQ(target(shotLane, 0)->motion()->state, MotionAtFront);
        // The lane's centre shows layout x 640, the first target's centre.
        const LaneArea area = stage()->laneArea(shotLane);
        shootAndFrame(static_cast<float>(area.x1 + area.x2) * 0.5f, 360.0f);
        for (int l = 0; l < kLanes; ++l) {
            SCOPED_TRACE("lane " + std::to_string(l));
            const bool shot = l == shotLane;
            ASSERT_EQ(lane(l)->shots().size(), shot ? 1u : 0u);
            EXPECT_EQ(target(l, 0)->hits(), shot ? 1 : 0);
            EXPECT_EQ(target(l, 0)->score() > 0, shot);
            EXPECT_EQ(target(l, 0)->isDone(), shot && target(l, 0)->motion()->isDone());
            EXPECT_EQ(target(l, 0)->motion()->state == MotionAtFront, !shot) << "only the hit target falls";
            EXPECT_EQ(target(l, 1)->hits(), 0);
        }
        key(27);
    }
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
