// What the author placed is what the shooter sees: a target dropped on the
// editor's scene, moved and aligned there, saved, and the course run by the
// player; the player's picture (GL) matches the editor's (the CPU compositor).
#include "tests/player/CourseRunFixture.h"

#include <QImage>

#include "coursefile/Course.h"
#include "editor/render/EditorHooks.h"
#include "coursefile/Stage.h"
#include "coursefile/StageManager.h"
#include "coursefile/Target.h"
#include "coursefile/TargetManager.h"
#include "editor/app/BindableData.h"
#include "editor/app/Editor.h"
#include "editor/app/MainWindow.h"
#include "editor/pages/StageEdit.h"
#include "editor/scene/DragDrop.h"
#include "editor/scene/SceneView.h"
#include "platform/gl/Framebuffer.h"
#include "platform/gl/GL.h"
#include "platform/gl/Image.h"
#include "platform/qtkit/Application.h"
#include "presentation/display/Display.h"
#include "tests/editor/EditorKit.h"
#include "tests/gl/harness/GLHarness.h"

using namespace courserun;

namespace {

// One kit application for the whole test program (the editor's pages need it).
[[maybe_unused]] ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new edtest::KitEnvironment("course_run_editor_test"));

class EditorPlacement : public CourseRun {
protected:
    // The editor places the target on the course before the player starts.
    void beforeEngine() override {
        CourseSpec spec;
        spec.name = "Placement";
        spec.background = "Background1.png";
        spec.stages[0].targets.clear();
        writeCourse(spec, "Placement");

        editor::MainWindow* window = edtest::startEditorWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(editor::openCourse("Test", "Placement", "Courses/Test/Placement.crs"));
        std::shared_ptr<editor::CourseEditor> course = editor::currentCourse();
        course->stageManager->currentStageIndex = 0;
        window->requestPage(editor::MainWindow::StageEditPage);
        window->renderFrame(0.0);
        editor::SceneView* scene = editor::sceneView();
        ASSERT_NE(scene, nullptr);

        // Dropped at (375, 225) of the 960 x 540 view, the scene point (500, 300),
        // dragged 30 right and 15 down there, two Ctrl steps left, then put
        // against the bottom edge.
        editor::SceneDropBehavior drop;
        editor::ImageData image(QString(), QStringLiteral("IPSC.png"), editor::ImageData::Target);
        drop.drop(&image, 375, 225, 960, 540);
        ASSERT_EQ(editor::currentTargetManager()->size(), 1u);
        scene->buttonDown(QPointF(375, 225));
        scene->mouseMoved(QPointF(405, 240), Qt::NoModifier);
        scene->buttonUp();
        editor::stageEditPage()->onPreviewKeyDown(scene, Qt::Key_Left, Qt::ControlModifier);
        editor::stageEditPage()->onPreviewKeyDown(scene, Qt::Key_Left, Qt::ControlModifier);
        window->moveSelectedToBottom();
        std::shared_ptr<editor::Target> t = editor::currentTargetManager()->targetAt(0);
        placed.X = t->X;
        placed.Y = t->Y;
        placed.bounds = t->bounds;
        // 375 x 4/3 = 500, + 40 dragged, - 10 by the keys.
        EXPECT_FLOAT_EQ(placed.X, 530);
        EXPECT_FLOAT_EQ(placed.Y, 720 - t->bounds.height / 2);

        // The picture the author saw, without the selection outline.
        course->clearSelection();
        window->renderFrame(0.0);
        shown = scene->picture().copy();
        ASSERT_TRUE(course->save());
        edtest::stopEditorWindow(window);
    }

    QImage shown;
    struct {
        float X = 0, Y = 0;
        editor::TargetBounds bounds;
    } placed;
};

}  // namespace

TEST_F(EditorPlacement, ThePlayerDrawsTheTargetWhereTheEditorShowedIt) {
    ASSERT_FALSE(shown.isNull());
    ASSERT_TRUE(load("Courses/Test/Placement.crs"));
    startShooting();
    frame();
    platform::Image frameImage;
    platform::finishDrawing();
    ASSERT_TRUE(player::Display::current()->frameBuffer()->readImage(frameImage));
    gltest::keepForInspection(frameImage, "editor-placement-player");
    ASSERT_EQ(frameImage.width, 1280);
    ASSERT_EQ(frameImage.height, 720);
    auto t = target(0, 0);
    ASSERT_TRUE(t);

    // Over the target's box and a margin round it, pixel by pixel.
    const editor::TargetBounds b = placed.bounds;
    ASSERT_GT(b.width, 20.0f);
    const int x0 = std::max(0, static_cast<int>(b.left) - 8), x1 = std::min(1280, static_cast<int>(b.left + b.width) + 8);
    const int y0 = std::max(0, static_cast<int>(b.top) - 8), y1 = std::min(720, static_cast<int>(b.top + b.height) + 8);
    int compared = 0, close = 0;
    double sum = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const QRgb editorPixel = shown.pixel(x, y);
            const uint8_t* playerPixel = frameImage.pixel(x, y);
            const int d = std::max({std::abs(qRed(editorPixel) - playerPixel[0]),
                                    std::abs(qGreen(editorPixel) - playerPixel[1]),
                                    std::abs(qBlue(editorPixel) - playerPixel[2])});
            sum += d;
            ++compared;
            if (d <= 48) ++close;
        }
    }
    ASSERT_GT(compared, 0);
    EXPECT_GE(close, compared * 95 / 100) << "mean difference " << sum / compared;
    EXPECT_LT(sum / compared, 12.0);
}
