#pragma once
// Placing backgrounds, targets and objects on the stage by dragging their
// thumbnails from the stage edit page's image lists onto the scene view.
//
// The page files attach three behaviours (QML objects of the module):
// - DragBehavior, one per list entry: the first move after a left press on the
//   entry starts a drag of the entry's data (an ImageData), with the view
//   model's start command, and reports the end of the drag to its end command;
// - DragAdornerBehavior: keeps the dragged icon's position relative to the
//   scene view up to date while something is dragged over the page;
// - SceneDropBehavior, on the scene view: turns a drop into a course change
//   (the course background, a new target or object at the drop point, or a
//   new image for the target or object under it).
// The page file moves a QML Drag with the mouse and hands the drop to these.
// QML property names begin with a lower-case letter: DragStartOffset is
// "dragStartOffset", DraggedItemX "draggedItemX" and so on.
#include <string>

#include <QObject>
#include <QPointF>
#include <QPointer>

#include "platform/qtkit/Command.h"

namespace kit {
class Command;
}

namespace editor {

class DragBehavior : public QObject {
    Q_OBJECT
    Q_PROPERTY(QPointF dragStartOffset READ dragStartOffset WRITE setDragStartOffset NOTIFY DragStartOffsetChanged)
    Q_PROPERTY(kit::Command* startDragCommand READ startDragCommand WRITE setStartDragCommand)
    Q_PROPERTY(kit::Command* endDragCommand READ endDragCommand WRITE setEndDragCommand)
    // The entry's data (the list delegate's modelData).
    Q_PROPERTY(QObject* dataContext READ dataContext WRITE setDataContext)
public:
    explicit DragBehavior(QObject* parent = nullptr) : QObject(parent) {}
    ~DragBehavior() override;

    QPointF dragStartOffset() const { return dragStartOffset_; }
    void setDragStartOffset(QPointF offset);
    kit::Command* startDragCommand() const { return startDragCommand_; }
    void setStartDragCommand(kit::Command* command) { startDragCommand_ = command; }
    kit::Command* endDragCommand() const { return endDragCommand_; }
    void setEndDragCommand(kit::Command* command) { endDragCommand_ = command; }
    QObject* dataContext() const { return dataContext_; }
    void setDataContext(QObject* data) { dataContext_ = data; }
    bool pressed() const { return pressed_; }

    Q_INVOKABLE void mouseLeftButtonDown() { pressed_ = true; }
    Q_INVOKABLE void mouseLeftButtonUp() { pressed_ = false; }
    // A move at (x, y) in the entry's coordinates: true when it started a drag
    // (the first move after a press, whatever the distance).
    Q_INVOKABLE bool mouseMove(qreal x, qreal y);
    // The drag ended; accepted tells whether a drop took it with an effect.
    Q_INVOKABLE void dragCompleted(bool accepted);

signals:
    void DragStartOffsetChanged();
    // The page starts its drag of data.
    void dragStarted(QObject* data);

private:
    QPointF dragStartOffset_;
    QPointer<kit::Command> startDragCommand_;
    QPointer<kit::Command> endDragCommand_;
    QPointer<QObject> dataContext_;
    bool pressed_ = false;
};

class DragAdornerBehavior : public QObject {
    Q_OBJECT
    Q_PROPERTY(QPointF dragStartOffset READ dragStartOffset WRITE setDragStartOffset)
    Q_PROPERTY(float draggedItemX READ draggedItemX NOTIFY DraggedItemChanged)
    Q_PROPERTY(float draggedItemY READ draggedItemY NOTIFY DraggedItemChanged)
public:
    explicit DragAdornerBehavior(QObject* parent = nullptr) : QObject(parent) {}
    ~DragAdornerBehavior() override;

    QPointF dragStartOffset() const { return dragStartOffset_; }
    void setDragStartOffset(QPointF offset) { dragStartOffset_ = offset; }
    float draggedItemX() const { return x_; }
    float draggedItemY() const { return y_; }

    // The drag is over the page at (x, y) relative to the scene view.
    Q_INVOKABLE void dragOver(qreal x, qreal y);
    // The drop reached the page: every drag ends without an effect (0).
    Q_INVOKABLE int drop() const { return 0; }

signals:
    void DraggedItemChanged();

private:
    QPointF dragStartOffset_;
    float x_ = 0.0f;
    float y_ = 0.0f;
};

class SceneDropBehavior : public QObject {
    Q_OBJECT
    Q_PROPERTY(kit::Command* dropCommand READ dropCommand WRITE setDropCommand)
    Q_PROPERTY(bool isDragOver READ isDragOver WRITE setDragOver)
public:
    explicit SceneDropBehavior(QObject* parent = nullptr) : QObject(parent) {}
    ~SceneDropBehavior() override;

    kit::Command* dropCommand() const { return dropCommand_; }
    void setDropCommand(kit::Command* command) { dropCommand_ = command; }
    bool isDragOver() const { return isDragOver_; }
    void setDragOver(bool over) { isDragOver_ = over; }

    // data (an ImageData) dropped at (x, y) on an element of width x height.
    Q_INVOKABLE void drop(QObject* data, qreal x, qreal y, qreal width, qreal height);

    // A target image dropped at the scene point: replaces the image of the
    // target under it, else adds a new target there.
    static void dropTarget(int x, int y, const std::string& name);
    // The same for object images and objects.
    static void dropObject(int x, int y, const std::string& name);

private:
    static void dropEntry(bool isObject, int x, int y, const std::string& name);

    QPointer<kit::Command> dropCommand_;
    bool isDragOver_ = false;
};

}  // namespace editor
