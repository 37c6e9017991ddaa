/*
 * Lets the author add, change and delete the current stage's instruction lines and set their
 * delay. The stage is looked up through currentStage() when it is needed and is not kept in the
 * page. A double click or a delete notes the selected row in pendingIndex_ and asks through the
 * main window; the callback then uses that row and sets it back to -1. Line edits reach the stage
 * as soon as the dialog is answered, whereas the delay is taken over on leaving, in OnBackClick(),
 * which can refuse to leave.
 */
#include "editor/pages/InstructionEdit.h"

#include "common/Log.h"
#include "common/Strings.h"
#include "coursefile/Course.h"
#include "editor/render/EditorHooks.h"
#include "coursefile/Instructions.h"
#include "coursefile/Stage.h"
#include "coursefile/StageManager.h"
#include "editor/app/CourseDataObject.h"
#include "editor/app/Editor.h"
#include "editor/app/MainWindow.h"
#include "editor/pages/NumberText.h"
#include "platform/qtkit/Elements.h"

namespace editor {
namespace {

// Null when no course is open, the course has no stage manager, or the manager gives no stage;
// callers have to test for it.
std::shared_ptr<Stage> currentStage() {
    std::shared_ptr<CourseEditor> course = currentCourse();
    return course && course->stageManager ? course->stageManager->getCurrentStage() : nullptr;
}

int instructionCount(const Stage& stage) {
    // A stage without an instruction list counts as 0, so a bounds check against this also refuses
    // index 0.
    return stage.instructions ? static_cast<int>(stage.instructions->instructions.size()) : 0;
}

}  // namespace

InstructionEdit::InstructionEdit(QQuickItem* parent) : kit::Page(QStringLiteral("InstructionEdit"), parent) {}

InstructionEdit::~InstructionEdit() = default;

const kit::HandlerTable<InstructionEdit>& InstructionEdit::handlers() {
    static const kit::HandlerTable<InstructionEdit> table{
        {"Click", "OnAddInstructionClick", &InstructionEdit::OnAddInstructionClick},
        {"Click", "OnDeleteInstructionClick", &InstructionEdit::OnDeleteInstructionClick},
        {"Click", "OnBackClick", &InstructionEdit::OnBackClick},
        {"MouseDoubleClick", "OnInstructionDoubleClick", &InstructionEdit::OnInstructionDoubleClick},
    };
    return table;
}

bool InstructionEdit::connectEvent(QObject* source, const QString& event, const QString& handler) {
    return handlers().connect(this, source, event, handler);
}

bool InstructionEdit::invokeHandler(const QString& handler) { return handlers().invoke(this, handler); }

QObject* InstructionEdit::instructions() const { return findElement(QStringLiteral("Instructions")); }

void InstructionEdit::onVisibleChanged(bool visible) {
    if (!visible) return;
    // The flag is up while the controls are filled by code and not by the user. It has to come
    // down again at the end, so an early return must not be added in between.
    uiRefreshing = true;
    if (CourseDataObject* model = viewModel()) model->loadInstructions();
    QObject* delay = findElement(QStringLiteral("InstructionDelay"));
    std::shared_ptr<Stage> stage = currentStage();
    if (delay && stage) {
        const float value = stage->instructions ? stage->instructions->InstructionDelay : 0.0f;
        kit::setText(delay, QString::fromStdString(formatDouble(value, 6)));
    }
    uiRefreshing = false;
}

void InstructionEdit::OnAddInstructionClick() {
    std::shared_ptr<Stage> stage = currentStage();
    if (!stage || !stage->instructions) return;
    stage->instructions->addInstruction();
    if (CourseDataObject* model = viewModel()) model->loadInstructions();
}

void InstructionEdit::OnInstructionDoubleClick() {
    pendingIndex_ = kit::selectedIndex(instructions());
    if (pendingIndex_ == -1) return;
    std::shared_ptr<Stage> stage = currentStage();
    MainWindow* window = mainWindow();
    // With 3 lines, indexes 0 to 2 pass; a higher one clears the pending row and no dialog opens.
    if (!stage || pendingIndex_ >= instructionCount(*stage) || !window) {
        pendingIndex_ = -1;
        return;
    }
    window->showInput("Instruction:", stage->getInstruction(pendingIndex_), [this](bool ok, const std::string& text) {
        // The stage and its size are checked again, because the row was chosen before the dialog
        // opened.
        std::shared_ptr<Stage> current = currentStage();
        if (ok && pendingIndex_ != -1 && current) {
            if (current->instructions && pendingIndex_ < instructionCount(*current)) {
                current->instructions->instructions[pendingIndex_]->text = text;
                if (CourseDataObject* model = viewModel()) model->loadInstructions();
            }
            markCourseModified();
        }
        pendingIndex_ = -1;
    });
}

void InstructionEdit::OnDeleteInstructionClick() {
    pendingIndex_ = kit::selectedIndex(instructions());
    if (pendingIndex_ == -1) return;
    MainWindow* window = mainWindow();
    if (!window) return;
    window->showConfirmation("Are you sure you want to delete the instruction?", [this](bool yes) {
        if (yes && pendingIndex_ != -1) {
            std::shared_ptr<Stage> stage = currentStage();
            if (stage && stage->instructions && pendingIndex_ < instructionCount(*stage)) {
                auto& lines = stage->instructions->instructions;
                // Erasing lowers the index of the later lines by one: once row 1 of 3 is gone, the
                // old row 2 is row 1. The pending index would then name a different line, so it is
                // cleared below.
                lines.erase(lines.begin() + pendingIndex_);
                if (CourseDataObject* model = viewModel()) model->loadInstructions();
                markCourseModified();
            }
            if (CourseDataObject* model = viewModel()) model->loadInstructions();
            if (MainWindow* w = mainWindow()) w->showInfo("The instruction was deleted.", "OK");
        }
        pendingIndex_ = -1;
    });
}

void InstructionEdit::OnBackClick() {
    std::shared_ptr<Stage> stage = currentStage();
    QObject* delay = findElement(QStringLiteral("InstructionDelay"));
    if (stage && delay) {
        float value = 0.0f;
        // A delay that is not a number is refused where it was typed: the old
        // value stays and the author is told.
        if (!readNumberText(kit::text(delay).toStdString(), value)) {
            Log::error("Instruction delay %s is not a number", kit::text(delay).toUtf8().constData());
            if (MainWindow* window = mainWindow()) window->showInfo("The instruction delay must be a number.", "OK");
            return;
        }
        // An unchanged delay does not mark the course as modified. With 2.5 stored, typing 3
        // stores 3 and marks it; an empty box reads as 0.
        if (stage->instructions && value != stage->instructions->InstructionDelay) {
            stage->instructions->InstructionDelay = value;
            markCourseModified();
        }
    }
    if (MainWindow* window = mainWindow()) window->requestPage(MainWindow::StageSelectionPage);
}

}  // namespace editor
