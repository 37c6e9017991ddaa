// The review bar: its layout in windows of two sizes, the buttons it draws in
// each state of a course, and presses and shots at the places of buttons it
// does not draw, which are the targets' and never skip or print a stage.
#include "tests/player/CourseRunFixture.h"

#include "common/File.h"
#include "engine/app/Interfaces.h"
#include "engine/course/Stage.h"
#include "engine/results/RunData.h"
#include "platform/gl/Texture.h"
#include "presentation/display/AARControls.h"
#include "presentation/display/Display.h"

using namespace player;
using namespace courserun;

namespace {

std::pair<int, int> centreOf(const AARButton& b) {
    return {static_cast<int>((b.destination.x1 + b.destination.x2) / 2),
            static_cast<int>((b.destination.y1 + b.destination.y2) / 2)};
}

bool contains(const AARButton& b, float x, float y) {
    return x >= b.destination.x1 && x <= b.destination.x2 && y >= b.destination.y1 && y <= b.destination.y2;
}

bool press(AARControls& bar, int button) {
    const auto c = centreOf(bar.buttons[button]);
    return bar.mouseDown(c.first, c.second);
}

// Two stages of a course with a range card; the first has three targets to step through.
CourseSpec cardCourse() {
    CourseSpec c;
    c.header = "\t<RangeCard>" + std::string(Course::kArmyRangeCard) + "</RangeCard>\n";
    c.stages[0].name = "Three";
    c.stages[0].targets.clear();
    for (int t = 0; t < 3; ++t) {
        TargetSpec target;
        target.distance = 60.0f;
        target.y = 90.0f + 135.0f * static_cast<float>(t);
        c.stages[0].targets.push_back(target);
    }
    StageSpec second;
    second.name = "One";
    c.stages.push_back(second);
    return c;
}

class ReviewBar : public CourseRun {
protected:
    // Ends the current stage with Escape and waits for its review.
    void endStage() {
        key(27);
        for (int i = 0; i < 240 && !stages()->isReviewShown(); ++i) frame();
        ASSERT_TRUE(stages()->isReviewShown());
    }
};

}  // namespace

// The testers' run: a shot on the zoom button, then one where the continue
// button would be. The stage goes on, and its results reach the file.
TEST_F(ReviewBar, AShotWhereAnUndrawnButtonWouldBeIsTheTargetsAndSkipsNoStage) {
    ASSERT_TRUE(load("Courses/Lane Drills/Lane Drill.crs", 3)) << testsupport::logPage();
    startShooting();
    auto bar = Display::current()->aarControls();
    ASSERT_TRUE(bar);
    std::vector<std::string> printed;
    bar->printStatus = [&printed](const std::string& text, const std::string&, bool) { printed.push_back(text); };
    ASSERT_TRUE(contains(bar->buttons[AARControls::Zoom], 462.0f, 680.0f));
    ASSERT_TRUE(contains(bar->buttons[AARControls::Continue], 630.0f, 680.0f));

    // One hit on the bullseye of the first lane.
    auto bull = target(0, 0);
    ASSERT_TRUE(bull);
    const float shift = static_cast<float>(laneStart(0, 3)) - (1280.0f - 1280 / 3) / 2.0f;
    const FloatRect& r = bull->drawnRect();
    shootAndFrame(r.x1 + r.width() * 0.5f + shift, r.y1 + r.height() * 0.5f);
    ASSERT_EQ(stage()->laneHits(0), 1);

    shootAndFrame(462.0f, 680.0f);
    ASSERT_TRUE(programState().targetZoom) << "the zoom button is drawn and takes the shot";
    const size_t laneTwoShots = lane(1)->shots().size();
    shootAndFrame(630.0f, 680.0f);
    EXPECT_EQ(course()->currentStageIndex(), 0) << "the continue button is not drawn while shooting";
    EXPECT_EQ(stage()->getState(), StageShooting);
    EXPECT_EQ(lane(1)->shots().size(), laneTwoShots + 1) << "the shot is the second lane's";
    bar->doAction(AARControls::Continue);
    EXPECT_EQ(course()->currentStageIndex(), 0) << "a stage is left only once it is completed";
    const auto print = centreOf(bar->buttons[AARControls::Print]);
    shootAndFrame(static_cast<float>(print.first), static_cast<float>(print.second));
    EXPECT_TRUE(printed.empty()) << "nothing is printed mid-course";

    endStage();
    const std::string file = testsupport::readText(getRunData()->resultsPath());
    const auto rows = resultRows(file);
    ASSERT_EQ(rows.size(), 3u) << file;
    for (const auto& row : rows) EXPECT_EQ(row.at("Stage"), "Slow Fire") << file;
    EXPECT_EQ(rows[0].at("Hits"), "1") << "as the totals count it";
    EXPECT_EQ(course()->courseHits(0), 1);
}

// The bar in windows of 1280 x 720 and 1920 x 1080: where each button sits,
// what is drawn in each state, the stage arrows and the target stepping.
TEST_F(ReviewBar, TheBarIsLaidOutAndWorksInEveryWindowSize) {
    struct Size {
        int width, height;
    };
    for (Size size : {Size{1280, 720}, Size{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        // The bar reads the application window's size when it is made.
        setWindowSize(size.width, size.height);
        setApplicationExists(true);
        auto bar = AARControls::create();
        setApplicationExists(false);
        setWindowSize(windowWidth, windowHeight);
        ASSERT_TRUE(bar);
        const float W = static_cast<float>(size.width), H = static_cast<float>(size.height);
        const float sx = W / 1280.0f, sy = H / 720.0f;
        EXPECT_FLOAT_EQ(bar->scaleX, sx);
        EXPECT_FLOAT_EQ(bar->scaleY, sy);

        auto resources = getResourceManager();
        auto texture = [&](int image) { return resources->getTexture(image); };
        ASSERT_TRUE(texture(bar->buttons[0].image));
        const float w = static_cast<float>(texture(bar->buttons[0].image)->width()) * sx;
        const float gap = 20.0f * sx;
        for (int i = 0; i < 6; ++i) {
            const AARButton& b = bar->buttons[i];
            const float centre = W / 2.0f - 3.0f * (w + gap) - gap / 2.0f + static_cast<float>(i) * (w + 20.0f);
            EXPECT_NEAR((b.destination.x1 + b.destination.x2) / 2.0f, centre, 1e-3f) << "button " << i;
            EXPECT_NEAR(b.destination.x2 - b.destination.x1, w, 1e-3f) << "button " << i;
            EXPECT_FLOAT_EQ(b.destination.y2, H - 8.0f * sy) << "button " << i;
            EXPECT_FLOAT_EQ(b.destination.y2 - b.destination.y1, static_cast<float>(texture(b.image)->height()))
                << "heights are not scaled";
        }
        auto arrow = texture(bar->buttons[AARControls::Decrease].image);
        ASSERT_TRUE(arrow);
        const float dw = static_cast<float>(arrow->width()), dh = static_cast<float>(arrow->height());
        const platform::Rectf& dec = bar->buttons[AARControls::Decrease].destination;
        const platform::Rectf& inc = bar->buttons[AARControls::Increase].destination;
        EXPECT_FLOAT_EQ(dec.x2, W / 2.0f - 200.0f * sx);
        EXPECT_FLOAT_EQ(dec.x1, W / 2.0f - 200.0f * sx - dw * sx);
        EXPECT_FLOAT_EQ(inc.x1, W / 2.0f + 200.0f * sx);
        EXPECT_FLOAT_EQ(inc.x2, W / 2.0f + 200.0f * sx + dw * sx);
        for (const platform::Rectf* a : {&dec, &inc}) {
            EXPECT_FLOAT_EQ(a->y1, 28.0f * sy);
            EXPECT_FLOAT_EQ(a->y2, (dh + 28.0f) * sy);
        }

        ASSERT_TRUE(load(cardCourse())) << testsupport::logPage();
        startShooting();
        // Shooting: only zoom and exit are drawn; every other place is the targets'.
        bar->draw(false);
        for (int i : {AARControls::PreviousTarget, AARControls::Print, AARControls::Continue, AARControls::NextTarget,
                      AARControls::Decrease, AARControls::Increase}) {
            EXPECT_FALSE(bar->isDrawn(i, false)) << "button " << i;
            EXPECT_FALSE(press(*bar, i)) << "button " << i;
        }
        EXPECT_EQ(programState().reviewStage, 0);
        EXPECT_TRUE(press(*bar, AARControls::Zoom));
        EXPECT_TRUE(programState().targetZoom);
        // Zoomed in: the target buttons join them, print and continue stay away.
        bar->draw(false);
        EXPECT_TRUE(bar->isDrawn(AARControls::NextTarget, false));
        EXPECT_FALSE(press(*bar, AARControls::Continue));
        EXPECT_FALSE(press(*bar, AARControls::Print));
        EXPECT_EQ(course()->currentStageIndex(), 0);

        // The review of the first stage: zoom is switched off by a press on it.
        endStage();
        bar->draw(true);
        EXPECT_TRUE(press(*bar, AARControls::Zoom));
        EXPECT_FALSE(programState().targetZoom);
        EXPECT_FALSE(bar->buttons[AARControls::Zoom].alternate) << "the zoom button shows ZoomIn";
        // Target stepping over three targets stops at the last one.
        stage()->reviewTarget = 0;
        bar->refresh();
        EXPECT_TRUE(bar->buttons[AARControls::PreviousTarget].disabled);
        for (int expected : {1, 2, 2}) {
            EXPECT_TRUE(press(*bar, AARControls::NextTarget));
            EXPECT_EQ(stage()->reviewTarget, expected);
        }
        bar->refresh();
        EXPECT_TRUE(bar->buttons[AARControls::NextTarget].disabled);
        EXPECT_TRUE(press(*bar, AARControls::PreviousTarget));
        EXPECT_EQ(stage()->reviewTarget, 1);
        EXPECT_FALSE(bar->isDrawn(AARControls::Print, true));
        EXPECT_TRUE(bar->isDrawn(AARControls::Continue, true));
        EXPECT_TRUE(press(*bar, AARControls::Continue));
        ASSERT_EQ(course()->currentStageIndex(), 1);

        // The review after the last stage: the arrows step between the stages.
        startShooting();
        endStage();
        EXPECT_EQ(programState().reviewStage, 2) << "the review opens on the course totals";
        setReviewStage(0);
        bar->draw(true);
        EXPECT_TRUE(bar->isDrawn(AARControls::Print, true));
        EXPECT_FALSE(bar->isDrawn(AARControls::Continue, true));
        EXPECT_TRUE(bar->buttons[AARControls::Decrease].disabled);
        EXPECT_TRUE(press(*bar, AARControls::Decrease)) << "a disabled arrow takes the press";
        EXPECT_EQ(programState().reviewStage, 0);
        for (int expected : {1, 2, 2}) {
            EXPECT_TRUE(press(*bar, AARControls::Increase));
            EXPECT_EQ(programState().reviewStage, expected);
        }
        EXPECT_TRUE(bar->buttons[AARControls::Increase].disabled);
        EXPECT_TRUE(press(*bar, AARControls::Decrease));
        EXPECT_EQ(programState().reviewStage, 1);
    }
}
