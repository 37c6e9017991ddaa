// The stage edit page with its scene view: the compositor's picture, selection,
// dragging with the axis locks, keys, wheel, the context menu, the page's
// fields and commands.
#include "tests/editor/EditorFixture.h"

#include <functional>

#include <QDir>
#include <QImage>
#include <QTest>
#include <QWheelEvent>
#include <QQuickItem>
#include <QCoreApplication>

#include "coursefile/Background.h"
#include "coursefile/Course.h"
#include "editor/render/EditorHooks.h"
#include "coursefile/Stage.h"
#include "coursefile/StageManager.h"
#include "coursefile/Target.h"
#include "coursefile/TargetManager.h"
#include "editor/render/OffscreenRenderer.h"
#include "editor/app/Editor.h"
#include "editor/app/BindableData.h"
#include "editor/app/CourseDataObject.h"
#include "editor/pages/StageEdit.h"
#include "editor/scene/DragDrop.h"
#include "platform/qtkit/Command.h"
#include "editor/scene/SceneView.h"
#include "platform/qtkit/Elements.h"

using namespace edtest;
using editor::MainWindow;

namespace {

// The scene view is shown at 960 x 540: three quarters of the scene.
QPointF onView(float sceneX, float sceneY) { return QPointF(sceneX * 0.75, sceneY * 0.75); }

void saveScreenshot(const QImage& image, const char* name) {
#ifdef TESS_SCREENSHOT_DIR
    QDir().mkpath(QStringLiteral(TESS_SCREENSHOT_DIR));
    image.save(QStringLiteral(TESS_SCREENSHOT_DIR "/") + QLatin1String(name) + QStringLiteral(".png"));
#else
    (void)image;
    (void)name;
#endif
}

bool isOutlineRed(QRgb pixel) { return qRed(pixel) == 255 && qGreen(pixel) == 0 && qBlue(pixel) == 0; }

}  // namespace

class SceneTest : public EditorTest {
protected:
    void openStage(const char* course = "Basic Drill", int stage = 0) {
        ASSERT_TRUE(editor::openCourse("Samples", course, std::string("Courses/Samples/") + course + ".crs"));
        editor::currentCourse()->stageManager->currentStageIndex = stage;
        editor::courseModified = false;
        window->requestPage(MainWindow::StageEditPage);
        frame();
        ASSERT_NE(scene(), nullptr);
        ASSERT_NE(stageEdit(), nullptr);
        ASSERT_EQ(scene()->width(), 960);
    }
    void frame() { window->renderFrame(0.0); }
    editor::SceneView* scene() const { return editor::sceneView(); }
    editor::StageEdit* stageEdit() const { return editor::stageEditPage(); }
    QObject* field(const char* name) const { return stageEdit()->findElement(QLatin1String(name)); }
    std::string fieldText(const char* name) const { return kit::text(field(name)).toStdString(); }
    std::shared_ptr<editor::CourseEditor> course() const { return editor::currentCourse(); }
    std::shared_ptr<editor::Target> target(int index) const {
        return editor::currentTargetManager()->targetAt(index);
    }
    QRgb pixel(int x, int y) const { return scene()->picture().pixel(x, y); }
};

TEST_F(SceneTest, TheSceneShowsTheStageAndAClickSelectsTheTargetWithAnOutline) {
    openStage();
    const QImage& picture = scene()->picture();
    EXPECT_EQ(picture.size(), QSize(1280, 720));
    // The picture is the compositor's image, row for row.
    const QImage* staging = editor::offscreenRenderer()->stagingTexture();
    ASSERT_NE(staging, nullptr);
    EXPECT_EQ(picture, staging->convertToFormat(picture.format()));
    const editor::TargetBounds b = target(0)->bounds;
    ASSERT_GT(b.width, 10.0f);
    saveScreenshot(picture, "scene-placement");
    EXPECT_FALSE(isOutlineRed(pixel(static_cast<int>(b.left + 1), static_cast<int>(b.top + b.height / 2))));

    scene()->buttonDown(onView(420, 360));
    EXPECT_EQ(course()->selectedTargetIndex, 0);
    EXPECT_TRUE(target(0)->selected);
    EXPECT_FALSE(target(1)->selected);
    EXPECT_EQ(course()->dragAnchorX, 420);
    EXPECT_EQ(fieldText("PositionX"), "420.00");
    EXPECT_EQ(fieldText("Distance"), "7.00");
    EXPECT_EQ(kit::selectedIndex(field("Units")), 2);
    EXPECT_TRUE(editor::sceneDirty);
    frame();
    EXPECT_FALSE(editor::sceneDirty);
    saveScreenshot(scene()->picture(), "scene-selection");
    // The outline runs along the target's left edge.
    EXPECT_TRUE(isOutlineRed(pixel(static_cast<int>(b.left), static_cast<int>(b.top + b.height / 2))));
    // Selecting rewrites nothing: the shown, rounded values stay out of the target.
    EXPECT_FALSE(editor::courseModified);

    // An empty part of the scene clears the selection and the fields.
    scene()->buttonDown(onView(20, 20));
    EXPECT_EQ(course()->selectedTargetIndex, -1);
    EXPECT_FALSE(target(0)->selected);
    EXPECT_EQ(fieldText("PositionX"), "");
    EXPECT_EQ(fieldText("Distance"), "");
    EXPECT_EQ(kit::selectedIndex(field("Units")), 1);
    frame();
    EXPECT_FALSE(isOutlineRed(pixel(static_cast<int>(b.left), static_cast<int>(b.top + b.height / 2))));
}

TEST_F(SceneTest, SelectingNeverRoundsThePositionOrDistance) {
    openStage();
    target(0)->X = 420.126f;
    target(0)->setDistance(7.004f);
    target(0)->updateBounds();
    editor::courseModified = false;
    scene()->buttonDown(onView(420, 360));
    ASSERT_EQ(course()->selectedTargetIndex, 0);
    EXPECT_EQ(fieldText("PositionX"), "420.13");
    EXPECT_FLOAT_EQ(target(0)->X, 420.126f);
    EXPECT_FLOAT_EQ(target(0)->Distance, 7.004f);
    EXPECT_FALSE(editor::courseModified);
}

TEST_F(SceneTest, DraggingFollowsTheMouseWithTheAxisLocks) {
    openStage();
    struct Case {
        Qt::KeyboardModifiers modifiers;
        float dx, dy;
    };
    const Case cases[] = {
        {Qt::NoModifier, 40, 20},
        {Qt::ControlModifier, 0, 20},
        {Qt::AltModifier, 40, 0},
        {Qt::ControlModifier | Qt::AltModifier, 0, 20},
    };
    for (const Case& c : cases) {
        target(0)->moveTo(420, 360);
        scene()->buttonDown(onView(420, 360));
        ASSERT_EQ(course()->selectedTargetIndex, 0);
        editor::courseModified = false;
        scene()->mouseMoved(onView(440, 370), c.modifiers);
        scene()->mouseMoved(onView(460, 380), c.modifiers);
        scene()->buttonUp();
        EXPECT_FLOAT_EQ(target(0)->X, 420 + c.dx) << int(c.modifiers);
        EXPECT_FLOAT_EQ(target(0)->Y, 360 + c.dy) << int(c.modifiers);
        EXPECT_TRUE(editor::courseModified);
        EXPECT_EQ(course()->dragAnchorX, editor::CourseEditor::kNoDragPoint);
        EXPECT_EQ(course()->selectedTargetIndex, 0);  // the release keeps the selection
        EXPECT_EQ(fieldText("PositionX"), QString::asprintf("%0.2f", 420 + c.dx).toStdString());
    }
    // Without a preceding successful click nothing moves.
    scene()->mouseMoved(onView(600, 500), Qt::NoModifier);
    scene()->mouseMoved(onView(600, 500), Qt::ControlModifier);
    EXPECT_FLOAT_EQ(target(0)->X, 420 + cases[3].dx);
}

TEST_F(SceneTest, PointsMapToTheSceneByTheElementsSize) {
    int x = -1, y = -1;
    ASSERT_TRUE(editor::scenePointOf(QPointF(100.9, 50.2), 640, 360, x, y));
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 100);
    // Drops scale the point before truncating it.
    ASSERT_TRUE(editor::scenePointOf(QPointF(320.7, 90.9), 640, 360, x, y, false));
    EXPECT_EQ(x, 641);
    EXPECT_EQ(y, 181);
    ASSERT_TRUE(editor::scenePointOf(QPointF(320, 240), 640, 480, x, y, false));
    EXPECT_EQ(x, 640);
    EXPECT_EQ(y, 360);
    // A scene element of size zero takes no input.
    x = y = 7;
    EXPECT_FALSE(editor::scenePointOf(QPointF(10, 10), 0, 360, x, y));
    EXPECT_FALSE(editor::scenePointOf(QPointF(10, 10), 640, 0, x, y));
    EXPECT_FALSE(editor::scenePointOf(QPointF(1e300, 10), 640, 360, x, y) && x < 0);
    EXPECT_EQ(editor::modifierStep(Qt::NoModifier), 1);
    EXPECT_EQ(editor::modifierStep(Qt::AltModifier), 10);
    EXPECT_EQ(editor::modifierStep(Qt::ControlModifier), 5);
    EXPECT_EQ(editor::modifierStep(Qt::ControlModifier | Qt::AltModifier), 20);
    EXPECT_EQ(editor::modifierStep(Qt::ShiftModifier), 1);
}

TEST_F(SceneTest, WheelAndKeysChangeDistanceAndPositionOfTheSelectedTarget) {
    openStage();
    // Nothing selected: the wheel and the keys do nothing.
    scene()->wheelTurned(120, Qt::ControlModifier);
    EXPECT_FALSE(stageEdit()->onPreviewKeyDown(scene(), Qt::Key_Left, Qt::NoModifier));
    EXPECT_FLOAT_EQ(target(0)->Distance, 7.0f);

    scene()->buttonDown(onView(420, 360));
    scene()->buttonUp();
    scene()->wheelTurned(120, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(target(0)->Distance, 12.0f);
    EXPECT_EQ(fieldText("Distance"), "12.00");
    scene()->wheelTurned(-240, Qt::NoModifier);
    EXPECT_FLOAT_EQ(target(0)->Distance, 10.0f);

    struct Key {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool taken;
        float x, y, distance;
    };
    const Key keys[] = {
        {Qt::Key_PageDown, Qt::ControlModifier | Qt::AltModifier, true, 420, 360, -10},
        {Qt::Key_PageUp, Qt::AltModifier, true, 420, 360, 0},
        {Qt::Key_Left, Qt::NoModifier, true, 419, 360, 0},
        {Qt::Key_Right, Qt::ControlModifier, true, 424, 360, 0},
        {Qt::Key_Up, Qt::AltModifier, true, 424, 350, 0},
        {Qt::Key_Down, Qt::ControlModifier | Qt::AltModifier, true, 424, 370, 0},
        {Qt::Key_A, Qt::NoModifier, false, 424, 370, 0},
    };
    for (const Key& k : keys) {
        EXPECT_EQ(stageEdit()->onPreviewKeyDown(scene(), k.key, k.modifiers), k.taken) << k.key;
        EXPECT_FLOAT_EQ(target(0)->X, k.x) << k.key;
        EXPECT_FLOAT_EQ(target(0)->Y, k.y) << k.key;
        EXPECT_FLOAT_EQ(target(0)->Distance, k.distance) << k.key;
    }
    // Keys whose source is not the scene view are left to their element.
    EXPECT_FALSE(stageEdit()->onPreviewKeyDown(field("PositionX"), Qt::Key_Left, Qt::NoModifier));
    EXPECT_FLOAT_EQ(target(0)->X, 424);

    // Delete asks and leaves the key unhandled; no keeps the target.
    EXPECT_FALSE(stageEdit()->onPreviewKeyDown(scene(), Qt::Key_Delete, Qt::NoModifier));
    EXPECT_EQ(kit::text(windowElement("ConfirmationMessage")).toStdString(),
              "Are you sure you want to delete the target?");
    answer(false);
    EXPECT_EQ(editor::currentTargetManager()->size(), 2u);
    stageEdit()->deleteSelectedTarget();
    answer(true);
    EXPECT_EQ(infoMessage(), "The target was deleted.");
    click("InfoButton");
    EXPECT_EQ(editor::currentTargetManager()->size(), 1u);
    EXPECT_EQ(course()->selectedTargetIndex, -1);
    EXPECT_FLOAT_EQ(target(0)->X, 860);
}

TEST_F(SceneTest, TheContextMenuShowsTheTargetItemsOnlyOverATargetAndBlocksInput) {
    openStage();
    const char* const items[] = {"CenterHorizontallyMenu", "CenterVerticallyMenu", "MoveToLeftMenu",
                                 "MoveToRightMenu",        "MoveToTopMenu",        "MoveToBottomMenu",
                                 "SeparatorMenu",          "EditTargetMenu",       "DuplicateTargetMenu",
                                 "DeleteTargetMenu"};
    scene()->buttonDown(onView(860, 360));
    scene()->buttonUp();
    ASSERT_EQ(course()->selectedTargetIndex, 1);
    frame();

    // Over empty scene: every target item collapsed, the selection kept, and
    // no menu at all rather than an empty one.
    scene()->openContextMenu(QPointF(10, 10));
    QObject* menu = field("SceneMenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->property("opened").toBool() || menu->property("visible").toBool());
    for (const char* item : items) {
        ASSERT_NE(field(item), nullptr) << item;
        EXPECT_FALSE(field(item)->property("visible").toBool()) << item;
    }
    EXPECT_EQ(course()->selectedTargetIndex, 1);
    EXPECT_FALSE(scene()->contextMenuOpen());
    EXPECT_FALSE(editor::sceneDirty);

    // Over a target: it is selected, without a redraw.
    scene()->openContextMenu(onView(420, 360));
    EXPECT_TRUE(menu->property("opened").toBool() || menu->property("visible").toBool());
    EXPECT_TRUE(scene()->contextMenuOpen());
    EXPECT_EQ(course()->selectedTargetIndex, 0);
    EXPECT_TRUE(target(0)->selected);
    EXPECT_FALSE(target(1)->selected);
    EXPECT_FALSE(editor::sceneDirty);
    for (const char* item : items) EXPECT_TRUE(field(item)->property("visible").toBool()) << item;
    // While it is open, clicks, moves and the wheel do nothing.
    scene()->buttonDown(onView(860, 360));
    scene()->mouseMoved(onView(500, 400), Qt::NoModifier);
    scene()->wheelTurned(120, Qt::NoModifier);
    EXPECT_EQ(course()->selectedTargetIndex, 0);
    EXPECT_FLOAT_EQ(target(0)->X, 420);
    EXPECT_FLOAT_EQ(target(0)->Distance, 7);
    EXPECT_FALSE(editor::sceneDirty);

    // The menu's items align the selected target.
    struct Align {
        const char* item;
        float x, y;
    };
    const editor::TargetBounds b = target(0)->bounds;
    const Align aligns[] = {
        {"CenterHorizontallyMenu", 640, 360},
        {"MoveToTopMenu", 640, b.height / 2},
        {"MoveToRightMenu", 1280 - b.width / 2, b.height / 2},
        {"MoveToBottomMenu", 1280 - b.width / 2, 720 - b.height / 2},
        {"MoveToLeftMenu", b.width / 2, 720 - b.height / 2},
        {"CenterVerticallyMenu", b.width / 2, 360},
    };
    for (const Align& a : aligns) {
        ASSERT_TRUE(kit::click(field(a.item))) << a.item;
        EXPECT_FLOAT_EQ(target(0)->X, a.x) << a.item;
        EXPECT_FLOAT_EQ(target(0)->Y, a.y) << a.item;
        EXPECT_TRUE(editor::sceneDirty);
    }
    QMetaObject::invokeMethod(menu, "close");
    for (int i = 0; i < 100 && scene()->contextMenuOpen(); ++i) QTest::qWait(10);
    EXPECT_FALSE(scene()->contextMenuOpen());
    frame();
    saveScreenshot(scene()->picture(), "scene-aligned-left");
    // The target now touches the left edge: the outline is in column 0, and the
    // place it left is the background again.
    EXPECT_TRUE(isOutlineRed(pixel(0, 360)));
    EXPECT_FALSE(isOutlineRed(pixel(static_cast<int>(b.left), 360)));
}

TEST_F(SceneTest, MovedAndDeletedTargetsLeaveNoTrailsOnAStageWithoutBackground) {
    openStage();
    course()->stageManager->background.reset();
    scene()->buttonDown(onView(420, 360));
    scene()->buttonUp();
    frame();
    const int oldX = 420, oldY = 360;
    EXPECT_NE(pixel(oldX, oldY), qRgb(0, 0, 0));
    stageEdit()->onPreviewKeyDown(scene(), Qt::Key_Up, Qt::ControlModifier | Qt::AltModifier);
    for (int i = 0; i < 10; ++i) stageEdit()->onPreviewKeyDown(scene(), Qt::Key_Up, Qt::ControlModifier | Qt::AltModifier);
    frame();
    // 220 pixels up: the old centre is cleared.
    EXPECT_EQ(pixel(oldX, oldY), qRgb(0, 0, 0));
}

// A frame paints again only where the stage changed; the picture must be the
// one drawing everything afresh gives, pixel for pixel.
TEST_F(SceneTest, TheSceneRedrawnWhereItChangedMatchesAFullRedraw) {
    openStage();
    std::shared_ptr<editor::Stage> stage = course()->stageManager->getCurrentStage();
    // Overlapping neighbours around the first target, so that repainting one
    // also repaints parts of the others.
    stage->addTarget("Left", 380, 340, "IPSC.png");
    stage->addTarget("Right", 470, 380, "Bullseye.png");
    frame();
    const std::string backgroundName = course()->stageManager->background->imageName();
    // The target drawn at a place in the stage's order (0 the first, under all).
    const auto drawnAt = [&](size_t place) { return stage->targets->drawOrder.at(place).index; };
    const auto topmost = [&] { return drawnAt(stage->targets->drawOrder.size() - 1); };
    // A drag of several moves, one frame each; the last frame is the case's.
    const auto dragFrames = [&](int index, float step) {
        for (int i = 0; i < 3; ++i) {
            if (i > 0) frame();
            course()->stageManager->moveTargetBy(step, 3.0f - 2.0f * i, index);
        }
    };
    // The topmost dragged, a change framed on its own, then wide moves that
    // uncover where the dragged one lay before the change.
    const auto dragAroundAChange = [&](const std::function<void(int dragged)>& change) {
        const int dragged = topmost();
        dragFrames(dragged, 7.0f);
        frame();
        change(dragged);
        frame();
        dragFrames(dragged, -40.0f);
    };
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"drag",
         [&] {
             scene()->buttonDown(onView(420, 360));
             scene()->mouseMoved(onView(440, 372), Qt::NoModifier);
             scene()->mouseMoved(onView(471, 389), Qt::NoModifier);
             scene()->buttonUp();
         }},
        {"select another", [&] { scene()->buttonDown(onView(380, 340)); }},
        {"select none", [&] { scene()->buttonDown(onView(20, 20)); }},
        {"distance",
         [&] {
             scene()->buttonDown(onView(470, 380));
             scene()->wheelTurned(120, Qt::ControlModifier);
         }},
        {"drag off the edge",
         [&] {
             scene()->buttonDown(onView(470, 380));
             scene()->mouseMoved(onView(1270, 700), Qt::NoModifier);
         }},
        {"add", [&] { stage->addTarget("Added", 600, 300, "B27.png"); }},
        {"no background",
         [&] {
             course()->stageManager->background.reset();
             editor::markSceneDirty();
         }},
        {"drag without background",
         [&] {
             scene()->buttonDown(onView(380, 340));
             scene()->mouseMoved(onView(300, 320), Qt::NoModifier);
         }},
        // While one target is dragged, what lies under it comes from a picture
        // kept between frames: whatever changes under it must show.
        {"background again", [&] { course()->stageManager->setBackgroundImage(backgroundName); }},
        {"gather",
         [&] {
             for (int i = 0; i < static_cast<int>(stage->targets->size()); ++i) target(i)->moveTo(440 + 30 * i, 350);
             editor::markSceneDirty();
         }},
        {"drag the topmost", [&] { dragFrames(topmost(), 7.0f); }},
        {"drag the one under the topmost",
         [&] { dragFrames(drawnAt(stage->targets->drawOrder.size() - 2), 7.0f); }},
        {"drag after one under it moved",
         [&] {
             dragAroundAChange([&](int dragged) {
                 target(drawnAt(0))->moveTo(target(dragged)->X, target(dragged)->Y);
                 editor::markSceneDirty();
             });
         }},
        {"drag after one under it got the outline",
         [&] {
             dragAroundAChange([&](int) {
                 target(drawnAt(1))->selected = true;
                 editor::markSceneDirty();
             });
             target(drawnAt(1))->selected = false;
         }},
        {"drag after the order changed",
         [&] {
             dragAroundAChange([&](int dragged) {
                 // The first one drawn comes nearest, over the others.
                 const int first = drawnAt(0);
                 stage->changeTargetDistanceBy(target(dragged)->Distance - target(first)->Distance - 1.0f, first);
             });
         }},
        {"drag after a frame painted whole",
         [&] {
             dragAroundAChange([&](int dragged) {
                 // A new target changes the number drawn: that frame is painted
                 // whole. It comes nearest, so the dragged one keeps its place.
                 target(drawnAt(0))->moveTo(target(dragged)->X, target(dragged)->Y);
                 stage->addTarget("Later", 1100, 200, "IPSC.png");
                 const int later = static_cast<int>(stage->targets->size()) - 1;
                 stage->changeTargetDistanceBy(target(dragged)->Distance - target(later)->Distance - 1.0f, later);
                 ASSERT_EQ(topmost(), later);
             });
         }},
    };
    for (const Case& c : cases) {
        const QImage before = scene()->picture().copy();
        c.change();
        frame();
        const QImage shown = scene()->picture().copy();
        EXPECT_NE(shown, before) << c.name;
        editor::offscreenRenderer()->forgetComposedScene();
        editor::markSceneDirty();
        frame();
        EXPECT_EQ(shown, scene()->picture()) << c.name;
    }
}

// A crowded stage of the sample pictures, most targets partly under others
// and some over the edges, one selected: the frame leaves out what opaque
// pictures cover and must show what painting every target everywhere shows.
TEST_F(SceneTest, ACrowdedSceneShowsWhatPaintingEveryTargetGives) {
    openStage();
    std::shared_ptr<editor::Stage> stage = course()->stageManager->getCurrentStage();
    const char* const images[] = {"Bullseye.png", "IPSC.png", "B27.png"};
    for (int i = 0; i < 60; ++i)
        stage->addTarget("Crowd", -20 + (i % 12) * 115 + (i / 24) * 40, 40 + (i / 12) * 150 + (i / 24) * 35, images[i % 3]);
    stage->targets->select(17);
    editor::markSceneDirty();
    frame();
    const QImage shown = scene()->picture().copy();
    editor::offscreenRenderer()->setSkippingCovered(false);
    editor::offscreenRenderer()->forgetComposedScene();
    editor::markSceneDirty();
    frame();
    editor::offscreenRenderer()->setSkippingCovered(true);
    EXPECT_TRUE(shown == scene()->picture());
}

TEST_F(SceneTest, PositionDistanceAndUnitFieldsWriteTheSelectedTarget) {
    openStage();
    scene()->buttonDown(onView(420, 360));
    scene()->buttonUp();
    editor::courseModified = false;

    kit::setText(field("PositionX"), "5");
    EXPECT_FLOAT_EQ(target(0)->X, 5);
    EXPECT_EQ(fieldText("PositionX"), "5.00");
    EXPECT_TRUE(editor::courseModified);
    kit::setText(field("PositionY"), "5");
    EXPECT_FLOAT_EQ(target(0)->Y, 5);
    EXPECT_EQ(fieldText("PositionY"), "5");

    testsupport::resetLog();
    kit::setText(field("PositionX"), "abc");
    EXPECT_FLOAT_EQ(target(0)->X, 0);
    EXPECT_TRUE(testsupport::logContains("convertStringToFloat: Error"));

    kit::setText(field("Distance"), "");
    EXPECT_FLOAT_EQ(target(0)->Distance, 7);
    kit::setText(field("Distance"), "9");
    EXPECT_FLOAT_EQ(target(0)->Distance, 9);

    // Yards to metres: the number stays, the displayed size follows the unit.
    const float width = target(0)->bounds.width;
    kit::setSelectedIndex(field("Units"), 4);
    EXPECT_EQ(target(0)->Units, 4);
    EXPECT_FLOAT_EQ(target(0)->Distance, 9);
    EXPECT_NE(target(0)->bounds.width, width);
}

TEST_F(SceneTest, BackStoresParTimeAndRoundLimitAndClosesTheStage) {
    openStage();
    EXPECT_EQ(fieldText("ParTime"), "30");
    EXPECT_EQ(fieldText("RoundLimit"), "6");
    EXPECT_EQ(fieldText("PositionX"), "");  // no target selected on opening
    EXPECT_FALSE(editor::courseModified);
    kit::setText(field("ParTime"), "30.5");
    kit::setText(field("RoundLimit"), "");
    EXPECT_TRUE(editor::courseModified);
    std::shared_ptr<editor::Stage> stage = course()->stageManager->getCurrentStage();
    ASSERT_TRUE(kit::click(field("BackButton")));
    EXPECT_EQ(stage->ParTime, 30);
    EXPECT_EQ(stage->RoundLimit, 0);
    EXPECT_EQ(course()->stageManager->currentStageIndex, -1);
    EXPECT_EQ(window->requestedPage(), MainWindow::StageSelectionPage);
}

TEST_F(SceneTest, DuplicateProposesTheNameWithCopyAndKeepsTheSelection) {
    openStage();
    scene()->buttonDown(onView(420, 360));
    scene()->buttonUp();
    target(0)->Name = "Left";
    ASSERT_TRUE(kit::click(field("DuplicateButton")));
    EXPECT_EQ(kit::text(windowElement("InputText")).toStdString(), "Left Copy");
    enter("Left Twin");
    EXPECT_EQ(infoMessage(), "The target was duplicated.");
    ASSERT_EQ(editor::currentTargetManager()->size(), 3u);
    EXPECT_EQ(target(2)->Name, "Left Twin");
    EXPECT_FLOAT_EQ(target(2)->X, 420);
    EXPECT_EQ(course()->selectedTargetIndex, 0);
    // The edit button leads to the target page.
    click("InfoButton");
    ASSERT_TRUE(kit::click(field("EditTargetButton")));
    EXPECT_EQ(window->requestedPage(), MainWindow::TargetEditPage);
}

// The whole placement by the author's own input on the shown window: a target
// dragged from the image list onto the scene, selected, moved with the mouse,
// the keys and the wheel, aligned through the context menu, its timing,
// motion, sounds and score token set on the target page, then saved.
class SceneInputTest : public SceneTest {
protected:
    QPoint windowPoint(QQuickItem* item, QPointF local) const { return item->mapToScene(local).toPoint(); }
    QPoint scenePoint(float sx, float sy) const { return windowPoint(scene(), onView(sx, sy)); }
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mousePress(window, Qt::LeftButton, modifiers, from);
        for (int i = 1; i <= 4; ++i)
            QTest::mouseEvent(QTest::MouseMove, window, Qt::NoButton, modifiers, from + (to - from) * i / 4);
        QTest::mouseRelease(window, Qt::LeftButton, modifiers, to);
    }
    void wheel(QPoint at, int delta, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(QPointF(at), QPointF(window->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window, &event);
    }
    QQuickItem* targetEntry(int index) const {
        auto* list = qobject_cast<QQuickItem*>(field("TargetImages"));
        QQuickItem* entry = nullptr;
        if (list) QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, index));
        return entry;
    }
    QObject* targetPage(const char* name) const { return page("TargetEdit")->findElement(QLatin1String(name)); }
};

// The image lists under the scene: the wheel over a list brings each of its
// entries into view, and while any lies out of view the list's bar is shown
// right under the thumbnails.
TEST_F(SceneInputTest, TheWheelBringsEveryImageIntoViewAndTheBarSitsUnderTheThumbnails) {
    openStage();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    frame();
    QTest::qWait(50);  // one frame lays the page out
    for (const char* name : {"TargetImages", "ObjectImages", "BackgroundImages"}) {
        SCOPED_TRACE(name);
        auto* list = qobject_cast<QQuickItem*>(field(name));
        ASSERT_NE(list, nullptr);
        const int count = kit::itemCount(list);
        ASSERT_GE(count, 2);
        const auto entry = [&](int index) {
            QQuickItem* item = nullptr;
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, index));
            return item;
        };
        const auto inView = [&](int index) {
            QQuickItem* item = entry(index);
            if (!item) return false;
            const QRectF shown = item->mapRectToItem(list, QRectF(0, 0, item->width(), item->height()));
            return shown.left() >= -0.5 && shown.right() <= list->width() + 0.5;
        };
        QQuickItem* bar = nullptr;
        for (QQuickItem* child : list->findChildren<QQuickItem*>()) {
            if (child->inherits("QQuickScrollBar")) bar = child;
        }
        ASSERT_NE(bar, nullptr);
        if (list->property("contentWidth").toReal() > list->width()) {
            auto* handle = bar->property("contentItem").value<QQuickItem*>();
            ASSERT_NE(handle, nullptr);
            EXPECT_GT(handle->opacity(), 0.0) << "shown without the pointer over it";
            const qreal barTop = bar->mapToItem(list, QPointF(0, 0)).y();
            const qreal thumbnailsBottom = entry(0)->height();
            EXPECT_GE(barTop, thumbnailsBottom - 0.5);
            EXPECT_LE(barTop, thumbnailsBottom + 8);
        }
        const QPoint over = windowPoint(list, QPointF(list->width() / 2, 36));
        for (int notch = 0; notch < count && !inView(count - 1); ++notch) wheel(over, -120, Qt::NoModifier);
        EXPECT_TRUE(inView(count - 1)) << "the last entry";
        for (int notch = 0; notch < count && !inView(0); ++notch) wheel(over, 120, Qt::NoModifier);
        EXPECT_TRUE(inView(0)) << "the first entry";
    }
}

// The position and distance boxes typed key by key: what the author types
// stays in the box until editing ends, and then reaches the target it was
// typed for, in the form the page shows.
TEST_F(SceneInputTest, NumbersTypedKeyByKeyStayAsTypedAndReachTheTargetWhenEditingEnds) {
    openStage();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    frame();
    enum class End { Enter, Tab, ClickOtherTarget, ClickEmptyScene, DropImage };
    struct Row {
        const char* box;
        const char* typed;
        End end;
        float editor::Target::*value;
        float expected;
        const char* shown;  // the box afterwards
    };
    const Row rows[] = {
        {"PositionX", "500", End::Enter, &editor::Target::X, 500, "500.00"},
        {"PositionY", "300", End::Tab, &editor::Target::Y, 300, "300"},
        {"Distance", "12.5", End::ClickOtherTarget, &editor::Target::Distance, 12.5f, "7.00"},
        {"PositionY", "200", End::DropImage, &editor::Target::Y, 200, "600.00"},  // the dropped one's
        {"PositionX", "-40", End::ClickEmptyScene, &editor::Target::X, -40, ""},
    };
    std::shared_ptr<editor::Target> edited = target(0);
    std::shared_ptr<editor::Target> other = target(1);
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.box) + " " + row.typed);
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, scenePoint(edited->X, edited->Y));
        ASSERT_EQ(course()->selectedTargetIndex, 0);
        editor::courseModified = false;
        const float before = (*edited).*row.value;
        auto* box = qobject_cast<QQuickItem*>(field(row.box));
        ASSERT_NE(box, nullptr);
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, windowPoint(box, QPointF(box->width() / 2, box->height() / 2)));
        ASSERT_TRUE(box->hasActiveFocus());
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        std::string sofar;
        for (const char* key = row.typed; *key; ++key) {
            QTest::keyClick(window, *key);
            sofar += *key;
            EXPECT_EQ(fieldText(row.box), sofar);
            EXPECT_FLOAT_EQ((*edited).*row.value, before);
            EXPECT_FALSE(editor::courseModified);
        }
        switch (row.end) {
        case End::Enter: QTest::keyClick(window, Qt::Key_Return); break;
        case End::Tab: QTest::keyClick(window, Qt::Key_Tab); break;
        case End::ClickOtherTarget:
            QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, scenePoint(other->X, other->Y));
            EXPECT_EQ(course()->selectedTargetIndex, 1);
            EXPECT_FLOAT_EQ(other->Distance, 7);
            break;
        case End::ClickEmptyScene:
            QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, scenePoint(20, 20));
            EXPECT_EQ(course()->selectedTargetIndex, -1);
            break;
        case End::DropImage:
            ASSERT_NE(targetEntry(0), nullptr);
            drag(windowPoint(targetEntry(0), QPointF(36, 36)), scenePoint(1000, 600));
            EXPECT_EQ(course()->selectedTargetIndex, 2);
            break;
        }
        EXPECT_FLOAT_EQ((*edited).*row.value, row.expected);
        EXPECT_EQ(fieldText(row.box), row.shown);
    }
    // Saved, the course file holds the typed values.
    ASSERT_TRUE(course()->save());
    const std::string saved = testsupport::readText(work("Courses/Samples/Basic Drill.crs"));
    EXPECT_NE(saved.find("<X>-40.000000</X>"), std::string::npos);
    EXPECT_NE(saved.find("<Y>200.000000</Y>"), std::string::npos);
    EXPECT_NE(saved.find("<Distance>12.500000</Distance>"), std::string::npos);
}

TEST_F(SceneInputTest, ATargetIsDroppedMovedAlignedEditedAndSaved) {
    openStage();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    frame();
    const int before = static_cast<int>(editor::currentTargetManager()->size());
    editor::ImageData* image = editor::viewModel()->targetImages()->item(0);
    ASSERT_NE(image, nullptr);
    QQuickItem* entry = targetEntry(0);
    ASSERT_NE(entry, nullptr);

    // Drag and drop: the new target is centred on the drop point and selected.
    drag(windowPoint(entry, QPointF(36, 36)), scenePoint(600, 300));
    ASSERT_EQ(static_cast<int>(editor::currentTargetManager()->size()), before + 1);
    std::shared_ptr<editor::Target> placed = target(before);
    EXPECT_EQ(placed->Image, image->name().toStdString());
    EXPECT_FLOAT_EQ(placed->X, 600);
    EXPECT_FLOAT_EQ(placed->Y, 300);
    EXPECT_EQ(course()->selectedTargetIndex, before);
    EXPECT_EQ(placed->Name, editor::translate("NewTargetTitle"));
    EXPECT_EQ(editor::viewModel()->draggedItem(), nullptr);  // the drag has ended
    EXPECT_TRUE(editor::courseModified);
    frame();
    saveScreenshot(scene()->picture(), "scene-dropped");

    // Select and move with the mouse: 40 right and 20 down on the scene.
    drag(scenePoint(600, 300), scenePoint(640, 320));
    EXPECT_EQ(course()->selectedTargetIndex, before);
    EXPECT_FLOAT_EQ(placed->X, 640);
    EXPECT_FLOAT_EQ(placed->Y, 320);
    EXPECT_EQ(fieldText("PositionX"), "640.00");
    // With Alt held the target moves only across (when the window system
    // passes Alt drags to the window at all).
    drag(scenePoint(640, 320), scenePoint(680, 360), Qt::AltModifier);
    EXPECT_FLOAT_EQ(placed->X, 680);
    EXPECT_FLOAT_EQ(placed->Y, 320);

    // Keys reach the scene once a click on the target gave it the focus.
    EXPECT_TRUE(scene()->hasActiveFocus());
    QTest::keyClick(window, Qt::Key_Left, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_Down);
    EXPECT_FLOAT_EQ(placed->X, 675);
    EXPECT_FLOAT_EQ(placed->Y, 321);
    const float distance = placed->Distance;
    QTest::keyClick(window, Qt::Key_PageUp, Qt::AltModifier);
    EXPECT_FLOAT_EQ(placed->Distance, distance + 10);
    wheel(scenePoint(675, 321), -120, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(placed->Distance, distance + 5);
    const float width = placed->bounds.width;
    // The buttons take the modifiers held now: none, once a plain key was pressed.
    QTest::keyClick(window, Qt::Key_A);
    ASSERT_TRUE(kit::click(field("UpButton")));
    EXPECT_FLOAT_EQ(placed->Distance, distance + 6);
    EXPECT_LT(placed->bounds.width, width);  // farther is smaller

    // The context menu over the target, and its item, clicked.
    QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, scenePoint(675, 321));
    EXPECT_TRUE(scene()->contextMenuOpen());
    auto* item = qobject_cast<QQuickItem*>(field("CenterHorizontallyMenu"));
    ASSERT_NE(item, nullptr);
    for (int i = 0; i < 50 && !item->isVisible(); ++i) QTest::qWait(10);
    ASSERT_TRUE(item->isVisible());
    QTest::qWait(50);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, windowPoint(item, QPointF(item->width() / 2, item->height() / 2)));
    EXPECT_FLOAT_EQ(placed->X, 640);
    EXPECT_FLOAT_EQ(placed->Y, 321);
    for (int i = 0; i < 100 && scene()->contextMenuOpen(); ++i) QTest::qWait(10);
    EXPECT_FALSE(scene()->contextMenuOpen());
    frame();
    saveScreenshot(scene()->picture(), "scene-centred");

    // The target page: fields of a new target, then changed and stored by Back.
    course()->RangeCard = "ArmyRangeCard";
    editor::viewModel()->loadScoreTokens(1);  // the first card (0 is none)
    ASSERT_GT(editor::viewModel()->scoreTokens()->count(), 2) << testsupport::logPage();
    ASSERT_TRUE(kit::click(field("EditTargetButton")));
    frame();
    ASSERT_EQ(window->currentPage(), MainWindow::TargetEditPage);
    EXPECT_EQ(kit::text(targetPage("FaceTime")).toStdString(), "5.000000");
    EXPECT_EQ(kit::text(targetPage("ShowDelay")).toStdString(), "0.000000");
    EXPECT_EQ(kit::text(targetPage("RequiredHits")).toStdString(), "0");
    EXPECT_EQ(kit::selectedIndex(targetPage("FaceSound")), 0);
    EXPECT_EQ(kit::selectedIndex(targetPage("ScoreTokens")), 0);
    EXPECT_TRUE(kit::isEnabled(targetPage("ScoreTokens")));
    kit::setSelectedIndex(targetPage("TargetAction"), 2);
    kit::setChecked(targetPage("RepeatAction"), true);
    kit::setText(targetPage("RepeatDelay"), "1.5");
    kit::setSelectedIndex(targetPage("FaceSound"), 1);
    kit::setSelectedIndex(targetPage("HitSound"), 1);
    kit::setText(targetPage("ShowDelay"), "2");
    kit::setText(targetPage("FaceTime"), "");  // kept
    kit::setText(targetPage("RequiredHits"), "3");
    kit::setSelectedIndex(targetPage("ScoreTokens"), 2);
    const std::string token = editor::viewModel()->scoreTokens()->item(2)->getName().toStdString();
    const std::string sound = editor::viewModel()->faceSounds()->item(1)->getName().toStdString();
    ASSERT_TRUE(kit::click(targetPage("BackButton")));
    frame();
    EXPECT_EQ(window->currentPage(), MainWindow::StageEditPage);
    EXPECT_EQ(placed->TargetAction, 2);
    EXPECT_TRUE(placed->RepeatAction);
    EXPECT_FLOAT_EQ(placed->RepeatActionDelay, 1.5f);
    EXPECT_EQ(placed->FaceSound, sound);
    EXPECT_EQ(placed->Sound, sound);
    EXPECT_FLOAT_EQ(placed->InitialDelay, 2.0f);
    EXPECT_FLOAT_EQ(placed->ShowTime, 5.0f);
    EXPECT_EQ(placed->HitsToDisable, 3);
    EXPECT_EQ(placed->ScoreToken, token);

    // Saved, the course file holds the target as placed.
    ASSERT_TRUE(course()->save());
    const std::string saved = testsupport::readText(work("Courses/Samples/Basic Drill.crs"));
    EXPECT_NE(saved.find("<X>640.000000</X>"), std::string::npos);
    EXPECT_NE(saved.find("<Y>321.000000</Y>"), std::string::npos);
    EXPECT_NE(saved.find("<ScoreToken>" + token + "</ScoreToken>"), std::string::npos);
    EXPECT_NE(saved.find("<RepeatActionDelay>1.500000</RepeatActionDelay>"), std::string::npos);
    EXPECT_NE(saved.find("<HitsToDisable>3</HitsToDisable>"), std::string::npos);
    window->hide();
}

TEST_F(SceneTest, DropsReplaceTheImageOfTheirOwnKindAndAddOtherwise) {
    openStage();
    std::string other;
    auto* images = editor::viewModel()->targetImages();
    for (int i = 0; i < images->count() && other.empty(); ++i) {
        if (images->item(i)->name().toStdString() != target(0)->Image) other = images->item(i)->name().toStdString();
    }
    ASSERT_FALSE(other.empty());
    const float x = target(0)->X, distance = target(0)->Distance;
    // On a target: its image is replaced, position and distance kept, the change kept.
    editor::SceneDropBehavior::dropTarget(420, 360, other);
    EXPECT_EQ(target(0)->Image, other);
    EXPECT_FLOAT_EQ(target(0)->X, x);
    EXPECT_FLOAT_EQ(target(0)->Distance, distance);
    EXPECT_TRUE(editor::courseModified);
    EXPECT_EQ(editor::currentTargetManager()->size(), 2u);
    // An object on a target adds an object at the point.
    const std::string object = editor::viewModel()->objectImages()->item(0)->name().toStdString();
    editor::SceneDropBehavior::dropObject(420, 360, object);
    ASSERT_EQ(editor::currentTargetManager()->size(), 3u);
    EXPECT_TRUE(target(2)->isObject);
    EXPECT_EQ(course()->selectedTargetIndex, 2);
    // A background anywhere sets the course background.
    editor::SceneDropBehavior drop;
    editor::ImageData background(QString(), editor::viewModel()->backgroundImages()->item(1)->name(),
                                 editor::ImageData::Background);
    drop.drop(&background, 10, 10, 960, 540);
    EXPECT_EQ(course()->stageManager->background->imageName(), background.name().toStdString());
    // No open stage: nothing is added, the selection is still cleared.
    course()->stageManager->currentStageIndex = -1;
    editor::SceneDropBehavior::dropTarget(100, 100, other);
    EXPECT_EQ(course()->selectedTargetIndex, -1);
    course()->stageManager->currentStageIndex = 0;
    EXPECT_EQ(editor::currentTargetManager()->size(), 3u);
}

TEST_F(SceneTest, ADragStartsAtTheFirstMoveAfterAPressAndEndsWithFalse) {
    editor::DragBehavior behavior;
    std::vector<QVariant> ends;
    kit::Command end([&](const QVariant& v) { ends.push_back(v); });
    editor::ImageData data(QString(), "Bullseye.png", editor::ImageData::Target);
    behavior.setDataContext(&data);
    behavior.setStartDragCommand(editor::viewModel()->startTargetDrag());
    behavior.setEndDragCommand(&end);
    int started = 0;
    QObject::connect(&behavior, &editor::DragBehavior::dragStarted, [&](QObject*) { ++started; });
    // Press and release without a move: no drag.
    behavior.mouseLeftButtonDown();
    behavior.mouseLeftButtonUp();
    EXPECT_FALSE(behavior.mouseMove(5, 5));
    behavior.mouseLeftButtonDown();
    EXPECT_TRUE(behavior.mouseMove(3, 4));
    EXPECT_FALSE(behavior.mouseMove(30, 40));  // one drag per press
    EXPECT_EQ(started, 1);
    EXPECT_EQ(behavior.dragStartOffset(), QPointF(3, 4));
    EXPECT_NE(editor::viewModel()->draggedItem(), nullptr);
    behavior.dragCompleted(false);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_FALSE(ends[0].toBool());
    editor::DragAdornerBehavior adorner;
    adorner.setDragStartOffset(QPointF(3, 4));
    adorner.dragOver(100, 50);
    EXPECT_FLOAT_EQ(adorner.draggedItemX(), 97);
    EXPECT_FLOAT_EQ(adorner.draggedItemY(), 46);
    EXPECT_EQ(adorner.drop(), 0);
}

TEST_F(SceneTest, TheTargetPageFillsWithoutChangesAndStoresOnlyThroughBack) {
    openStage();
    scene()->buttonDown(onView(420, 360));
    scene()->buttonUp();
    std::shared_ptr<editor::Target> t = target(0);
    t->FaceSound = "Not A Sound";
    t->ScoreToken = "Kept Token";
    editor::courseModified = false;
    auto targetPage = [this](const char* name) { return page("TargetEdit")->findElement(QLatin1String(name)); };
    window->requestPage(MainWindow::TargetEditPage);
    frame();
    // Filling marks nothing; an unlisted sound shows the none entry; a course
    // without a range card has its token list disabled.
    EXPECT_FALSE(editor::courseModified);
    EXPECT_EQ(kit::selectedIndex(targetPage("FaceSound")), 0);
    EXPECT_FALSE(kit::isEnabled(targetPage("ScoreTokens")));
    EXPECT_EQ(kit::text(targetPage("RepeatDelay")).toStdString(), "0.000000");

    kit::setText(targetPage("RepeatDelay"), "");
    kit::setText(targetPage("ShowDelay"), "");
    kit::setText(targetPage("RequiredHits"), "x");
    t->InitialDelay = 4.0f;
    t->RepeatActionDelay = 2.0f;
    testsupport::resetLog();
    ASSERT_TRUE(kit::click(targetPage("BackButton")));
    EXPECT_EQ(window->requestedPage(), MainWindow::StageEditPage);
    EXPECT_EQ(t->FaceSound, "None");          // stored as the none entry
    EXPECT_EQ(t->ScoreToken, "Kept Token");   // the list was not changed
    EXPECT_FLOAT_EQ(t->RepeatActionDelay, 0.0f);  // empty stores 0
    EXPECT_FLOAT_EQ(t->InitialDelay, 4.0f);       // empty keeps
    EXPECT_EQ(t->HitsToDisable, 0);
    EXPECT_TRUE(testsupport::logContains("convertStringToInt: Error"));
    EXPECT_TRUE(editor::courseModified);

    // Changing only the motion marks the course modified.
    frame();
    window->requestPage(MainWindow::TargetEditPage);
    frame();
    editor::courseModified = false;
    kit::setSelectedIndex(targetPage("TargetAction"), 9);
    ASSERT_TRUE(kit::click(targetPage("BackButton")));
    EXPECT_EQ(t->TargetAction, 9);
    EXPECT_TRUE(editor::courseModified);
}
