/*
 * Shows the current stage as a scaled picture and turns mouse, wheel and key input on it into
 * edits of the current course. Once per frame updateSceneTexture shows a video frame or, when the
 * scene is dirty, renders the stage and uploads the staging image into the view's picture, which
 * paint scales to the element. In the other direction the event handlers map points with
 * scenePointOf and change the selection or move the target. The drag anchor is kept in the course,
 * not in the view.
 */
#include "editor/scene/SceneView.h"

#include <cmath>
#include <cstring>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "common/Log.h"
#include "coursefile/Course.h"
#include "editor/render/EditorHooks.h"
#include "coursefile/Stage.h"
#include "coursefile/StageManager.h"
#include "coursefile/TargetManager.h"
#include "editor/render/OffscreenRenderer.h"
#include "editor/app/Editor.h"
#include "editor/pages/StageEdit.h"
#include "editor/scene/MediaPreview.h"
#include "platform/qtkit/Elements.h"
#include "platform/qtkit/Page.h"

namespace editor {

namespace {

constexpr int kSceneWidth = OffscreenRenderer::kWidth;
constexpr int kSceneHeight = OffscreenRenderer::kHeight;

SceneView*& remembered() {
    static SceneView* view = nullptr;
    return view;
}

// The ten context-menu items that apply to a target.
const char* const kTargetMenuItems[] = {
    "CenterHorizontallyMenu", "CenterVerticallyMenu", "MoveToLeftMenu", "MoveToRightMenu",
    "MoveToTopMenu",          "MoveToBottomMenu",     "SeparatorMenu",  "EditTargetMenu",
    "DuplicateTargetMenu",    "DeleteTargetMenu",
};

// Copies the rows of source into target, each at its image's own stride.
void copyRows(const QImage& source, QImage& target) {
    const int rows = std::min(source.height(), target.height());
    // Rows can carry padding, so the shorter stride is the limit that keeps memcpy inside both
    // images. Both must have the same pixel format.
    const size_t rowBytes =
        static_cast<size_t>(std::min(source.bytesPerLine(), target.bytesPerLine()));
    for (int row = 0; row < rows; ++row) std::memcpy(target.scanLine(row), source.constScanLine(row), rowBytes);
}

}  // namespace

int modifierStep(Qt::KeyboardModifiers modifiers) {
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool alt = modifiers.testFlag(Qt::AltModifier);
    // Tested first, since the single-key tests below would also match when both keys are held.
    if (ctrl && alt) return 20;
    if (ctrl) return 5;
    if (alt) return 10;
    return 1;
}

bool scenePointOf(QPointF point, double width, double height, int& x, int& y, bool wholeFirst) {
    // Written as a negated comparison so that a NaN size is refused too; width <= 0.0 would let it
    // through.
    if (!(width > 0.0) || !(height > 0.0) || !std::isfinite(width) || !std::isfinite(height)) return false;
    if (!std::isfinite(point.x()) || !std::isfinite(point.y())) return false;
    // Points beyond an int (far outside any screen) are held at its ends.
    const auto whole = [](double v) {
        // 2147483520 is the largest float below 2^31. Converting a double outside the range of int
        // is undefined, so the value is clamped before the cast.
        return static_cast<int>(std::max(-2147483520.0, std::min(2147483520.0, std::trunc(v))));
    };
    const float sx = static_cast<float>(kSceneWidth) / static_cast<float>(width);
    const float sy = static_cast<float>(kSceneHeight) / static_cast<float>(height);
    const double px = wholeFirst ? whole(point.x()) : point.x();
    const double py = wholeFirst ? whole(point.y()) : point.y();
    // On an element 960 wide the factor is 1.333: x = 100.9 gives 133 when truncated first and 134
    // when not. The result is not limited to the scene, so a drag beyond the element's edge yields
    // negative or larger coordinates.
    x = whole(static_cast<double>(static_cast<float>(px) * sx));
    y = whole(static_cast<double>(static_cast<float>(py) * sy));
    return true;
}

SceneView::SceneView(QQuickItem* parent) : QQuickPaintedItem(parent) {
    // Quick items accept no mouse buttons by default; without this no press would arrive, nor the
    // moves of a drag.
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
    setFlag(ItemAcceptsInputMethod, false);
    remembered() = this;
}

SceneView::~SceneView() {
    // Leaves a newer view remembered when an older one is destroyed after it.
    if (remembered() == this) remembered() = nullptr;
}

void SceneView::componentComplete() {
    QQuickPaintedItem::componentComplete();
    picture_ = QImage(kSceneWidth, kSceneHeight, OffscreenRenderer::kFormat);
    if (picture_.isNull()) {
        Log::error("Unable to create SceneView texture.");
        return;
    }
    picture_.fill(Qt::black);
}

void SceneView::paint(QPainter* painter) {
    if (picture_.isNull()) return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawImage(QRectF(0, 0, width(), height()), picture_);
}

void SceneView::upload(const QImage& scene) {
    if (picture_.isNull() || scene.isNull()) return;
    // The picture no longer holds a numbered copy, so the next numbered upload must copy
    // everything.
    uploadedFrom_ = nullptr;
    if (scene.format() == picture_.format() && scene.size() == picture_.size()) {
        copyRows(scene, picture_);
    } else {
        // Converted first so that the rows have the same pixel layout. scaled ignores the aspect
        // ratio by default, so the size matches exactly.
        copyRows(scene.convertToFormat(picture_.format()).scaled(picture_.size()), picture_);
    }
    update();
}

void SceneView::upload(const QImage& scene, quint64 serial, const QRegion& changed) {
    if (picture_.isNull() || scene.isNull()) return;
    // With copy 7 in the picture, copy 8 of the same image needs only its changed area. Copy 9
    // would lack what copy 8 changed, so it is taken whole.
    const bool follows = uploadedFrom_ == &scene && serial == uploadedSerial_ + 1 &&
                         scene.format() == picture_.format() && scene.size() == picture_.size();
    if (follows) {
        OffscreenRenderer::copyArea(scene, picture_, changed);
        update();
    } else {
        upload(scene);
    }
    // Recorded after the copy, because the full upload clears uploadedFrom_.
    uploadedFrom_ = &scene;
    uploadedSerial_ = serial;
}

// The frame takes the stage's way through the renderer's own images. The unnumbered upload then
// makes the next stage picture a full copy, so no video pixels remain. If no frame is due, the
// picture stays as it was.
void SceneView::showVideoFrame() {
    std::shared_ptr<MediaEnginePlayer> player = mediaEnginePlayer();
    std::shared_ptr<OffscreenRenderer> renderer = offscreenRenderer();
    if (!player || !renderer || !renderer->renderTexture() || !renderer->stagingTexture()) return;
    if (!player->transferFrame(renderer->renderTexture(), QRectF(0, 0, 1, 1), QRect(0, 0, kSceneWidth, kSceneHeight)))
        return;
    renderer->copyToStaging();
    upload(*renderer->stagingTexture());
}

void SceneView::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickPaintedItem::itemChange(change, value);
    // Requests a fresh picture when the view appears, as the dirty flag may have been spent while
    // it was hidden.
    if (change == ItemVisibleHasChanged && value.boolValue) markSceneDirty();
}

void SceneView::buttonDown(QPointF point) {
    if (contextMenuOpen_) return;
    std::shared_ptr<CourseEditor> course = currentCourse();
    if (!course) return;
    int x = 0, y = 0;
    if (!scenePointOf(point, width(), height(), x, y)) return;
    if (course->selectTargetAt(x, y)) forceActiveFocus(Qt::MouseFocusReason);
    if (StageEdit* page = stageEditPage()) page->refreshTargetFields();
}

void SceneView::buttonUp() {
    if (contextMenuOpen_) return;
    std::shared_ptr<CourseEditor> course = currentCourse();
    if (!course) return;
    // Clearing the anchor is what ends the drag: mouseMoved does nothing without one. The
    // selection stays.
    course->dragAnchorX = CourseEditor::kNoDragPoint;
    course->dragAnchorY = CourseEditor::kNoDragPoint;
}

void SceneView::mouseMoved(QPointF point, Qt::KeyboardModifiers modifiers) {
    if (contextMenuOpen_) return;
    std::shared_ptr<CourseEditor> course = currentCourse();
    if (!course) return;
    int x = 0, y = 0;
    if (!scenePointOf(point, width(), height(), x, y)) return;
    // Axis locks: Ctrl keeps x (vertical moves only), else Alt keeps y.
    if (modifiers.testFlag(Qt::ControlModifier)) {
        x = course->dragAnchorX;
    } else if (modifiers.testFlag(Qt::AltModifier)) {
        y = course->dragAnchorY;
    }
    if (course->selectedTargetIndex == -1 || course->dragAnchorX == CourseEditor::kNoDragPoint ||
        course->dragAnchorY == CourseEditor::kNoDragPoint || !course->stageManager)
        return;
    // Moves smaller than one scene pixel end here, with the anchor unchanged, so slow movement
    // still adds up.
    if (x == course->dragAnchorX && y == course->dragAnchorY) return;
    // Moves by the distance from the last anchor. With the anchor at (100, 50), Ctrl held and the
    // pointer at (110, 70), the move is (0, 20) and the anchor becomes (100, 70). The subtraction
    // is done in 64 bits because two clamped coordinates can differ by more than an int holds.
    course->stageManager->moveTargetBy(static_cast<float>(static_cast<int64_t>(x) - course->dragAnchorX),
                                       static_cast<float>(static_cast<int64_t>(y) - course->dragAnchorY),
                                       course->selectedTargetIndex);
    course->dragAnchorX = x;
    course->dragAnchorY = y;
    if (StageEdit* page = stageEditPage()) page->refreshTargetFields();
}

// Qt reports 120 per wheel notch, so one notch gives 1.0 and a fine step of -30 gives -0.25.
void SceneView::wheelTurned(int angleDelta, Qt::KeyboardModifiers modifiers) {
    if (contextMenuOpen_) return;
    if (StageEdit* page = stageEditPage())
        page->changeDistanceByModifier(static_cast<float>(angleDelta) / 120.0f, modifiers);
}

bool SceneView::contextMenuOpening(qreal px, qreal py) {
    std::shared_ptr<CourseEditor> course = currentCourse();
    if (!course) return false;
    int x = 0, y = 0;
    int index = -1;
    if (scenePointOf(QPointF(px, py), width(), height(), x, y)) index = course->targetIndexAt(x, y);
    if (index != -1) {
        // The index in the course and the selection in the target manager are set together so that
        // they agree.
        course->selectedTargetIndex = index;
        std::shared_ptr<TargetManager> targets = currentTargetManager();
        if (targets) targets->select(index);
    }
    // The items live in the page's file; the menu is found from the page.
    QObject* scope = stageEditPage() ? stageEditPage()->content() : nullptr;
    for (const char* name : kTargetMenuItems) {
        // Without a page, or when a name is not found in it, the item is passed over and the rest
        // are still set.
        QObject* item = scope ? kit::findElement(scope, QLatin1String(name)) : nullptr;
        if (item) item->setProperty("visible", index != -1);
    }
    // A menu with every item collapsed would show as an empty strip; over
    // empty scene there is no menu, and input goes on as before.
    if (index == -1) return false;
    // Set before the signal, so that a handler reading the property sees the new state. From here
    // input is blocked until contextMenuClosing is called.
    contextMenuOpen_ = true;
    emit contextMenuOpenChanged();
    return true;
}

void SceneView::openContextMenu(QPointF point) {
    if (contextMenuOpening(point.x(), point.y())) emit contextMenuRequested(point.x(), point.y());
}

// The page must call this when its menu goes, since nothing else in the view clears the flag.
void SceneView::contextMenuClosing() {
    contextMenuOpen_ = false;
    emit contextMenuOpenChanged();
}

void SceneView::mousePressEvent(QMouseEvent* event) {
    // Every press is taken, so that the moves of a drag reach the view.
    event->accept();
    // The focus comes here before the press selects, so that a number being
    // typed into one of the page's boxes goes to the target it was typed for.
    forceActiveFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::RightButton) {
        if (!contextMenuOpen_) openContextMenu(event->position());
        return;
    }
    if (event->button() == Qt::LeftButton) buttonDown(event->position());
}

void SceneView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton) buttonUp();
}

void SceneView::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    mouseMoved(event->position(), event->modifiers());
}

void SceneView::wheelEvent(QWheelEvent* event) {
    if (contextMenuOpen_ || !stageEditPage()) {
        // Leaves the wheel to the items around the view, such as a scrolling parent.
        event->ignore();
        return;
    }
    event->accept();
    wheelTurned(event->angleDelta().y(), event->modifiers());
}

void SceneView::keyPressEvent(QKeyEvent* event) {
    StageEdit* page = stageEditPage();
    const bool taken = page && page->onPreviewKeyDown(this, event->key(), event->modifiers());
    // A key the page does not take is passed on to the parent item.
    event->setAccepted(taken);
}

SceneView* sceneView() { return remembered(); }

void updateSceneTexture() {
    std::shared_ptr<MediaEnginePlayer> player = mediaEnginePlayer();
    // Returns without touching sceneDirty, so a stage change made during the video is still drawn
    // later.
    if (player && player->playing()) {
        if (SceneView* view = sceneView()) view->showVideoFrame();
        return;
    }
    if (!sceneDirty) return;
    // Cleared before drawing, so that a change marked while the stage is being drawn counts for
    // the next frame.
    sceneDirty = false;
    std::shared_ptr<CourseEditor> course = currentCourse();
    std::shared_ptr<OffscreenRenderer> renderer = offscreenRenderer();
    // Without a loaded course only the drawing is skipped; the copy and upload below still run.
    if (course && course->isLoaded && course->stageManager) {
        // Most frames change one target or an outline: the renderer paints
        // again only where this frame differs from the last.
        if (renderer) renderer->beginFrame();
        course->stageManager->renderCurrentStage();
        if (renderer) renderer->endFrame();
    }
    SceneView* view = sceneView();
    if (!view || !mainWindow() || !renderer) return;
    // Must come before the upload, since the serial and area read there describe this copy.
    renderer->flushAndCopy();
    if (const QImage* staging = renderer->stagingTexture())
        view->upload(*staging, renderer->stagingSerial(), renderer->lastStaged());
}

}  // namespace editor
