// Shot markers, target reading (units, zone scale), the course medium, and the
// course header rules, inside a running engine.
#include "tests/course-run/CourseRunFixture.h"

#include "common/File.h"
#include "common/Rating.h"
#include "engine/course/CourseMedia.h"
#include "engine/course/Shot.h"
#include "presentation/menu/MenuManager.h"

using namespace player;
using namespace courserun;

// Checks the smaller parts of a course run against values that can be worked out by hand. The
// marker tests create their own pool or marker and pass elapsed time straight to draw(), so they
// need no loaded course or frame loop. The tests of targets, header and medium write their files
// first and then call load(), because the course, its targets and its viewer are read or built
// during that call. The report test at the end formats plain shot records.
TEST_F(CourseRun, AFullMarkerPoolDropsFurtherMarkersAndTheirSound) {
    auto pool = ShotManager::create();
    ASSERT_TRUE(pool);
    for (int i = 0; i < ShotManager::kMarkers; ++i) pool->addShot(10.0f + i, 20.0f, 0);
    EXPECT_EQ(pool->visibleCount(), 128);
    EXPECT_EQ(soundCount("slot 0"), 128);
    // With all 128 slots taken, the next marker is dropped along with its sound, so both counts
    // must stay level.
    pool->addShot(5.0f, 5.0f, 1);
    EXPECT_EQ(pool->visibleCount(), 128);
    EXPECT_EQ(soundCount("slot 0"), 128);
    pool->clear();
    EXPECT_EQ(pool->visibleCount(), 0);
}

TEST_F(CourseRun, MissMarkersLiveHalfASecondAndTargetMarkersGoWithTheirTarget) {
    auto pool = ShotManager::create();
    ASSERT_TRUE(pool);
    // Slots fill in order: the miss (-1) takes slot 0, target 3 holds slots 1 and 3, and target 4
    // holds slot 2. The checks by index below depend on this.
    pool->addShot(1.0f, 1.0f, -1);
    pool->addShot(2.0f, 2.0f, 3);
    pool->addShot(3.0f, 3.0f, 4);
    pool->addShot(4.0f, 4.0f, 3);
    pool->draw(0.25f);
    EXPECT_EQ(pool->visibleCount(), 4);
    // 0.25 + 0.25 is exactly 0.5 in binary floating point, so this pins the limit itself: a miss
    // marker aged 0.5 s is already gone.
    pool->draw(0.25f);
    EXPECT_FALSE(pool->marker(0)->visible()) << "the miss is gone after 0.5 s";
    pool->addShot(9.0f, 9.0f, 7);
    EXPECT_EQ(pool->marker(0)->targetIndex(), 7) << "its slot is taken again";
    pool->hideTarget(3);
    EXPECT_FALSE(pool->marker(1)->visible());
    EXPECT_TRUE(pool->marker(2)->visible());
    EXPECT_FALSE(pool->marker(3)->visible());
    EXPECT_TRUE(pool->marker(0)->visible());
}

TEST_F(CourseRun, MarkersAreSquaresOfTheShotRadiusAndPulse) {
    auto shot = Shot::create(false);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->radius(), 2.0f);
    // The last argument scales the radius of 2: at 1.0 the side is 2 * 2 = 4, at 1.25 it is 5, and
    // the top edge lies at 50 - 2.5 = 47.5.
    shot->place(100.0f, 50.0f, 0, 1.0f);
    EXPECT_EQ(shot->destination()[2] - shot->destination()[0], 4.0f);
    shot->place(100.0f, 50.0f, 0, 1.25f);
    EXPECT_EQ(shot->destination()[2] - shot->destination()[0], 5.0f);
    EXPECT_EQ(shot->destination()[1], 47.5f);
    shot->draw(0.0f, false);
    EXPECT_EQ(shot->lastColour(), glm::vec4(0, 1, 0, 1));
    // Elapsed time is added before the colour is chosen. A hit marker goes from green to red in
    // 0.25 s and is green again at 0.5 s.
    shot->draw(0.25f, false);
    EXPECT_EQ(shot->lastColour(), glm::vec4(1, 0, 0, 1));
    shot->draw(0.25f, false);
    EXPECT_EQ(shot->lastColour(), glm::vec4(0, 1, 0, 1));
    // The flag overrides the pulse: the marker is yellow whatever its phase.
    shot->draw(0.1f, true);
    EXPECT_EQ(shot->lastColour(), glm::vec4(1, 1, 0, 1));
    auto stamp = Shot::create(true);
    EXPECT_EQ(stamp->blinkPeriod(), 2.0f);
    stamp->place(0, 0, -1, 1.0f);
    // With a period of 2 s, black is reached after 1 s, so 0.5 s is halfway there and red has
    // dropped to 0.5.
    stamp->draw(0.5f, false);
    EXPECT_EQ(stamp->lastColour(), glm::vec4(0.5f, 0, 0, 1)) << "a quarter into a miss's red-to-black pulse";
}

TEST_F(CourseRun, TargetsReadTheirDistanceInFeetAndTheirZoneScale) {
    testsupport::writeText("Targets/Bullseye.ini",
                           "[ZoneScale]\nMinDistance = 50\nMaxDistance = 150\nMinScale = 1\nMaxScale = 2\n");
    CourseSpec c;
    struct Case {
        float distance;
        int units;
        float feet;
        float factor;
    };
    // Distances become feet before scaling: 36 in unit 0 is 36 / 12 = 3, 50 in unit 2 is 50 * 3 =
    // 150. Between the limits the factor is linear, so 100 feet gives 1 + (100 - 50) / (150 - 50)
    // = 1.5; outside them it is held at 1 or 2.
    const std::vector<Case> cases = {{10, 4, 32.8084f, 1.0f}, {100, 1, 100, 1.5f}, {40, 1, 40, 1.0f},
                                     {200, 1, 200, 2.0f},    {36, 0, 3, 1.0f},    {50, 2, 150, 2.0f}};
    c.stages[0].targets.clear();
    for (const Case& k : cases) {
        TargetSpec t;
        t.distance = k.distance;
        t.units = k.units;
        c.stages[0].targets.push_back(t);
    }
    ASSERT_TRUE(load(c));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        auto t = target(0, static_cast<int>(i));
        EXPECT_NEAR(t->distance(), cases[i].feet, 1e-3f);
        EXPECT_NEAR(t->hitWidth() / t->drawnRect().width(), cases[i].factor, 1e-4f);
    }
    // Only MinDistance set: the hit box stays the drawn size.
    testsupport::writeText("Targets/Bullseye.ini", "[ZoneScale]\nMinDistance = 50\n");
    ASSERT_TRUE(load(writeCourse(c, "Again")));
    // Target 1 stands at 100 feet, where the full section gave 1.5, so equal widths show that the
    // scaling is off.
    EXPECT_FLOAT_EQ(target(0, 1)->hitWidth(), target(0, 1)->drawnRect().width());
}

TEST_F(CourseRun, CourseHeaderKeepsDefaultsForEmptyElementsAndSortsRatings) {
    CourseSpec c;
    c.name = "";
    c.header = "<!-- a comment --><Description></Description>\n"
               "\t<Rating>\n\t\t<Name>A</Name>\n\t\t<LowerScore>50</LowerScore>\n\t</Rating>\n"
               "\t<Rating>\n\t\t<Name>B</Name>\n\t\t<LowerScore>0</LowerScore>\n\t</Rating>\n"
               "\t<Rating>\n\t\t<Name>C</Name>\n\t\t<LowerScore>50</LowerScore>\n\t</Rating>\n"
               "\t<Media>Nowhere.mp4</Media>\n\t<Shooters>3</Shooters>\n";
    const std::string path = writeCourse(c);
    // Puts an XML declaration in front, so the reader has to get past both that and the comment in
    // the header.
    testsupport::writeText(path, "<?xml version=\"1.0\"?>\n" + testsupport::readText(path));
    ASSERT_TRUE(load(path));
    EXPECT_EQ(course()->name(), "");
    EXPECT_EQ(course()->version(), "2.01");
    EXPECT_EQ(course()->fileBaseName(), "Test");
    EXPECT_TRUE(course()->media().empty()) << "a medium that does not exist is no medium";
    ASSERT_EQ(course()->ratings().size(), 3u);
    EXPECT_EQ(course()->ratings()[0]->Name, "B");
    // A and C share the lower score 50 and must keep their file order behind B.
    EXPECT_EQ(course()->ratings()[1]->Name, "A");
    EXPECT_EQ(course()->ratings()[2]->Name, "C");
    EXPECT_EQ(course()->stageCount(), 1);
}

namespace {

// Stands in for a real viewer: it records the calls it receives, and reports being done once
// close() is called or a test sets the flag.
class FakeViewer : public CourseMediaViewer {
public:
    void update(float) override { ++frames; }
    void keyDown(int code) override { keys.push_back(code); }
    void mouseDown(int x, int y) override { presses.emplace_back(x, y); }
    void mouseMove(int, int) override {}
    bool isDone() const override { return finished; }
    std::string typeName() const override { return "Image"; }
    void previous() override {}
    void next() override {}
    void play() override {}
    void pause() override {}
    void close() override { finished = true; }
    int frames = 0;
    std::vector<int> keys;
    std::vector<std::pair<int, int>> presses;
    bool finished = false;
};

}  // namespace

TEST_F(CourseRun, ACourseMediumShowsFirstAndTheStagesGoOnAfterIt) {
    std::shared_ptr<FakeViewer> viewer;
    int kind = -1;
    // The lambda holds references to locals of this test, which is why the factory is reset at the
    // end.
    setCourseMediaFactory([&](int k, const std::string&) {
        kind = k;
        viewer = std::make_shared<FakeViewer>();
        return viewer;
    });
    createDirectory("Media");
    // The file has to exist, or the medium would be ignored. Its text content shows that the kind
    // comes from the extension.
    testsupport::writeText("Media/clip.png", "not really a picture");
    testsupport::writeText("Media/clip.avi", "not really a video");
    CourseSpec c;
    c.header = "\t<Media>clip.png</Media>\n";
    ASSERT_TRUE(load(c));
    ASSERT_TRUE(viewer);
    EXPECT_EQ(kind, CourseMediaViewer::Image);
    EXPECT_TRUE(course()->isMediaShowing());
    const int state = stage()->getState();
    frames(3);
    EXPECT_EQ(viewer->frames, 3);
    key(32);
    shootAndFrame(640.0f, 360.0f);
    EXPECT_EQ(viewer->keys, std::vector<int>{32});
    ASSERT_EQ(viewer->presses.size(), 1u);
    EXPECT_EQ(stage()->getState(), state) << "the stages wait while the medium shows";
    // The course notices the end on its next frame; after that, the same key reaches the stage
    // again.
    viewer->finished = true;
    frame();
    EXPECT_FALSE(course()->isMediaShowing());
    EXPECT_EQ(getMenuManager()->pendingRequest(), 0);
    key(32);
    EXPECT_NE(stage()->getState(), state);

    testsupport::resetLog();
    c.header = "\t<Media>clip.avi</Media>\n";
    // Unlike a missing medium, which is dropped, an existing file of unknown type makes the whole
    // load fail.
    EXPECT_FALSE(load(writeCourse(c, "Avi")));
    EXPECT_TRUE(testsupport::logContains("Unknown media type .avi"));
    setCourseMediaFactory(nullptr);
}

TEST(ShotReport, FieldsAreJoinedByTheSeparatorByte) {
    LaneShot miss;
    miss.x = 100.5f;
    miss.y = 200.0f;
    miss.time = 2.5f;
    // The literals are split after each \x01 because a hex escape would otherwise swallow the
    // digits that follow.
    EXPECT_EQ(TargetManager::shotReport(1, miss),
              "1\x01" "0.000000\x01" "0.000000\x01" "100.500000\x01" "200.000000\x01" "-1\x01" "0\x01" "2.50");
    LaneShot hit;
    hit.u = 0.25f;
    hit.v = 0.5f;
    hit.x = 640.0f;
    hit.y = 360.0f;
    hit.targetIndex = 2;
    hit.score = 5;
    hit.time = 3.25f;
    EXPECT_EQ(TargetManager::shotReport(0, hit),
              "0\x01" "0.250000\x01" "0.500000\x01" "640.000000\x01" "360.000000\x01" "2\x01" "5\x01" "3.25");
    LaneShot huge;
    // Printed with six decimals, this value has 39 digits before the point, far longer than an
    // ordinary coordinate.
    huge.x = 3.0e38f;
    EXPECT_FALSE(TargetManager::shotReport(4, huge).empty());
}
