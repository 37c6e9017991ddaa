// What a shooter sees is what is hit: the picture of a target drawn in its lane
// and the area its shots are tested against agree in every lane count, and the
// background shows the centre strip of its picture in every lane.
#include "tests/player/CourseRunFixture.h"

#include "engine/course/Background.h"
#include "engine/course/TargetRenderer.h"
#include "platform/gl/Framebuffer.h"
#include "platform/gl/GL.h"
#include "platform/gl/Image.h"
#include "presentation/display/Display.h"
#include "tests/gl/harness/GLHarness.h"

using namespace player;
using namespace courserun;

namespace {

struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive
    bool found = false;
};

// The box of lit pixels (red above 100) inside a lane, away from its bars.
Box litBox(const platform::Image& image, const LaneArea& lane) {
    Box b;
    for (int y = 0; y < image.height; ++y)
        for (int x = lane.x1 + 10; x < lane.x2 - 10; ++x) {
            if (image.pixel(x, y)[0] <= 100) continue;
            if (!b.found) {
                b = Box{x, y, x + 1, y + 1, true};
            } else {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x + 1);
                b.y1 = std::max(b.y1, y + 1);
            }
        }
    return b;
}

// The display's frame as drawn. The software renderer can hand back an older
// picture when the frame is read at once under load, so it is waited for first.
bool readFrame(platform::Image& image) {
    platform::finishDrawing();
    return Display::current()->frameBuffer()->readImage(image);
}

CourseSpec oneTarget() {
    CourseSpec c;
    TargetSpec t;
    t.image = "IPSC.png";
    t.x = 660.0f;
    t.y = 380.0f;
    t.distance = 30.0f;
    c.stages[0].targets = {t};
    return c;
}

}  // namespace

TEST_F(CourseRun, TheDrawnTargetIsWhereItsShotsHitInEveryLaneCount) {
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE("lanes " + std::to_string(n));
        ASSERT_TRUE(load(writeCourse(oneTarget(), "Lanes" + std::to_string(n)), n));
        startShooting();
        frame();
        platform::Image image;
        ASSERT_TRUE(readFrame(image));
        gltest::keepForInspection(image, "course-run-lanes-" + std::to_string(n));
        for (int i = 0; i < n; ++i) {
            SCOPED_TRACE("lane " + std::to_string(i));
            const LaneArea& area = stage()->laneArea(i);
            auto t = target(i, 0);
            ASSERT_TRUE(t);
            const FloatRect expected = TargetRenderer::laneRect(t->drawnRect(), area);
            EXPECT_FLOAT_EQ(t->renderer()->screenRect().x1, expected.x1);
            const Box box = litBox(image, area);
            ASSERT_TRUE(box.found);
            EXPECT_NEAR(box.x0, expected.x1, 2.0f);
            EXPECT_NEAR(box.x1, expected.x2, 2.0f);
            EXPECT_NEAR(box.y0, expected.y1, 2.0f);
            EXPECT_NEAR(box.y1, expected.y2, 2.0f);
            // Shots at the seen picture: inside its left edge a hit, just left of it a miss.
            const float midY = box.y0 + (box.y1 - box.y0) * 0.6f;
            const size_t before = lane(i)->shots().size();
            shootAndFrame(box.x0 + 3.0f, midY);
            shootAndFrame(box.x0 - 4.0f, midY);
            shootAndFrame((box.x0 + box.x1) * 0.5f, (box.y0 + box.y1) * 0.5f);
            ASSERT_EQ(lane(i)->shots().size(), before + 3);
            EXPECT_EQ(lane(i)->shots()[before].targetIndex, 0);
            EXPECT_EQ(lane(i)->shots()[before + 1].targetIndex, -1);
            EXPECT_EQ(lane(i)->shots()[before + 2].targetIndex, 0);
            EXPECT_EQ(lane(i)->shots()[before + 2].score, 5) << "the centre of the body";
        }
    }
}

TEST_F(CourseRun, EveryLaneShowsTheCentreStripOfTheBackground) {
    CourseSpec c = oneTarget();
    c.background = "Background3.png";
    ASSERT_TRUE(load(c, 3));
    frame();
    auto background = stages()->background();
    ASSERT_TRUE(background && background->texture());
    EXPECT_EQ(background->texture()->width(), 1280);
    EXPECT_EQ(background->sourceArea().x1, 426);
    EXPECT_EQ(background->sourceArea().x2, 852);
    EXPECT_FLOAT_EQ(background->targetRect().x1, 2.0f * 1280.0f / 3.0f);
    EXPECT_FLOAT_EQ(background->targetRect().x2, 1280.0f);
    platform::Image frameImage, picture;
    ASSERT_TRUE(readFrame(frameImage));
    ASSERT_TRUE(platform::Image::load("Backgrounds/Background3.png", picture));
    // Column 40 of each lane is the picture's column 426 + 40, at full scale.
    for (int lane = 0; lane < 3; ++lane) {
        const int x = static_cast<int>(lane * 1280.0f / 3.0f) + 40;
        for (int y : {100, 300, 650}) {
            const uint8_t* a = frameImage.pixel(x, y);
            const uint8_t* b = picture.pixel(426 + 40, y);
            for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(a[ch], b[ch], 40) << "lane " << lane << " y " << y;
        }
    }
}

TEST_F(CourseRun, AStageWithoutItsOwnBackgroundGoesBackToTheFirstPicture) {
    CourseSpec c;
    c.stages[0].background = "Background2.png";
    c.stages[0].targets[0].hitsToDisable = 1;
    c.stages.push_back(c.stages[0]);
    c.stages[1].background = "";
    c.stages.push_back(c.stages[0]);
    c.stages[2].background = "Nowhere.png";
    ASSERT_TRUE(load(c));
    frame();
    EXPECT_EQ(stages()->background()->loadedName(), "Background2.png");
    for (int s = 0; s < 2; ++s) {
        startShooting();
        shootAndFrame(640.0f, 360.0f);
        frames(70);
        key(32);
        frame();
        EXPECT_EQ(stages()->background()->loadedName(), "Background2.png") << "stage " << s + 2;
    }
    EXPECT_EQ(course()->currentStageIndex(), 2);
}
