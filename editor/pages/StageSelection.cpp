/*
 * Shows the current course's own settings and its list of stages, and is the way from there to the
 * stage, instruction and ratings pages. fill() copies the course into the controls; most edits
 * then only mark the course modified, and storeFields() copies the controls back before a save or
 * a move to an editing page. Range card, lighting and media are kept by name but chosen by row, so
 * a Reference for each remembers a name that its list does not have. Stage commands change the
 * stage manager first and then reload the list, with pendingIndex_ carrying the chosen row into
 * the dialog callbacks.
 */
#include "editor/pages/StageSelection.h"

#include "common/LightingConditions.h"
#include "common/Strings.h"
#include "coursefile/Course.h"
#include "editor/render/EditorHooks.h"
#include "coursefile/Stage.h"
#include "coursefile/StageManager.h"
#include "coursefile/catalog/MediaLists.h"
#include "editor/app/CourseDataObject.h"
#include "editor/app/Editor.h"
#include "editor/app/MainWindow.h"
#include "platform/qtkit/Elements.h"

namespace editor {
namespace {

// The controls that make no sense for a course that shows media in place of stages.
const char* const kStageControls[] = {"Stages",     "AddButton", "EditButton", "DeleteButton", "EditInstructionsButton",
                                      "EditRatingsButton", "UpIcon", "DownIcon", "AddIcon", "DeleteIcon",
                                      "DuplicateIcon"};

// Qt converts in both directions as UTF-8, so names with accents or other scripts come back
// unchanged.
QString qt(const std::string& text) { return QString::fromStdString(text); }
std::string utf8(const QString& text) { return text.toStdString(); }

}  // namespace

StageSelection::StageSelection(QQuickItem* parent) : kit::Page(QStringLiteral("StageSelection"), parent) {}

StageSelection::~StageSelection() = default;

// Built once, on the first call. Add, edit and delete are each listed under two names, so both
// controls run the same method.
const kit::HandlerTable<StageSelection>& StageSelection::handlers() {
    static const kit::HandlerTable<StageSelection> table{
        {"Click", "OnUpButton", &StageSelection::OnUpButton},
        {"Click", "OnDownButton", &StageSelection::OnDownButton},
        {"Click", "OnAddButton", &StageSelection::OnAddButton},
        {"Click", "OnEditButton", &StageSelection::OnEditButton},
        {"Click", "OnDeleteButton", &StageSelection::OnDeleteButton},
        {"Click", "OnDuplicateButton", &StageSelection::OnDuplicateButton},
        {"Click", "OnScreenSizeButton", &StageSelection::OnScreenSizeButton},
        {"Click", "OnAddClick", &StageSelection::OnAddButton},
        {"Click", "OnEditClick", &StageSelection::OnEditButton},
        {"Click", "OnDeleteClick", &StageSelection::OnDeleteButton},
        {"Click", "OnEditInstructionsClick", &StageSelection::OnEditInstructionsClick},
        {"Click", "OnEditRatingsClick", &StageSelection::OnEditRatingsClick},
        {"Click", "OnSaveClick", &StageSelection::OnSaveClick},
        {"Click", "OnCancelClick", &StageSelection::OnCancelClick},
        {"TextChanged", "OnNameChange", &StageSelection::OnNameChange},
        {"TextChanged", "OnDescriptionChange", &StageSelection::OnDescriptionChange},
        {"SelectionChanged", "OnScoreConditionChange", &StageSelection::OnScoreConditionChange},
        {"SelectionChanged", "OnLightingConditionChange", &StageSelection::OnLightingConditionChange},
        {"SelectionChanged", "OnRangeCardChange", &StageSelection::OnRangeCardChange},
        {"SelectionChanged", "OnMediaChange", &StageSelection::OnMediaChange},
        {"MouseDoubleClick", "OnStageNameDoubleClick", &StageSelection::OnStageNameDoubleClick},
    };
    return table;
}

bool StageSelection::connectEvent(QObject* source, const QString& event, const QString& handler) {
    return handlers().connect(this, source, event, handler);
}

bool StageSelection::invokeHandler(const QString& handler) { return handlers().invoke(this, handler); }

QObject* StageSelection::stages() const { return findElement(QStringLiteral("Stages")); }

// Every showing overwrites the controls with what the course holds. Text that was not stored
// before the page was left is lost, which is why the ways to other pages call storeFields() first.
void StageSelection::onVisibleChanged(bool visible) {
    if (visible) fill();
}

// Reloads the rows from the course and then selects one. A wanted row of -1 stands for the last
// stage: with 4 stages it becomes 3. Other values are used as given, so callers pass a row that
// exists.
void StageSelection::refreshStages(int wanted) {
    CourseDataObject* model = viewModel();
    if (model && currentCourse()) model->loadStages();
    QObject* list = stages();
    if (!list) return;
    if (wanted == -1) {
        std::shared_ptr<CourseEditor> course = currentCourse();
        const int count = course && course->stageManager ? static_cast<int>(course->stageManager->stages.size()) : 0;
        // Without stages there is no last row to select; the reloaded list stays as it is.
        if (count == 0) return;
        wanted = count - 1;
    }
    kit::setSelectedIndex(list, wanted);
}

// Row 0 stands for no range card, so its score tokens are cleared instead of loaded.
void StageSelection::loadTokensOfCard(int index) {
    CourseDataObject* model = viewModel();
    if (!model) return;
    if (index != 0) model->loadScoreTokens(index);
    else model->clearScoreTokens();
}

// Runs with uiRefreshing raised from the first control to the last, since setting a control can
// raise the same change event as a user's edit. Without a course the controls are left untouched.
void StageSelection::fill() {
    uiRefreshing = true;
    std::shared_ptr<CourseEditor> course = currentCourse();
    CourseDataObject* model = viewModel();
    if (course) {
        kit::setText(findElement(QStringLiteral("CourseName")), qt(course->Name));
        kit::setText(findElement(QStringLiteral("CourseDescription")), qt(course->Description));
        kit::setText(findElement(QStringLiteral("PassingScore")), QString::number(course->PassingScore));
        kit::setSelectedIndex(findElement(QStringLiteral("PassingScoreCondition")), course->ScoreCondition);
        kit::setChecked(findElement(QStringLiteral("ScreenSizeIcon")), course->UseDefaultScreenSize);

        refreshStages(0);
        if (QObject* list = stages()) {
            // Going through row 1 makes the choice of row 0 a real change even though
            // refreshStages(0) has just selected it. With a single row there is nothing to go
            // through.
            if (kit::itemCount(list) > 1) kit::setSelectedIndex(list, 1);
            kit::setSelectedIndex(list, 0);
        }

        // The old findings belong to the course shown before and are dropped first. The search
        // starts at 1 because row 0 means no card. A name found at 3 gives row 3; a name not found
        // leaves row 0 with unknown set; an empty name leaves row 0 without it.
        rangeCard_ = Reference();
        if (std::shared_ptr<RangeCardList> cards = model ? model->rangeCardList() : nullptr) {
            for (int i = 1; i < cards->count() && !course->RangeCard.empty(); ++i) {
                if (cards->getName(i) != course->RangeCard) continue;
                rangeCard_.shownIndex = i;
                break;
            }
            rangeCard_.unknown = rangeCard_.shownIndex == 0 && !course->RangeCard.empty();
        }
        lighting_ = Reference();
        if (std::shared_ptr<LightingConditions> conditions = lightingConditions()) {
            // A negative result means that the name is not in the list. Row 0 is shown in its
            // place, and unknown records that this is not the course's real value.
            const int index = conditions->indexOf(course->LightingCondition);
            lighting_.shownIndex = index < 0 ? 0 : index;
            lighting_.unknown = index < 0;
        }
        media_ = Reference();
        if (std::shared_ptr<MediaList> media = model ? model->mediaList() : nullptr) {
            // Row 0 means no media, so a course that names one has to be found at 1 or higher.
            // Anything lower is shown as row 0 and marked unknown.
            const int index = course->Media.empty() ? 0 : media->indexOf(course->Media);
            media_.shownIndex = index < 1 ? 0 : index;
            media_.unknown = !course->Media.empty() && index < 1;
        }
        kit::setSelectedIndex(findElement(QStringLiteral("RangeCard")), rangeCard_.shownIndex);
        kit::setSelectedIndex(findElement(QStringLiteral("LightingCondition")), lighting_.shownIndex);
        kit::setSelectedIndex(findElement(QStringLiteral("Media")), media_.shownIndex);
        // The selection may not have changed from the last course's: the tokens and
        // the stage controls follow this course in every case.
        loadTokensOfCard(rangeCard_.shownIndex);
        // Called directly, and only after the Media row is set, because it reads the row back from
        // the control.
        OnMediaChange();
    }
    uiRefreshing = false;
}

// The counterpart of fill(). A control that is not found leaves its value in the course alone, and
// the course's own values are written only where they differ.
void StageSelection::storeFields() {
    std::shared_ptr<CourseEditor> course = currentCourse();
    if (!course) return;
    CourseDataObject* model = viewModel();
    // Assigns and marks the course modified only on a real difference, so storing an untouched
    // text field leaves no trace.
    auto store = [](std::string& field, const std::string& value) {
        if (field == value) return;
        field = value;
        markCourseModified();
    };
    if (QObject* name = findElement(QStringLiteral("CourseName"))) store(course->Name, utf8(kit::text(name)));
    if (QObject* text = findElement(QStringLiteral("CourseDescription"))) store(course->Description, utf8(kit::text(text)));
    // An empty score box is not taken as 0; the course keeps the score it had.
    if (QObject* score = findElement(QStringLiteral("PassingScore")); score && !kit::text(score).isEmpty()) {
        const int32_t value = convertStringToInt(utf8(kit::text(score)), 0);
        if (value != course->PassingScore) {
            course->PassingScore = value;
            markCourseModified();
        }
    }
    if (QObject* condition = findElement(QStringLiteral("PassingScoreCondition"))) {
        const int value = kit::selectedIndex(condition);
        if (value != course->ScoreCondition) {
            course->ScoreCondition = value;
            markCourseModified();
        }
    }
    if (QObject* lighting = findElement(QStringLiteral("LightingCondition"))) {
        const int index = kit::selectedIndex(lighting);
        std::shared_ptr<LightingConditions> conditions = lightingConditions();
        // Keeps a name that the list does not know. If the course says "Dusk" and there is no such
        // entry, row 0 is shown; storing with row 0 still selected leaves "Dusk" in place, while
        // choosing row 2 stores the name of record 2. Without this check, merely saving would
        // replace the name.
        if (!(lighting_.unknown && index == lighting_.shownIndex)) {
            store(course->LightingCondition, conditions ? conditions->record(index).name : std::string("Normal"));
        }
    }
    if (QObject* media = findElement(QStringLiteral("Media"))) {
        const int index = kit::selectedIndex(media);
        std::shared_ptr<MediaList> list = model ? model->mediaList() : nullptr;
        if (!(media_.unknown && index == media_.shownIndex)) {
            // Row 0 or no selection is stored as an empty name, which fill() shows as row 0 again.
            store(course->Media, index < 1 || !list ? std::string() : list->entryName(index));
        }
    }
    if (QObject* card = findElement(QStringLiteral("RangeCard"))) {
        const int index = kit::selectedIndex(card);
        std::shared_ptr<RangeCardList> list = model ? model->rangeCardList() : nullptr;
        // Same rule as for lighting and media: an unknown card stays in the course until another
        // row is chosen.
        if (!(rangeCard_.unknown && index == rangeCard_.shownIndex)) {
            store(course->RangeCard, index < 1 || !list ? std::string() : list->getName(index));
        }
    }
    // Names are copied back by position, row i to stage i. The model must therefore have the same
    // order as the stage manager: if a stage were moved or removed without refreshStages(), names
    // would land on the wrong stages here.
    if (model && model->stages() && course->stageManager) {
        for (int i = 0; i < model->stages()->count(); ++i) {
            std::shared_ptr<Stage> stage = course->stageManager->getStage(i);
            if (!stage) continue;
            stage->Name = utf8(model->stages()->item(i)->getName());
            markCourseModified();
        }
    }
}

void StageSelection::OnUpButton() {
    const int index = kit::selectedIndex(stages());
    std::shared_ptr<CourseEditor> course = currentCourse();
    if (index < 0 || !course || !course->stageManager) return;
    // When the manager refuses the move, the list is not reloaded and the selection stays where it
    // is.
    if (!course->stageManager->moveStage(index, -1)) return;
    refreshStages(0);
    // The reload has selected row 0. The selection now follows the moved stage, from row 2 to row
    // 1 for instance, so that repeated clicks keep moving the same one.
    kit::setSelectedIndex(stages(), index - 1);
}

void StageSelection::OnDownButton() {
    const int index = kit::selectedIndex(stages());
    std::shared_ptr<CourseEditor> course = currentCourse();
    if (index < 0 || !course || !course->stageManager) return;
    if (!course->stageManager->moveStage(index, 1)) return;
    refreshStages(0);
    // Follows the stage downwards, from row 1 to row 2 for instance.
    kit::setSelectedIndex(stages(), index + 1);
}

void StageSelection::OnAddButton() {
    std::shared_ptr<CourseEditor> course = currentCourse();
    if (!course || !course->stageManager) return;
    course->stageManager->addStage();
    // Selects the last row after the reload, so that the end of the list is in view for editing.
    refreshStages(-1);
}

// Shared way to the pages that work on one stage; without a selected row it does nothing.
void StageSelection::editSelected(int page) {
    const int index = kit::selectedIndex(stages());
    if (index < 0) return;
    // Coming back runs fill(), which would overwrite edits that are still only in the controls.
    if (courseModified) storeFields();
    std::shared_ptr<CourseEditor> course = currentCourse();
    // Set before the page is requested, because the stage edit page reads the current stage as
    // soon as it becomes visible.
    if (course && course->stageManager) course->stageManager->currentStageIndex = index;
    if (MainWindow* window = mainWindow()) window->requestPage(page);
}

void StageSelection::OnEditButton() { editSelected(MainWindow::StageEditPage); }

void StageSelection::OnEditInstructionsClick() { editSelected(MainWindow::InstructionEditPage); }

void StageSelection::OnEditRatingsClick() {
    // Ratings belong to the course, so no stage has to be selected and the current stage index is
    // left alone. Pending edits are stored for the same reason as in editSelected().
    if (courseModified) storeFields();
    if (MainWindow* window = mainWindow()) window->requestPage(MainWindow::RatingsEditPage);
}

void StageSelection::OnDeleteButton() {
    // The row is remembered at the time of the click, so the answer applies to the stage that was
    // asked about even if the selection moves meanwhile.
    pendingIndex_ = kit::selectedIndex(stages());
    if (pendingIndex_ == -1) return;
    MainWindow* window = mainWindow();
    if (!window) return;
    window->showConfirmation("Are you sure you want to delete the stage?", [this](bool yes) {
        // The course is fetched again when the answer comes instead of being held by the callback,
        // which also lets a course closed in between go.
        std::shared_ptr<CourseEditor> course = currentCourse();
        if (yes && pendingIndex_ != -1 && course) {
            if (course->stageManager) course->stageManager->removeStage(pendingIndex_);
            refreshStages(0);
            if (MainWindow* w = mainWindow()) w->showInfo("The stage was deleted.", "OK");
        }
        // Reset after either answer, so that no later callback can act on this row.
        pendingIndex_ = -1;
    });
}

void StageSelection::OnDuplicateButton() {
    pendingIndex_ = kit::selectedIndex(stages());
    if (pendingIndex_ == -1) return;
    std::shared_ptr<CourseEditor> course = currentCourse();
    std::shared_ptr<Stage> stage = course && course->stageManager ? course->stageManager->getStage(pendingIndex_) : nullptr;
    // A stage named "Stage 1" is offered as "Stage 1 Copy". If the stage cannot be found, the
    // question opens with an empty proposal.
    const std::string proposal = stage ? stage->Name + " Copy" : std::string();
    MainWindow* window = mainWindow();
    if (!window) return;
    window->showInput("New Stage Name:", proposal, [this](bool ok, const std::string& text) {
        std::shared_ptr<CourseEditor> current = currentCourse();
        if (ok && pendingIndex_ != -1 && current) {
            if (current->stageManager) current->stageManager->copyStage(pendingIndex_, text);
            refreshStages(0);
            if (MainWindow* w = mainWindow()) w->showInfo("The stage was duplicated", "OK");
        }
        pendingIndex_ = -1;
    });
}

void StageSelection::OnStageNameDoubleClick() {
    pendingIndex_ = kit::selectedIndex(stages());
    if (pendingIndex_ == -1) return;
    std::shared_ptr<CourseEditor> course = currentCourse();
    std::shared_ptr<Stage> stage = course && course->stageManager ? course->stageManager->getStage(pendingIndex_) : nullptr;
    MainWindow* window = mainWindow();
    // Renaming needs the present name as the proposal, so without a stage the pending row is given
    // up at once.
    if (!stage || !window) {
        pendingIndex_ = -1;
        return;
    }
    window->showInput("New Stage Name:", stage->Name, [this](bool ok, const std::string& text) {
        std::shared_ptr<CourseEditor> current = currentCourse();
        if (ok && pendingIndex_ != -1 && current && current->stageManager) {
            if (std::shared_ptr<Stage> renamed = current->stageManager->getStage(pendingIndex_)) {
                renamed->setName(text);
                // The list must show the new name straight away: storeFields() takes the stage
                // names from its rows and would otherwise write the old one back.
                refreshStages(0);
                markCourseModified();
            }
        }
        pendingIndex_ = -1;
    });
}

void StageSelection::OnScreenSizeButton() {
    std::shared_ptr<CourseEditor> course = currentCourse();
    QObject* toggle = findElement(QStringLiteral("ScreenSizeIcon"));
    if (!course || !toggle) return;
    // Reads the state the toggle has when the click is handled and compares it with the course, so
    // only a real switch marks the course modified.
    const bool checked = kit::isChecked(toggle);
    if (checked != course->UseDefaultScreenSize) {
        course->UseDefaultScreenSize = checked;
        markCourseModified();
    }
    if (!course->stageManager) return;
    for (const std::shared_ptr<Stage>& stage : course->stageManager->stages) {
        // The argument is the opposite of the toggle: with the default screen size on, each stage
        // gets false, with it off true. Empty entries in the list are skipped.
        if (stage) stage->rescaleTargets(!checked);
    }
}

void StageSelection::OnSaveClick() {
    // Edits to the course's own fields may exist only in the controls until now, so they are
    // stored before the file is written.
    storeFields();
    std::shared_ptr<CourseEditor> course = currentCourse();
    if (!course) return;
    if (course->save()) {
        if (MainWindow* window = mainWindow()) window->showInfo("Course saved.", "OK");
    }
}

// Does not ask about unsaved changes; callers settle that first. The course is given up before the
// selection page is requested.
void StageSelection::leaveCourse() {
    setCurrentCourse(nullptr);
    if (MainWindow* window = mainWindow()) window->requestPage(MainWindow::CourseSelectionPage);
}

void StageSelection::OnCancelClick() {
    // Without changes there is nothing to lose, so the page is left without a question.
    if (!courseModified) {
        leaveCourse();
        return;
    }
    MainWindow* window = mainWindow();
    if (!window) return;
    window->showConfirmation("Are you sure you want to discard changes?", [this](bool yes) {
        if (!yes) return;
        // The flag is shared and outlives the course. Cleared here, it does not make the next
        // course look modified. The controls are not stored, which is what discards them.
        courseModified = false;
        leaveCourse();
    });
}

// This and the three handlers below only report that something changed; the values are read from
// the controls in storeFields().
void StageSelection::OnNameChange() { markCourseModified(); }
void StageSelection::OnDescriptionChange() { markCourseModified(); }
void StageSelection::OnScoreConditionChange() { markCourseModified(); }
void StageSelection::OnLightingConditionChange() { markCourseModified(); }

void StageSelection::OnRangeCardChange() {
    markCourseModified();
    QObject* card = findElement(QStringLiteral("RangeCard"));
    if (!card) return;
    // The tokens follow the chosen row at once, while the card's name reaches the course only in
    // storeFields().
    loadTokensOfCard(kit::selectedIndex(card));
}

void StageSelection::OnMediaChange() {
    markCourseModified();
    QObject* media = findElement(QStringLiteral("Media"));
    if (!media) return;
    // No selection (-1) counts as no media, just like row 0, and leaves the stage controls usable.
    // Any higher row disables them all.
    const bool noMedia = kit::selectedIndex(media) <= 0;
    for (const char* name : kStageControls) {
        if (QObject* control = findElement(QLatin1String(name))) kit::setEnabled(control, noMedia);
    }
}

}  // namespace editor
