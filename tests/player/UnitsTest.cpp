// Inside a running player: shot markers drawn with the data tree's shot radius,
// and the course medium, which shows first, takes the keys and presses, and
// lets the stages go on after it. The marker pool, target reading and course
// header rules are tested on the run engine alone (tests/engine).
#include "tests/player/CourseRunFixture.h"

#include "common/File.h"
#include "engine/course/CourseMedia.h"
#include "engine/course/Shot.h"
#include "presentation/menu/MenuManager.h"

using namespace player;
using namespace courserun;

// A placed marker is a square centred on the shot whose half side is the radius times the scale,
// and its colour depends on the draw times added up so far, on hit or miss, and on the flag given
// to draw.
TEST_F(CourseRun, MarkersAreSquaresOfTheShotRadiusAndPulse) {
    auto shot = Shot::create(false);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->radius(), 2.0f);
    shot->place(100.0f, 50.0f, 0, 1.0f);
    EXPECT_EQ(shot->destination()[2] - shot->destination()[0], 4.0f);
    // Half a side is 2 * 1.25 = 2.5, so the square is 5 wide and its top edge lies at 50 - 2.5 =
    // 47.5.
    shot->place(100.0f, 50.0f, 0, 1.25f);
    EXPECT_EQ(shot->destination()[2] - shot->destination()[0], 5.0f);
    EXPECT_EQ(shot->destination()[1], 47.5f);
    shot->draw(0.0f, false);
    EXPECT_EQ(shot->lastColour(), glm::vec4(0, 1, 0, 1));
    // Draw times add up inside the marker: the same step of 0.25 gives red the first time and
    // green again the second, at 0.5 in total.
    shot->draw(0.25f, false);
    EXPECT_EQ(shot->lastColour(), glm::vec4(1, 0, 0, 1));
    shot->draw(0.25f, false);
    EXPECT_EQ(shot->lastColour(), glm::vec4(0, 1, 0, 1));
    shot->draw(0.1f, true);
    EXPECT_EQ(shot->lastColour(), glm::vec4(1, 1, 0, 1));
    auto stamp = Shot::create(true);
    EXPECT_EQ(stamp->blinkPeriod(), 2.0f);
    stamp->place(0, 0, -1, 1.0f);
    stamp->draw(0.5f, false);
    EXPECT_EQ(stamp->lastColour(), glm::vec4(0.5f, 0, 0, 1)) << "a quarter into a miss's red-to-black pulse";
}

namespace {

// Stands in for a real viewer and records what the course passes on to it. It stays unfinished
// until a test sets finished or close() is called, so the test decides when the medium ends.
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
    // The test keeps its own shared pointer to the viewer, so it can still be inspected and
    // finished after it has been handed to the course.
    setCourseMediaFactory([&](int k, const std::string&) {
        kind = k;
        viewer = std::make_shared<FakeViewer>();
        return viewer;
    });
    createDirectory("Media");
    // The .png is accepted although its content is plain text: the kind follows from the
    // extension, and the fake viewer decodes nothing.
    testsupport::writeText("Media/clip.png", "not really a picture");
    testsupport::writeText("Media/clip.avi", "not really a video");
    CourseSpec c;
    c.header = "\t<Media>clip.png</Media>\n";
    ASSERT_TRUE(load(c));
    ASSERT_TRUE(viewer);
    EXPECT_EQ(kind, CourseMediaViewer::Image);
    EXPECT_TRUE(course()->isMediaShowing());
    // The state is remembered rather than named, since the test only needs to see that it holds
    // during the medium and changes after it.
    const int state = stage()->getState();
    frames(3);
    EXPECT_EQ(viewer->frames, 3);
    key(32);
    shootAndFrame(640.0f, 360.0f);
    EXPECT_EQ(viewer->keys, std::vector<int>{32});
    ASSERT_EQ(viewer->presses.size(), 1u);
    EXPECT_EQ(stage()->getState(), state) << "the stages wait while the medium shows";
    // The next frame notices the finished viewer and ends the showing; from then on the same key
    // that went to the viewer moves the stage on.
    viewer->finished = true;
    frame();
    EXPECT_FALSE(course()->isMediaShowing());
    EXPECT_EQ(getMenuManager()->pendingRequest(), 0);
    key(32);
    EXPECT_NE(stage()->getState(), state);

    // The log is emptied so that the message searched for below can only come from the second
    // load.
    testsupport::resetLog();
    c.header = "\t<Media>clip.avi</Media>\n";
    EXPECT_FALSE(load(writeCourse(c, "Avi")));
    EXPECT_TRUE(testsupport::logContains("Unknown media type .avi"));
    // The factory refers to locals of this test and must not be called once they are gone.
    setCourseMediaFactory(nullptr);
}

// The eight fields are lane, u, v, x, y, target index, score and time. Positions carry six
// decimals and the time two; a shot left at its defaults reports target -1 and score 0.
TEST(ShotReport, FieldsAreJoinedByTheSeparatorByte) {
    LaneShot miss;
    miss.x = 100.5f;
    miss.y = 200.0f;
    miss.time = 2.5f;
    // The literals are split after each \x01 because a hex escape would otherwise swallow the
    // digits that follow it.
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
    // With six decimals this x has 39 digits before the point, so the report must cope with a
    // field far longer than usual.
    LaneShot huge;
    huge.x = 3.0e38f;
    EXPECT_FALSE(TargetManager::shotReport(4, huge).empty());
}
