/*
 * Turns a press and move on a thumbnail into a drag, and a drop on the scene into a course edit.
 * DragBehavior is armed by a press and starts its drag on the next move; DragAdornerBehavior
 * subtracts its own start offset to place the icon. SceneDropBehavior maps the drop point to scene
 * pixels, then sets the background or goes through dropEntry. The current course is looked up
 * afresh for each drop, and without one a drop changes nothing.
 */
#include "editor/scene/DragDrop.h"

#include "common/Translations.h"
#include "coursefile/Course.h"
#include "editor/render/EditorHooks.h"
#include "coursefile/Stage.h"
#include "coursefile/StageManager.h"
#include "coursefile/Target.h"
#include "coursefile/TargetManager.h"
#include "editor/app/BindableData.h"
#include "editor/app/Editor.h"
#include "editor/pages/StageEdit.h"
#include "editor/scene/SceneView.h"
#include "platform/qtkit/Command.h"

namespace editor {

DragBehavior::~DragBehavior() = default;

void DragBehavior::setDragStartOffset(QPointF offset) {
    if (offset == dragStartOffset_) return;
    dragStartOffset_ = offset;
    emit DragStartOffsetChanged();
}

bool DragBehavior::mouseMove(qreal x, qreal y) {
    if (!pressed_) return false;
    // One drag per press.
    pressed_ = false;
    // The QPointer reads null if the entry's data was destroyed after the press; that press is
    // already used up, so no drag starts.
    QObject* data = dataContext_.data();
    if (!data) return false;
    const QVariant parameter = QVariant::fromValue(data);
    if (startDragCommand_ && startDragCommand_->canExecute(parameter)) {
        // Set before the command runs, so that anything the command triggers can read this drag's
        // offset.
        setDragStartOffset(QPointF(x, y));
        startDragCommand_->execute(parameter);
    }
    emit dragStarted(data);
    return true;
}

void DragBehavior::dragCompleted(bool accepted) {
    const QVariant parameter(accepted);
    if (endDragCommand_ && endDragCommand_->canExecute(parameter)) endDragCommand_->execute(parameter);
}

DragAdornerBehavior::~DragAdornerBehavior() = default;

void DragAdornerBehavior::dragOver(qreal x, qreal y) {
    // With the pointer at (300, 200) and a start offset of (12, 8) the icon goes to (288, 192), so
    // it keeps its place under the pointer.
    x_ = static_cast<float>(x - dragStartOffset_.x());
    y_ = static_cast<float>(y - dragStartOffset_.y());
    emit DraggedItemChanged();
}

SceneDropBehavior::~SceneDropBehavior() = default;

void SceneDropBehavior::drop(QObject* data, qreal x, qreal y, qreal width, qreal height) {
    auto* image = qobject_cast<ImageData*>(data);
    if (!image) return;
    int sceneX = 0, sceneY = 0;
    // The fraction is kept until after scaling: at 10.6 on an element 640 wide this gives 21,
    // where truncating first would give 20.
    if (!scenePointOf(QPointF(x, y), width, height, sceneX, sceneY, false)) return;
    const std::string name = image->name().toStdString();
    switch (image->kind()) {
    case ImageData::Background: {
        std::shared_ptr<CourseEditor> course = currentCourse();
        if (course && course->stageManager) {
            course->stageManager->setBackgroundImage(name);
            markCourseModified();
            markSceneDirty();
        }
        break;
    }
    case ImageData::Target: dropTarget(sceneX, sceneY, name); break;
    case ImageData::Object: dropObject(sceneX, sceneY, name); break;
    default: break;
    }
}

void SceneDropBehavior::dropTarget(int x, int y, const std::string& name) { dropEntry(false, x, y, name); }
void SceneDropBehavior::dropObject(int x, int y, const std::string& name) { dropEntry(true, x, y, name); }

// Replaces the image only when the entry under the point is of the same kind. A target image
// dropped on an object therefore adds a new target at that point.
void SceneDropBehavior::dropEntry(bool isObject, int x, int y, const std::string& name) {
    std::shared_ptr<CourseEditor> course = currentCourse();
    if (!course) return;
    const int index = course->targetIndexAt(x, y);
    std::shared_ptr<TargetManager> targets = currentTargetManager();
    std::shared_ptr<Target> under = (index != -1 && targets) ? targets->targetAt(index) : nullptr;
    if (under && under->isObject == isObject) {
        // A new image for the entry under the point: a change to keep.
        if (under->loadSettings(name)) markCourseModified();
        markSceneDirty();
        return;
    }
    if (!course->stageManager) return;
    const char* key = isObject ? "NewObjectTitle" : "NewTargetTitle";
    std::string newName = isObject ? "New Object" : "New Target";
    if (std::shared_ptr<Translations> texts = translations()) newName = texts->translate(key);
    course->clearSelection();
    if (std::shared_ptr<Stage> stage = course->stageManager->getCurrentStage()) {
        if (isObject) {
            stage->addObject(newName, x, y, name);
        } else {
            stage->addTarget(newName, x, y, name);
        }
    }
    // Has to follow the add, because the new entry is picked by its place at the end of the list.
    course->selectLastTarget();
    if (StageEdit* page = stageEditPage()) page->refreshTargetFields();
}

}  // namespace editor
