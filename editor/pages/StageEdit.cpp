/*
 * Carries edits between the page's controls and the current course's current stage and selected
 * target. Showing the page fills the boxes while the shared uiRefreshing flag is up, and the
 * position, distance and unit handlers return early as long as it is. Otherwise they write to the
 * target at once and mark the scene dirty, while par time and round limit wait in their boxes
 * until storeStageFields() runs on the way back. Alignment and editing are passed to the main
 * window. Delete and duplicate come in two halves, a question and a callback that looks the
 * selection up again.
 */
#include "editor/pages/StageEdit.h"

#include <cstdio>

#include <QGuiApplication>

#include "common/Strings.h"
#include "coursefile/Course.h"
#include "editor/render/EditorHooks.h"
#include "coursefile/Stage.h"
#include "coursefile/StageManager.h"
#include "coursefile/Target.h"
#include "coursefile/TargetManager.h"
#include "editor/app/CourseDataObject.h"
#include "editor/app/Editor.h"
#include "editor/app/MainWindow.h"
#include "editor/scene/SceneView.h"
#include "platform/qtkit/Elements.h"

namespace editor {

namespace {

// Holds the page pointer without owning it. The constructor sets it and the destructor clears it,
// so stageEditPage() gives null when there is no page.
StageEdit*& remembered() {
    static StageEdit* page = nullptr;
    return page;
}

// Null without a course or a stage manager, and whenever the manager itself gives no current
// stage, so callers test the result before using it.
std::shared_ptr<Stage> currentStage() {
    std::shared_ptr<CourseEditor> course = currentCourse();
    if (!course || !course->stageManager) return nullptr;
    return course->stageManager->getCurrentStage();
}

// The first target of the current stage that carries the selected flag.
std::shared_ptr<Target> firstSelectedTarget() {
    // Goes by the flag on the targets themselves, not by the course's selectedTargetIndex. The
    // distance and unit handlers find their target this way, while the position handlers ask the
    // course.
    std::shared_ptr<TargetManager> targets = currentTargetManager();
    if (!targets) return nullptr;
    for (const auto& target : targets->targets) {
        if (target && target->selected) return target;
    }
    return nullptr;
}

// Two decimals, so 3.14159 is shown as "3.14". The longest finite float takes a sign, 39 digits,
// the point and two decimals, 43 characters in all, which fits the buffer.
QString formatted(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%0.2f", static_cast<double>(value));
    return QString::fromLatin1(text);
}

std::string textOf(QObject* box) { return kit::text(box).toStdString(); }

// The modifiers held now (the distance buttons have no event of their own).
Qt::KeyboardModifiers heldModifiers() { return QGuiApplication::keyboardModifiers(); }

}  // namespace

StageEdit* stageEditPage() { return remembered(); }

StageEdit::StageEdit(QQuickItem* parent) : kit::Page(QStringLiteral("StageEdit"), parent) { remembered() = this; }

// A page created later may have taken the place already. Only the page that is still remembered
// clears it, otherwise the newer one would be forgotten.
StageEdit::~StageEdit() {
    if (remembered() == this) remembered() = nullptr;
}

// Built once, on the first call, and shared by all instances. Buttons and context menu entries
// have handler names of their own but lead to the same methods, so a change to OnDeleteClick, for
// instance, reaches three names.
const kit::HandlerTable<StageEdit>& StageEdit::handlers() {
    static const kit::HandlerTable<StageEdit> table{
        {"Click", "OnEditTargetClick", &StageEdit::OnEditTargetClick},
        {"Click", "OnDeleteClick", &StageEdit::OnDeleteClick},
        {"Click", "OnBackClick", &StageEdit::OnBackClick},
        {"Click", "OnCenterHorizontallyClick", &StageEdit::OnCenterHorizontallyClick},
        {"Click", "OnCenterVerticallyClick", &StageEdit::OnCenterVerticallyClick},
        {"Click", "OnLeftEdgeClick", &StageEdit::OnLeftEdgeClick},
        {"Click", "OnRightEdgeClick", &StageEdit::OnRightEdgeClick},
        {"Click", "OnTopEdgeClick", &StageEdit::OnTopEdgeClick},
        {"Click", "OnBottomEdgeClick", &StageEdit::OnBottomEdgeClick},
        {"Click", "OnUpButton", &StageEdit::OnUpButton},
        {"Click", "OnDownButton", &StageEdit::OnDownButton},
        {"Click", "OnDeleteButton", &StageEdit::OnDeleteClick},
        {"Click", "OnDuplicateButton", &StageEdit::OnDuplicateButton},
        {"SelectionChanged", "OnFilterSelectionChange", &StageEdit::OnFilterSelectionChange},
        {"SelectionChanged", "OnMaterialSelectionChange", &StageEdit::OnMaterialSelectionChange},
        {"SelectionChanged", "OnUnitsChange", &StageEdit::OnUnitsChange},
        {"TextChanged", "OnXChange", &StageEdit::OnXChange},
        {"TextChanged", "OnYChange", &StageEdit::OnYChange},
        {"TextChanged", "OnDistanceChange", &StageEdit::OnDistanceChange},
        {"TextChanged", "OnRoundLimitChange", &StageEdit::OnRoundLimitChange},
        {"TextChanged", "OnParTimeChange", &StageEdit::OnParTimeChange},
        {"Click", "OnCenterHorizontallyMenu", &StageEdit::OnCenterHorizontallyClick},
        {"Click", "OnCenterVerticallyMenu", &StageEdit::OnCenterVerticallyClick},
        {"Click", "OnLeftEdgeMenu", &StageEdit::OnLeftEdgeClick},
        {"Click", "OnRightEdgeMenu", &StageEdit::OnRightEdgeClick},
        {"Click", "OnTopEdgeMenu", &StageEdit::OnTopEdgeClick},
        {"Click", "OnBottomEdgeMenu", &StageEdit::OnBottomEdgeClick},
        {"Click", "OnEditTargetMenu", &StageEdit::OnEditTargetClick},
        {"Click", "OnDuplicateTargetMenu", &StageEdit::OnDuplicateButton},
        {"Click", "OnDeleteTargetMenu", &StageEdit::OnDeleteClick},
    };
    return table;
}

bool StageEdit::connectEvent(QObject* source, const QString& event, const QString& handler) {
    return handlers().connect(this, source, event, handler);
}

bool StageEdit::invokeHandler(const QString& handler) { return handlers().invoke(this, handler); }

// Elements are looked up by name on each use and not kept, so the names here must match those on
// the page.
QObject* StageEdit::field(const char* name) const { return findElement(QLatin1String(name)); }

// The course, stage or selection may have changed while the page was hidden, so each showing fills
// the fields anew. Hiding stores nothing; OnBackClick() does that.
void StageEdit::onVisibleChanged(bool visible) {
    if (!visible) return;
    fillFields();
    markSceneDirty();
}

// Two flags are needed because they silence different handlers: uiRefreshing those for position,
// distance and unit, filling_ those for the two image lists. Without filling_, setting the list
// rows below would load the images again.
void StageEdit::fillFields() {
    uiRefreshing = true;
    filling_ = true;
    if (std::shared_ptr<Stage> stage = currentStage()) {
        kit::setText(field("ParTime"), QString::number(stage->ParTime));
        kit::setText(field("RoundLimit"), QString::number(stage->RoundLimit));
    }
    refreshTargetFields();
    CourseDataObject* model = viewModel();
    // The filter list has one row ahead of filter 0: filter -1 is row 0 and filter 2 is row 3.
    // OnFilterSelectionChange() takes the one off again. Materials use the row number as it is.
    kit::setSelectedIndex(field("Filters"), model ? model->targetFilter() + 1 : 0);
    kit::setSelectedIndex(field("Materials"), model ? model->materialFilter() : 0);
    filling_ = false;
    uiRefreshing = false;
}

void StageEdit::refreshTargetFields() {
    // The earlier value is put back at the end instead of false, because fillFields() calls this
    // with the flag already up and still has controls to set afterwards.
    const bool wasRefreshing = uiRefreshing;
    uiRefreshing = true;
    std::shared_ptr<CourseEditor> course = currentCourse();
    std::shared_ptr<Target> target = course ? course->getSelectedTarget() : nullptr;
    if (target) {
        kit::setText(field("PositionX"), formatted(target->X));
        kit::setText(field("PositionY"), formatted(target->Y));
        kit::setText(field("Distance"), formatted(target->Distance));
        // Units is stored as the row number of the unit list, so the order of the rows is part of
        // the data's meaning.
        kit::setSelectedIndex(field("Units"), target->Units);
    } else {
        kit::setText(field("PositionX"), QString());
        kit::setText(field("PositionY"), QString());
        kit::setText(field("Distance"), QString());
        kit::setSelectedIndex(field("Units"), 1);
    }
    uiRefreshing = wasRefreshing;
}

// Position and distance -------------------------------------------------------------
// While the page fills its own boxes the shown values are not written back:
// showing a target never rounds its position or distance.

void StageEdit::OnXChange() {
    if (uiRefreshing) return;
    std::shared_ptr<CourseEditor> course = currentCourse();
    std::shared_ptr<Target> target = course ? course->getSelectedTarget() : nullptr;
    const std::string text = textOf(field("PositionX"));
    // A box that has just been cleared for retyping changes nothing; the target keeps its last X.
    if (!target || text.empty()) return;
    target->setX(convertStringToFloat(text, 0.0f));
    // The bounds are updated after setX() so that they can follow the new position, and before the
    // scene is marked for redrawing.
    target->updateBounds();
    markSceneDirty();
    markCourseModified();
    // Puts the stored value back into the box with two decimals, so a typed 7 reads 7.00 if setX()
    // keeps it. The flag raised in there keeps this from leading back into this handler.
    refreshTargetFields();
}

// Same steps as for X, but the boxes are not filled again afterwards, so the Y box keeps the text
// as typed.
void StageEdit::OnYChange() {
    if (uiRefreshing) return;
    std::shared_ptr<CourseEditor> course = currentCourse();
    std::shared_ptr<Target> target = course ? course->getSelectedTarget() : nullptr;
    const std::string text = textOf(field("PositionY"));
    if (!target || text.empty()) return;
    target->setY(convertStringToFloat(text, 0.0f));
    target->updateBounds();
    markSceneDirty();
    markCourseModified();
}

void StageEdit::OnDistanceChange() {
    if (uiRefreshing) return;
    std::shared_ptr<Target> target = firstSelectedTarget();
    const std::string text = textOf(field("Distance"));
    if (!target || text.empty()) return;
    target->setDistance(convertStringToFloat(text, 0.0f));
    // The distance has just changed, so the targets are put in drawing order again before the
    // scene is redrawn.
    if (std::shared_ptr<TargetManager> targets = currentTargetManager()) targets->sortDrawOrder();
    markSceneDirty();
}

void StageEdit::OnUnitsChange() {
    if (uiRefreshing) return;
    std::shared_ptr<Target> target = firstSelectedTarget();
    const int index = kit::selectedIndex(field("Units"));
    // A negative index means that no unit is chosen, which must not end up in Units.
    if (!target || index < 0) return;
    target->Units = index;
    // Passes the same number in again so that setDistance() runs with the new unit, which is why
    // Units is set first. Nothing is converted here: a 25 is handed over as 25 whatever the unit
    // was before.
    target->setDistance(target->Distance);
    if (std::shared_ptr<TargetManager> targets = currentTargetManager()) targets->sortDrawOrder();
    markSceneDirty();
}

// The typed number is not read here. It stays in the box until storeStageFields() copies it into
// the stage; the same goes for the par time.
void StageEdit::OnRoundLimitChange() { markCourseModified(); }
void StageEdit::OnParTimeChange() { markCourseModified(); }

// Distance steps ----------------------------------------------------------------------

void StageEdit::changeDistanceByModifier(float notches) { changeDistanceByModifier(notches, heldModifiers()); }

// The sign of notches gives the direction and the modifiers the size: -1 notch with a modifier
// step of 10 gives -10. Without a selected target nothing happens.
void StageEdit::changeDistanceByModifier(float notches, Qt::KeyboardModifiers modifiers) {
    const float step = notches * static_cast<float>(modifierStep(modifiers));
    std::shared_ptr<CourseEditor> course = currentCourse();
    if (course && course->getSelectedTarget()) changeDistanceBy(step, course->selectedTargetIndex);
}

// The index is handed to the stage unchecked, so callers make sure that a target is selected. The
// fields are refreshed afterwards because the change did not come from the Distance box.
void StageEdit::changeDistanceBy(float step, int index) {
    std::shared_ptr<Stage> stage = currentStage();
    if (!stage) return;
    stage->changeTargetDistanceBy(step, index);
    refreshTargetFields();
}

void StageEdit::OnUpButton() { changeDistanceByModifier(1.0f); }
void StageEdit::OnDownButton() { changeDistanceByModifier(-1.0f); }

// Keys of the scene view ---------------------------------------------------------------

bool StageEdit::onPreviewKeyDown(QObject* source, int key, Qt::KeyboardModifiers modifiers) {
    std::shared_ptr<CourseEditor> course = currentCourse();
    if (!course || course->selectedTargetIndex == -1 || !course->stageManager) return false;
    // Arrow, page and delete keys pressed in a text box must go on working there, so events from
    // elsewhere are left alone before any key is looked at.
    if (!source || source != sceneView()) return false;
    const float step = static_cast<float>(modifierStep(modifiers));
    const int index = course->selectedTargetIndex;
    switch (key) {
    case Qt::Key_PageUp: changeDistanceBy(step, index); return true;
    case Qt::Key_PageDown: changeDistanceBy(-step, index); return true;
    case Qt::Key_Left: course->stageManager->moveTargetBy(-step, 0.0f, index); return true;
    // Y grows downwards in the scene, so Up moves by -step and Down by +step.
    case Qt::Key_Up: course->stageManager->moveTargetBy(0.0f, -step, index); return true;
    case Qt::Key_Right: course->stageManager->moveTargetBy(step, 0.0f, index); return true;
    case Qt::Key_Down: course->stageManager->moveTargetBy(0.0f, step, index); return true;
    case Qt::Key_Delete: deleteSelectedTarget(); return false;
    default: return false;
    }
}

// Delete and duplicate -----------------------------------------------------------------

void StageEdit::OnDeleteClick() { deleteSelectedTarget(); }
void StageEdit::OnDuplicateButton() { duplicateSelectedTarget(); }

// Only asks. The deletion itself happens in onDeleteConfirmed(), which the dialog calls with the
// answer, so the page has to exist until then.
void StageEdit::deleteSelectedTarget() {
    std::shared_ptr<CourseEditor> course = currentCourse();
    MainWindow* window = mainWindow();
    if (!course || !course->getSelectedTarget() || !window) return;
    window->showConfirmation("Are you sure you want to delete the target?",
                             [this](bool yes) { onDeleteConfirmed(yes); });
}

void StageEdit::onDeleteConfirmed(bool yes) {
    if (!yes) return;
    std::shared_ptr<CourseEditor> course = currentCourse();
    // The selection is looked up again because it may have changed since the question was put.
    if (course && course->getSelectedTarget()) {
        if (course->stageManager) course->stageManager->removeTarget(course->selectedTargetIndex);
        // After the removal the old index would name another target or none, so the selection is
        // cleared right away, before the scene is redrawn.
        course->clearSelection();
        markSceneDirty();
    }
    if (MainWindow* window = mainWindow()) window->showInfo("The target was deleted.", "OK");
}

void StageEdit::duplicateSelectedTarget() {
    std::shared_ptr<CourseEditor> course = currentCourse();
    if (!course) return;
    std::shared_ptr<Target> target = course->getSelectedTarget();
    if (!target) return;
    // A target named "Plate" is offered as "Plate Copy"; the user can change it before the copy is
    // made.
    const std::string proposal = target->Name + " Copy";
    if (MainWindow* window = mainWindow()) {
        window->showInput("New Target Name:", proposal,
                          [this](bool ok, const std::string& text) { onDuplicateNameEntered(ok, text); });
    }
}

// Cancelling leaves everything as it was. Otherwise the target selected now is copied under the
// entered name.
void StageEdit::onDuplicateNameEntered(bool ok, const std::string& text) {
    if (!ok) return;
    std::shared_ptr<CourseEditor> course = currentCourse();
    if (course && course->getSelectedTarget()) {
        if (course->stageManager) course->stageManager->copyTarget(course->selectedTargetIndex, text);
        markSceneDirty();
    }
    if (MainWindow* window = mainWindow()) window->showInfo("The target was duplicated.", "OK");
}

// Leaving, alignment, editing, filters --------------------------------------------------

void StageEdit::storeStageFields() {
    // Writes to whichever stage is current at the time of the call, so it must run before the
    // current stage is given up.
    std::shared_ptr<Stage> stage = currentStage();
    if (!stage) return;
    stage->RoundLimit = convertStringToInt(textOf(field("RoundLimit")), 0);
    stage->ParTime = convertStringToInt(textOf(field("ParTime")), 0);
}

void StageEdit::OnBackClick() {
    // The order matters: currentStageIndex still names the edited stage here. Once it is -1, the
    // boxes have no stage to be stored in.
    storeStageFields();
    if (std::shared_ptr<CourseEditor> course = currentCourse()) {
        if (course->stageManager) course->stageManager->currentStageIndex = -1;
    }
    if (MainWindow* window = mainWindow()) window->requestPage(MainWindow::StageSelectionPage);
}

void StageEdit::OnEditTargetClick() {
    if (MainWindow* window = mainWindow()) window->editSelectedTarget();
}

// This and the five alignment handlers below leave the work to the main window, which acts on the
// selected target. Without a window they do nothing.
void StageEdit::OnCenterHorizontallyClick() {
    if (MainWindow* window = mainWindow()) window->centerSelectedHorizontally();
}
void StageEdit::OnCenterVerticallyClick() {
    if (MainWindow* window = mainWindow()) window->centerSelectedVertically();
}
void StageEdit::OnLeftEdgeClick() {
    if (MainWindow* window = mainWindow()) window->moveSelectedToLeft();
}
void StageEdit::OnRightEdgeClick() {
    if (MainWindow* window = mainWindow()) window->moveSelectedToRight();
}
void StageEdit::OnTopEdgeClick() {
    if (MainWindow* window = mainWindow()) window->moveSelectedToTop();
}
void StageEdit::OnBottomEdgeClick() {
    if (MainWindow* window = mainWindow()) window->moveSelectedToBottom();
}

void StageEdit::OnFilterSelectionChange() {
    if (filling_) return;
    // Undoes the shift made in fillFields(): row 0 asks for filter -1 and row 3 for filter 2.
    if (CourseDataObject* model = viewModel()) model->loadTargetImages(kit::selectedIndex(field("Filters")) - 1);
}

void StageEdit::OnMaterialSelectionChange() {
    if (filling_) return;
    if (CourseDataObject* model = viewModel()) model->loadObjectImages(kit::selectedIndex(field("Materials")));
}

}  // namespace editor
