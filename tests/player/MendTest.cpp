// Objects, single completion, the review, the time-stamp label, the review
// stage of a new course, a course's end told once, each lane's own bullet
// drop, course files with unknown images, bad numbers or missing elements,
// and pictures named outside their folders.
#include "tests/player/CourseRunFixture.h"

#include <algorithm>

#include "common/File.h"
#include "engine/ballistics/BallisticsManager.h"
#include "engine/course/Background.h"
#include "geometry/TargetScale.h"
#include "engine/weapons/WeaponManager.h"
#include "presentation/menu/MenuManager.h"

using namespace player;
using namespace courserun;

namespace {

// Builds one stage with the picture under test at index 0 and a plain target at index 1 that a
// single hit disables. Only `type` varies: it decides whether Barrel.png is looked for among the
// objects or the targets.
CourseSpec withObject(const std::string& type) {
    CourseSpec c;
    TargetSpec barrel;
    barrel.image = "Barrel.png";
    barrel.type = type;
    barrel.x = 400.0f;
    TargetSpec bull;
    bull.x = 800.0f;
    bull.hitsToDisable = 1;
    c.stages[0].targets = {barrel, bull};
    return c;
}

}  // namespace

TEST_F(CourseRun, ObjectsComeFromTheObjectFolderTakeNoHitsAndNeverHoldTheStage) {
    ASSERT_TRUE(load(withObject("Object"))) << testsupport::logPage();
    ASSERT_EQ(course()->stageCount(), 1) << testsupport::logPage();
    startShooting();
    auto barrel = target(0, 0);
    ASSERT_TRUE(barrel->isObject());
    EXPECT_EQ(barrel->state(), Target::Shown);
    // The shot lands on the barrel's own x. The lane still records it, but with target index -1,
    // and the barrel's hit count stays 0.
    shootAndFrame(400.0f, 360.0f);
    EXPECT_EQ(lane(0)->shots().back().targetIndex, -1);
    EXPECT_EQ(barrel->hits(), 0);
    shootAndFrame(800.0f, 360.0f);
    // The barrel keeps its place in the stage's list although it takes no hits, so the target
    // behind it is index 1, not 0.
    EXPECT_EQ(lane(0)->shots().back().targetIndex, 1);
    frame();
    EXPECT_EQ(stage()->getState(), StageComplete) << "the object does not keep the lane open";
    EXPECT_FALSE(testsupport::logContains("Unable to"));
}

TEST_F(CourseRun, APictureOfTheObjectFolderNamedAsATargetDropsItsStage) {
    ASSERT_TRUE(load(withObject("Target")));
    // The load itself succeeds; only the stage with the unusable picture is left out, which here
    // leaves a course of no stages. The frames that follow check that such a course can still be
    // run.
    EXPECT_EQ(course()->stageCount(), 0);
    EXPECT_TRUE(testsupport::logContains("Unable to load target texture Targets/Barrel.png"));
    frames(3);
}

TEST_F(CourseRun, AStageCompletesOnceAndItsReviewNeverStartsTheRun) {
    CourseSpec c;
    // With one hit enough to disable the only target, the single shot below completes the stage.
    // The second stage is a copy, so that Space has a stage to move on to after the review.
    c.stages[0].targets[0].hitsToDisable = 1;
    c.stages.push_back(c.stages[0]);
    c.stages[1].name = "Second";
    ASSERT_TRUE(load(c));
    startShooting();
    shootAndFrame(640.0f, 360.0f);
    frame();
    ASSERT_EQ(stage()->getState(), StageComplete);
    // Escape while the complete text shows: the one completion.
    key(27);
    EXPECT_TRUE(stages()->isFinished());
    EXPECT_TRUE(stages()->isCompletePending());
    frame();
    EXPECT_TRUE(stages()->isReviewShown());
    frames(120);
    EXPECT_EQ(stage()->getState(), StageComplete) << "a completed stage does not finish a second time";
    // Completing again while the review is up must leave no completion pending; otherwise the
    // review would be entered a second time for the same stage.
    stages()->completeStage();
    EXPECT_FALSE(stages()->isCompletePending());
    key(32);
    EXPECT_EQ(course()->currentStageIndex(), 1);

    // Escape during the start delay: the review stays, the run never begins.
    setSharedValue(&SharedValues::startToneDelay, 3);
    ASSERT_EQ(stage()->getState(), StagePrompt);
    // The nonzero tone delay makes Space at the prompt lead into the start delay, the state in
    // which Escape is tried next.
    key(32);
    ASSERT_EQ(stage()->getState(), StageStartDelay);
    // The count is taken before Escape, so an equal count after the frames shows that the start
    // tone was not played once the review was up.
    const int tones = soundCount("slot 2");
    key(27);
    frames(300);
    EXPECT_TRUE(stages()->isReviewShown());
    // The stage state is left at the start delay while the review shows. What matters is that it
    // does not advance from there and that no shooter becomes active.
    EXPECT_EQ(stage()->getState(), StageStartDelay);
    EXPECT_FALSE(stage()->isAnyShooterActive());
    EXPECT_EQ(soundCount("slot 2"), tones);
}

TEST_F(CourseRun, TheReviewStageStartsAtTheFirstStageOfEveryNewCourse) {
    CourseSpec c;
    c.stages[0].targets[0].hitsToDisable = 1;
    ASSERT_TRUE(load(c));
    startShooting();
    shootAndFrame(640.0f, 360.0f);
    frames(70);
    ASSERT_TRUE(stages()->isReviewShown());
    // Stage reviews count from 0, so in a course of one stage the value 1, one past the last
    // stage, stands for the totals. The next load has to bring it back to 0, or the new course
    // would open on the old position.
    ASSERT_EQ(programState().reviewStage, 1) << "the totals";
    ASSERT_TRUE(load(writeCourse(c, "Again")));
    EXPECT_EQ(programState().reviewStage, 0);
}

TEST_F(CourseRun, TheTimeStampLabelIsTextNotAFormat) {
    EXPECT_EQ(StageManager::timestampText("24-05-31 1423"), "Timestamp: 24-05-31 1423");
    std::string ini = testsupport::readText("Translations/English.ini");
    const size_t at = ini.find("Timestamp: %s");
    ASSERT_NE(at, std::string::npos);
    // 13 is the length of "Timestamp: %s". Only the first %s of the new label is replaced by the
    // stamp; %d, %n and the second %s must come out as written. Passed to a printf-style call,
    // they would read or write through arguments that were not given.
    ini.replace(at, 13, "Stamp %d %n%s %s");
    testsupport::writeText("Translations/English.ini", ini);
    // The engine is taken down and started again so that the edited translation is read.
    shutdownSystems();
    resetEngineState();
    setSharedValue(&SharedValues::programFlags, kFlagTestMode);
    ASSERT_TRUE(engineInit());
    EXPECT_EQ(StageManager::timestampText("24-05-31 1423"), "Stamp %d %n24-05-31 1423 %s");
}

TEST_F(CourseRun, CourseFilesWithBadPartsLoadWhatTheyCanAndLogTheRest) {
    // `loads` is the expected result of the load. `stageCount` is compared only when the load
    // succeeds, and a null `logged` means that no message is checked.
    struct Case {
        const char* what;
        std::string xml;
        bool loads;
        int stageCount;
        const char* logged;
    };
    CourseSpec good;
    CourseSpec unknownImage;
    unknownImage.stages[0].targets[0].image = "Nowhere.png";
    // A sound second stage follows the one with the unknown picture, so the expected count of 1
    // shows that only the bad stage is dropped.
    unknownImage.stages.push_back(StageSpec());
    CourseSpec noTargets;
    noTargets.stages[0].writeTargets = false;
    CourseSpec badBackground;
    badBackground.background = "Missing.png";
    std::string badNumbers = courseXml(good);
    // The replaced lengths cover the tag and its whole number: 9 + 1 characters here, 3 + 10 for
    // the X below. Both searches rely on how courseXml writes numbers; if a text is not found,
    // replace throws std::out_of_range.
    badNumbers.replace(badNumbers.find("<ParTime>0"), 10, "<ParTime>ten");
    badNumbers.replace(badNumbers.find("<X>640.000000"), 13, "<X>left");
    std::string noStages = "<Course>\n\t<Name>Empty</Name>\n\t<PassingScore>x</PassingScore>\n</Course>\n";
    const std::vector<Case> cases = {
        {"unknown image", courseXml(unknownImage), true, 1, "Unable to load target texture Targets/Nowhere.png"},
        {"no targets", courseXml(noTargets), true, 0, nullptr},
        {"bad numbers", badNumbers, true, 1, "convertStringToInt: Error"},
        {"no stages", noStages, true, 0, "convertStringToInt: Error"},
        {"bad background", courseXml(badBackground), false, 0, "Unable to create stage manager"},
        {"not XML", "<Course><Name>broken</Course", false, 0, "Unable to load course Courses/Test/not XML.crs"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Two cases expect the same conversion message, so the log is emptied for each; a message
        // left from an earlier case would satisfy the check.
        testsupport::resetLog();
        // The case name becomes the file name, and the message expected for "not XML" contains
        // that path, so the two must be changed together.
        const std::string path = "Courses/Test/" + std::string(k.what) + ".crs";
        testsupport::writeText(path, k.xml);
        const bool loaded = load(path);
        EXPECT_EQ(loaded, k.loads);
        if (k.logged) {
            EXPECT_TRUE(testsupport::logContains(k.logged)) << testsupport::logPage();
        }
        if (loaded) {
            EXPECT_EQ(course()->stageCount(), k.stageCount);
            frames(3);
        } else {
            // A failed load leaves no course and does not quit the program. It asks for request 0,
            // the course window, and frames must still run without a course.
            EXPECT_FALSE(course());
            EXPECT_FALSE(isQuitRequested());
            EXPECT_EQ(getMenuManager()->pendingRequest(), 0);
            frames(2);
        }
    }
    // The bad numbers read as 0.
    testsupport::writeText("Courses/Test/bad.crs", badNumbers);
    ASSERT_TRUE(load(std::string("Courses/Test/bad.crs")));
    EXPECT_EQ(stage()->parTime(), 0);
    EXPECT_EQ(target(0, 0)->x(), 0.0f);
}

// Gives the first three lanes different ammunition: Default, Match and Disabled. The settings are
// written in beforeEngine because the engine has to find them when it starts.
class CourseRunWithAmmunition : public CourseRun {
protected:
    void beforeEngine() override {
        testsupport::writeText("../../../Settings/WeaponInfo.ini",
                               "[Shooter1]\nAmmunition = Default\n[Shooter2]\nAmmunition = Match\n"
                               "[Shooter3]\nAmmunition = Disabled\n[Shooter4]\nAmmunition = Disabled\n"
                               "[Shooter5]\nAmmunition = Disabled\n");
    }
};

TEST_F(CourseRunWithAmmunition, EachLaneIsShiftedByTheDropOfItsOwnAmmunition) {
    CourseSpec c;
    c.stages[0].targets[0].image = "B27.png";
    c.stages[0].targets[0].distance = 200.0f;
    c.stages[0].targets[0].units = 2;  // yards
    ASSERT_TRUE(load(c, 3));
    startShooting();
    auto bm = getWeaponManager()->getBallisticsManager();
    // The target stands at 200 yards, and 200 * 3 = 600 feet, the unit in which both the target's
    // distance and the drop table are asked.
    const float feet = 600.0f;
    ASSERT_FLOAT_EQ(target(0, 0)->distance(), feet);
    const float d0 = bm->drop(0, feet), d1 = bm->drop(1, feet), d2 = bm->drop(2, feet);
    EXPECT_NE(d0, 0.0f);
    EXPECT_NE(d1, 0.0f);
    EXPECT_NE(d0, d1);
    // Disabled ammunition has no drop, so the third lane serves as the unshifted case in the loop
    // below.
    EXPECT_EQ(d2, 0.0f);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto t = target(i, 0);
        // Both start at 1 so that an offset left unwritten fails the checks, above all the one for
        // dx, whose right value is 0.
        float dx = 1.0f, dy = 1.0f;
        t->ballisticOffset(dx, dy, i);
        const float drop = bm->drop(i, feet);
        EXPECT_EQ(dx, 0.0f);
        // The drop is scaled from feet to pixels by the target's own size: a target 200 pixels and
        // 4 feet high with a drop of 0.2 feet gives 200 * 0.2 / 4 = 10 pixels.
        EXPECT_FLOAT_EQ(dy, t->scale()->pixelHeight * drop / t->scale()->heightFeet());
        // A shot at the lane's view of the target's centre is recorded shifted by that drop.
        const float laneStart = static_cast<float>(stage()->laneArea(i).x1);
        // Three lanes share a width of 1280, so each is 1280 / 3 = 426 pixels wide and its middle
        // lies 213 from its start.
        const float frameX = laneStart + 213.0f;  // the lane centre shows layout x 640
        shootAndFrame(frameX, 360.0f);
        ASSERT_EQ(lane(i)->shots().size(), 1u);
        const LaneShot& s = lane(i)->shots()[0];
        EXPECT_EQ(s.targetIndex, 0);
        // v is the height of the hit as a fraction of the drawn target, counted from its top edge.
        // With the top at 260, a height of 200 and dy of 10, a shot at 360 gives (360 + 10 - 260)
        // / 200 = 0.55.
        EXPECT_NEAR(s.v, (360.0f + dy - t->drawnRect().y1) / t->drawnRect().height(), 1e-4f);
    }
}

TEST_F(CourseRun, NumbersBeyondAnyScreenRunWithoutOverflow) {
    CourseSpec c;
    TargetSpec huge;
    huge.action = 6;  // a motion, so the drawn size reaches the motion too
    huge.extra = "\t\t\t\t\t<Scale>1e30</Scale>\n";
    TargetSpec far;
    // 3.0e38 is just below the largest float, about 3.4e38, so doubling it already gives infinity,
    // and converting it to an int is undefined in C++. The values therefore have to be limited
    // before such steps.
    far.x = 3.0e38f;
    far.y = -3.0e38f;
    c.stages[0].targets = {huge, far};
    c.stages.push_back(c.stages[0]);
    ASSERT_TRUE(load(c, 2)) << testsupport::logPage();
    ASSERT_EQ(course()->stageCount(), 2);
    startShooting();
    frames(3);
    programState().shotOffsets[0] = 3.0e38f;
    programState().shotOffsets[1] = -3.0e38f;
    shootAndFrame(100.0f, 100.0f);
    // With two lanes the window is split at x 640: the shot at 100 belongs to lane 0 and this one
    // to lane 1.
    shootAndFrame(700.0f, 100.0f);
    ASSERT_EQ(lane(0)->shots().size(), 1u);
    ASSERT_EQ(lane(1)->shots().size(), 1u);
    EXPECT_EQ(lane(1)->shots()[0].targetIndex, 0) << "the huge target covers the lane";
    // The review of the stage draws its targets, records and markers.
    key(27);
    frames(3);
    stage()->reviewTarget = -1;
    frames(2);
    stage()->reviewTarget = 0;
    frames(2);
    EXPECT_TRUE(stages()->isReviewShown());
}

// After the last stage the course is over once: a later Space neither asks for
// the course window again nor moves the course on.
TEST_F(CourseRun, TheEndOfACourseIsToldOnceHoweverOftenSpaceFollows) {
    ASSERT_TRUE(load(CourseSpec()));
    startShooting();
    key(27);  // ends the one stage
    // Waits at most 240 frames for the review; the assertion after the loop tells a timeout from
    // success.
    for (int i = 0; i < 240 && !stages()->isReviewShown(); ++i) frame();
    ASSERT_TRUE(stages()->isReviewShown());
    key(32);
    ASSERT_TRUE(course()->isCourseComplete());
    EXPECT_EQ(getMenuManager()->pendingRequest(), 0) << "the course window is asked for";
    getMenuManager()->request(-1);  // as if the window had been opened and closed again
    for (int i = 0; i < 3; ++i) {
        key(32);
        // Space was already pressed once to end the course, so the first pass is press number 2.
        // The request must stay at -1, the idle value, because a repeated end would set it to 0
        // again.
        EXPECT_EQ(getMenuManager()->pendingRequest(), -1) << "Space " << i + 2;
        frame();
    }
    // Index 1 is one past the only stage. It would be higher if the later presses still moved the
    // course on.
    EXPECT_EQ(course()->currentStageIndex(), 1);
}

// The station's "CONT" after the course is over: one "CCOM" for the course.
TEST_F(CourseRunNetworked, TheStationHearsTheEndOfACourseOnce) {
    ASSERT_TRUE(loadStages(1, false));
    stages()->onRemoteKey(32);  // "CONT" at the start prompt
    frame();
    ASSERT_EQ(stage()->getState(), StageShooting);
    shootAndFrame(640.0f, 360.0f);
    frames(40);
    ASSERT_TRUE(stages()->isReviewShown());
    for (int i = 0; i < 3; ++i) {
        // The key is reported as handled each time, even after the course is over; only the first
        // one may send "CCOM".
        EXPECT_TRUE(stages()->onRemoteKey(32));
        frame();
    }
    EXPECT_TRUE(course()->isCourseComplete());
    EXPECT_EQ(std::count(reports.begin(), reports.end(), "CCOM"), 1);
    EXPECT_EQ(reports.back(), "CCOM");
}

// Pictures that exist, but beside the data tree's folders: a course file names
// them by climbing out of the folder it is read from.
TEST_F(CourseRun, PicturesOutsideTheirFoldersAreRefusedAsMissingOnes) {
    const std::string outside = dir.path() + "/outside/";
    ASSERT_TRUE(createDirectory(outside));
    // The copies are real, readable pictures, so a refusal can only come from where they lie, not
    // from their absence.
    ASSERT_TRUE(copyFileWhole("Targets/Bullseye.png", outside + "Bullseye.png"));
    ASSERT_TRUE(copyFileWhole("Backgrounds/Background2.png", outside + "Escape.png"));
    // Three steps lead from the working folder up to `dir`, and one more out of the picture
    // folder, which makes four.
    const std::string up = "../../../../outside/";  // from "Targets/" to dir
    struct Case {
        const char* what;
        CourseSpec course;
        bool loads;
        int stageCount;
        std::string logged;
    };
    std::vector<Case> cases;
    {
        CourseSpec c;
        c.background = up + "Escape.png";
        // A course background that cannot be used fails the whole load, whereas a bad target
        // picture below costs only its stage.
        cases.push_back({"course background", c, false, 0, "Unable to create stage manager"});
    }
    {
        CourseSpec c;
        c.stages[0].targets[0].image = up + "Bullseye.png";
        cases.push_back({"target", c, true, 0, "Unable to load target texture Targets/" + up + "Bullseye.png"});
        // Each push_back stores a copy of the course, so changing `c` here leaves the cases
        // already listed as they were.
        c.stages[0].targets[0].image = "..\\..\\..\\..\\outside\\Bullseye.png";
        cases.push_back({"target, Windows separators", c, true, 0,
                         "Unable to load target texture Targets/..\\..\\..\\..\\outside\\Bullseye.png"});
        c.stages[0].targets[0].image = up + "Bullseye.png";
        c.stages[0].targets[0].type = "Object";
        TargetSpec bull;
        bull.x = 900.0f;
        // A good target stands beside the refused object, yet the expected count is 0: one
        // unusable picture drops the whole stage.
        c.stages[0].targets.push_back(bull);
        cases.push_back({"object", c, true, 0, "Unable to load target texture Objects/" + up + "Bullseye.png"});
    }
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        testsupport::resetLog();
        const bool loaded = load(k.course);
        EXPECT_EQ(loaded, k.loads) << testsupport::logPage();
        EXPECT_TRUE(testsupport::logContains(k.logged)) << testsupport::logPage();
        if (loaded) {
            EXPECT_EQ(course()->stageCount(), k.stageCount);
            frames(2);
        }
    }

    // A stage's own background outside the folder is dropped at the draw: the
    // course's picture stays.
    CourseSpec c;
    c.background = "Background1.png";
    c.stages[0].background = up + "Escape.png";
    ASSERT_TRUE(load(c)) << testsupport::logPage();
    // The stage's picture is tried only when drawing, so frames have to run before the loaded name
    // says anything about the refusal.
    frames(2);
    ASSERT_TRUE(stages()->background());
    EXPECT_EQ(stages()->background()->loadedName(), "Background1.png");
}
