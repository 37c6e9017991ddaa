#pragma once
// The picture of the current stage on the stage edit page: the offscreen
// compositor's 1280 x 720 image painted scaled into the element, and the place
// where the author selects targets, drags them with the mouse, changes their
// distance with the wheel and opens the target context menu. The scene view
// owns no course data: every change goes through the current course.
//
// Input: a left press selects the topmost target under the point and starts a
// drag; moves drag the selected target (Ctrl: vertical only, Alt: horizontal
// only, both: vertical only); the release ends the drag; the wheel changes the
// selected target's distance by notches x the modifier step; a right press
// opens the page's context menu (contextMenuRequested), during which every
// button, move and wheel input is ignored. Keys go to the stage edit page.
#include <QImage>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QRegion>

namespace editor {

// The step of the keys, the wheel and the distance buttons: 1, Alt 10, Ctrl 5,
// Ctrl and Alt 20; other modifiers are ignored.
int modifierStep(Qt::KeyboardModifiers modifiers);

// The scene point of a point in an element of that size: each coordinate is
// truncated (unless wholeFirst is false, as for drops), scaled by 1280 / width
// (720 / height) as a float and truncated again. False, with nothing written,
// for an element of zero (or no finite) size.
bool scenePointOf(QPointF point, double width, double height, int& x, int& y, bool wholeFirst = true);

class SceneView : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(bool contextMenuOpen READ contextMenuOpen NOTIFY contextMenuOpenChanged)
public:
    explicit SceneView(QQuickItem* parent = nullptr);
    ~SceneView() override;

    void paint(QPainter* painter) override;

    // The picture the element shows (1280 x 720; black until the first upload).
    const QImage& picture() const { return picture_; }
    // Copies the finished scene into the picture, row by row at each image's
    // own stride, and asks for a repaint.
    void upload(const QImage& scene);
    // The same for the renderer's staging image after its copy numbered
    // serial, which wrote only the area changed: when the picture holds the
    // copy just before that one, only that area is copied.
    void upload(const QImage& scene, quint64 serial, const QRegion& changed);
    // Shows the media player's current frame in place of the stage.
    void showVideoFrame();

    bool contextMenuOpen() const { return contextMenuOpen_; }

    // The input handlers, in the element's own coordinates.
    void buttonDown(QPointF point);
    void buttonUp();
    void mouseMoved(QPointF point, Qt::KeyboardModifiers modifiers);
    void wheelTurned(int angleDelta, Qt::KeyboardModifiers modifiers);
    // The context menu opens over point: selects the target under it, shows or
    // collapses the ten target items of the page. False, and the menu stays
    // closed, when none of them applies (no target under the point).
    Q_INVOKABLE bool contextMenuOpening(qreal x, qreal y);
    // What a right press does: contextMenuOpening, then, when an item applies,
    // the request to the page.
    void openContextMenu(QPointF point);
    Q_INVOKABLE void contextMenuClosing();

signals:
    // A right press asks the page to open its context menu at the point.
    void contextMenuRequested(qreal x, qreal y);
    void contextMenuOpenChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QImage picture_;
    // The staging image and the copy of it that the picture holds.
    const QImage* uploadedFrom_ = nullptr;
    quint64 uploadedSerial_ = 0;
    bool contextMenuOpen_ = false;
};

// The remembered scene view: the last one created, forgotten when it goes.
SceneView* sceneView();

// Once per frame, after the main window has drawn itself: while a video plays
// its frame is shown; otherwise, when the scene is dirty, the current stage is
// drawn again and the picture handed to the scene view.
void updateSceneTexture();

}  // namespace editor
