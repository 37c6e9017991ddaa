/*
 * Edits the current course's ratings and its rating condition. The three double-click handlers
 * share editField(), which notes the selected row in pendingIndex_, proposes the present value in
 * the input dialog and writes the answer from the callback. Changes go straight into the course;
 * after an add, edit or delete, refreshRatings() reloads the view model and marks the course as
 * modified. Rows of the Ratings element are taken as indexes into the course's ratings, so a sort
 * has to be followed by a reload.
 */
#include "editor/pages/RatingsEdit.h"

#include "common/Rating.h"
#include "common/Strings.h"
#include "coursefile/Course.h"
#include "editor/render/EditorHooks.h"
#include "editor/app/CourseDataObject.h"
#include "editor/app/Editor.h"
#include "editor/app/MainWindow.h"
#include "platform/qtkit/Elements.h"

#include <string>

namespace editor {

RatingsEdit::RatingsEdit(QQuickItem* parent) : kit::Page(QStringLiteral("RatingsEdit"), parent) {}

RatingsEdit::~RatingsEdit() = default;

const kit::HandlerTable<RatingsEdit>& RatingsEdit::handlers() {
    static const kit::HandlerTable<RatingsEdit> table{
        {"Click", "OnAddRatingClick", &RatingsEdit::OnAddRatingClick},
        {"Click", "OnDeleteRatingClick", &RatingsEdit::OnDeleteRatingClick},
        {"Click", "OnBackClick", &RatingsEdit::OnBackClick},
        {"MouseDoubleClick", "OnNameDoubleClick", &RatingsEdit::OnNameDoubleClick},
        {"MouseDoubleClick", "OnLowerScoreDoubleClick", &RatingsEdit::OnLowerScoreDoubleClick},
        {"MouseDoubleClick", "OnUpperScoreDoubleClick", &RatingsEdit::OnUpperScoreDoubleClick},
        {"SelectionChanged", "OnRatingSelectionChange", &RatingsEdit::OnRatingSelectionChange},
    };
    return table;
}

bool RatingsEdit::connectEvent(QObject* source, const QString& event, const QString& handler) {
    return handlers().connect(this, source, event, handler);
}

bool RatingsEdit::invokeHandler(const QString& handler) { return handlers().invoke(this, handler); }

void RatingsEdit::refreshRatings() {
    // For use after a change, since it also marks the course as modified; onVisibleChanged() loads
    // the ratings directly instead.
    if (CourseDataObject* model = viewModel()) model->loadRatings();
    markCourseModified();
}

void RatingsEdit::onVisibleChanged(bool visible) {
    if (!visible) return;
    // The flag covers the filling by code, including the selection set below, and must be false
    // again when the method ends.
    uiRefreshing = true;
    if (std::shared_ptr<CourseEditor> course = currentCourse()) {
        if (CourseDataObject* model = viewModel()) model->loadRatings();
        kit::setSelectedIndex(findElement(QStringLiteral("RatingCondition")), course->RatingCondition);
    }
    uiRefreshing = false;
}

void RatingsEdit::OnAddRatingClick() {
    std::shared_ptr<CourseEditor> course = currentCourse();
    if (!course) return;
    std::shared_ptr<Rating> rating = Rating::createNamed("New Rating");
    if (!rating) return;
    course->ratings.push_back(rating);
    markCourseModified();
    // Sorted before the reload, so that the view shows the new rating in its sorted place and not
    // simply at the end, where push_back left it.
    course->sortRatings();
    refreshRatings();
}

// One dialog path serves the three fields; the callback captures the field by value, so it knows
// which one the answer belongs to.
void RatingsEdit::editField(Field field) {
    pendingIndex_ = kit::selectedIndex(findElement(QStringLiteral("Ratings")));
    std::shared_ptr<CourseEditor> course = currentCourse();
    MainWindow* window = mainWindow();
    if (pendingIndex_ == -1 || !course || pendingIndex_ >= static_cast<int>(course->ratings.size()) || !window) {
        pendingIndex_ = -1;
        return;
    }
    const Rating& rating = *course->ratings[pendingIndex_];
    const char* message = field == Field::Name ? "Rating Name:" : field == Field::Lower ? "Lower Score:" : "Upper Score:";
    const std::string proposal = field == Field::Name    ? rating.Name
                                 : field == Field::Lower ? std::to_string(rating.LowerScore)
                                                         : std::to_string(rating.UpperScore);
    window->showInput(message, proposal, [this, field](bool ok, const std::string& text) {
        std::shared_ptr<CourseEditor> current = currentCourse();
        // The course is fetched again and the row checked against its present size, because either
        // may have changed since the dialog opened.
        if (ok && pendingIndex_ != -1 && current && pendingIndex_ < static_cast<int>(current->ratings.size())) {
            Rating& edited = *current->ratings[pendingIndex_];
            switch (field) {
            case Field::Name:
                edited.Name = text;
                break;
            case Field::Lower:
                edited.LowerScore = convertStringToInt(text, 0);
                // A new lower score can change the order: typing 70 over 50 sets LowerScore to 70
                // and sorts again. The pending index may then name another rating, so it must not
                // be used after this point.
                current->sortRatings();
                break;
            case Field::Upper:
                edited.UpperScore = convertStringToInt(text, 0);
                break;
            }
            refreshRatings();
        }
        pendingIndex_ = -1;
    });
}

void RatingsEdit::OnNameDoubleClick() { editField(Field::Name); }
void RatingsEdit::OnLowerScoreDoubleClick() { editField(Field::Lower); }
void RatingsEdit::OnUpperScoreDoubleClick() { editField(Field::Upper); }

void RatingsEdit::OnDeleteRatingClick() {
    pendingIndex_ = kit::selectedIndex(findElement(QStringLiteral("Ratings")));
    if (pendingIndex_ == -1) return;
    MainWindow* window = mainWindow();
    if (!window) return;
    window->showConfirmation("Are you sure you want to delete the qualification rating?", [this](bool yes) {
        std::shared_ptr<CourseEditor> course = currentCourse();
        if (yes && pendingIndex_ != -1 && course) {
            if (pendingIndex_ < static_cast<int>(course->ratings.size())) {
                // Ratings after the erased one drop by one index, so the pending row is cleared
                // below.
                course->ratings.erase(course->ratings.begin() + pendingIndex_);
                markCourseModified();
            }
            if (MainWindow* w = mainWindow()) w->showInfo("The rating was deleted.", "OK");
            refreshRatings();
        }
        pendingIndex_ = -1;
    });
}

void RatingsEdit::OnRatingSelectionChange() {
    std::shared_ptr<CourseEditor> course = currentCourse();
    // Despite the handler's name, the value comes from the RatingCondition element, not from the
    // row chosen in Ratings.
    QObject* condition = findElement(QStringLiteral("RatingCondition"));
    if (!course || !condition) return;
    course->RatingCondition = kit::selectedIndex(condition);
    markCourseModified();
}

void RatingsEdit::OnBackClick() {
    // Nothing is left to store here, since edits were written to the course when they were made.
    if (MainWindow* window = mainWindow()) window->requestPage(MainWindow::StageSelectionPage);
}

}  // namespace editor
