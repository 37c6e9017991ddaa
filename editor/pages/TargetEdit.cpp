/*
 * Carries values between the selected target and the page's controls, which are looked up by name
 * on each use. Becoming visible fills the controls; the Back handler reads them into the target
 * and then requests the stage edit page. Both directions fetch the target afresh from the current
 * course, so nothing here holds on to it. The one value remembered between them is the score-token
 * entry shown at filling, which the storing side needs to tell an untouched selector from a new
 * choice.
 */
#include "editor/pages/TargetEdit.h"

#include <cstdio>

#include "common/ScoreTokenList.h"
#include "common/SoundList.h"
#include "common/Strings.h"
#include "coursefile/Course.h"
#include "editor/render/EditorHooks.h"
#include "coursefile/Target.h"
#include "editor/app/CourseDataObject.h"
#include "editor/app/Editor.h"
#include "editor/app/MainWindow.h"
#include "platform/qtkit/Elements.h"

namespace editor {

namespace {

// Six decimals, so 0.5 becomes "0.500000"; the largest float has 39 digits before the point and
// still fits the buffer.
QString floatText(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return QString::fromLatin1(text);
}

std::string textOf(QObject* box) { return kit::text(box).toStdString(); }

// Null without a current course as well as without a selected target, so callers need one test
// only.
std::shared_ptr<Target> selectedTarget() {
    std::shared_ptr<CourseEditor> course = currentCourse();
    return course ? course->getSelectedTarget() : nullptr;
}

// The sound name of a selector index: "None" for 0 and for an index without a sound.
std::string soundAt(int index) {
    // Undoes the shift made when filling: the sound at list position 2 is shown as entry 3, and
    // entry 3 reads item 2 here.
    CourseDataObject* model = viewModel();
    std::shared_ptr<SoundList> sounds = model ? model->soundList() : nullptr;
    if (!sounds || index < 1) return "None";
    std::shared_ptr<SoundItem> item = sounds->getItem(index - 1);
    return item ? item->name : std::string("None");
}

// Marks the course modified only on a real difference, so leaving the page with untouched values
// need not mark it. Both arguments must have exactly the same type, as T is deduced from each.
template <class T>
void store(T& field, const T& value) {
    if (field == value) return;
    field = value;
    markCourseModified();
}

}  // namespace

TargetEdit::TargetEdit(QQuickItem* parent) : kit::Page(QStringLiteral("TargetEdit"), parent) {}

TargetEdit::~TargetEdit() = default;

const kit::HandlerTable<TargetEdit>& TargetEdit::handlers() {
    // Built once, on the first call, and shared by connecting and invoking.
    static const kit::HandlerTable<TargetEdit> table{
        {"Click", "OnBackClick", &TargetEdit::OnBackClick},
    };
    return table;
}

bool TargetEdit::connectEvent(QObject* source, const QString& event, const QString& handler) {
    return handlers().connect(this, source, event, handler);
}

bool TargetEdit::invokeHandler(const QString& handler) { return handlers().invoke(this, handler); }

// storeFields() tests the result for null, so a control that is not found leaves its value in the
// target alone.
QObject* TargetEdit::field(const char* name) const { return findElement(QLatin1String(name)); }

void TargetEdit::onVisibleChanged(bool visible) {
    if (visible) fillFields();
}

void TargetEdit::fillFields() {
    // Raised for the whole filling and lowered at the end, also when there is no target.
    uiRefreshing = true;
    std::shared_ptr<Target> target = selectedTarget();
    if (target) {
        kit::setSelectedIndex(field("TargetAction"), target->TargetAction);
        kit::setChecked(field("RepeatAction"), target->RepeatAction);
        kit::setText(field("RepeatDelay"), floatText(target->RepeatActionDelay));
        CourseDataObject* model = viewModel();
        if (std::shared_ptr<SoundList> sounds = model ? model->soundList() : nullptr) {
            // Adding 1 keeps entry 0 free for "None".
            kit::setSelectedIndex(field("FaceSound"), sounds->indexOf(target->FaceSound) + 1);
            kit::setSelectedIndex(field("HitSound"), sounds->indexOf(target->Sound) + 1);
        }
        kit::setText(field("ShowDelay"), floatText(target->InitialDelay));
        kit::setText(field("FaceTime"), floatText(target->ShowTime));
        kit::setText(field("RequiredHits"), QString::number(target->HitsToDisable));
        kit::setChecked(field("NoShoot"), target->NoShoot);

        // Stays 0 when the target has no token, when there is no token list or when the list lacks
        // the token.
        int token = 0;
        std::shared_ptr<ScoreTokenList> tokens = model ? model->scoreTokenList() : nullptr;
        if (!target->ScoreToken.empty() && tokens) {
            const std::vector<std::string>& list = tokens->tokens();
            for (size_t i = 0; i < list.size(); ++i) {
                if (list[i] == target->ScoreToken) {
                    token = static_cast<int>(i);
                    break;
                }
            }
        }
        kit::setSelectedIndex(field("ScoreTokens"), token);
        // Must record the entry just selected, since storeFields() compares the selector with it.
        shownToken_ = token;
        std::shared_ptr<CourseEditor> course = currentCourse();
        kit::setEnabled(field("ScoreTokens"), course && !course->RangeCard.empty());
    }
    uiRefreshing = false;
}

// Without a selected target nothing is stored.
void TargetEdit::storeFields() {
    std::shared_ptr<Target> target = selectedTarget();
    if (!target) return;
    if (QObject* action = field("TargetAction")) store(target->TargetAction, kit::selectedIndex(action));
    if (QObject* repeat = field("RepeatAction")) store(target->RepeatAction, kit::isChecked(repeat));
    if (QObject* delay = field("RepeatDelay")) store(target->RepeatActionDelay, convertStringToFloat(textOf(delay), 0.0f));
    if (QObject* face = field("FaceSound")) target->setFaceSound(soundAt(kit::selectedIndex(face)));
    if (QObject* hit = field("HitSound")) target->setSound(soundAt(kit::selectedIndex(hit)));
    if (QObject* show = field("ShowDelay")) {
        const std::string text = textOf(show);
        // An emptied box keeps the target's present value instead of storing 0.
        if (!text.empty()) store(target->InitialDelay, convertStringToFloat(text, 0.0f));
    }
    if (QObject* face = field("FaceTime")) {
        const std::string text = textOf(face);
        if (!text.empty()) store(target->ShowTime, convertStringToFloat(text, 0.0f));
    }
    if (QObject* hits = field("RequiredHits")) {
        const std::string text = textOf(hits);
        if (!text.empty()) target->setHitsToDisable(convertStringToInt(text, 0));
    }
    if (QObject* noShoot = field("NoShoot")) store(target->NoShoot, kit::isChecked(noShoot));
    if (QObject* tokens = field("ScoreTokens")) {
        const int index = kit::selectedIndex(tokens);
        // Entry 0 also stands for a token that could not be found; returning here keeps that
        // token. Going from entry 3 to entry 0 passes this test and clears it.
        if (index == shownToken_ && index == 0) return;
        std::string token;
        CourseDataObject* model = viewModel();
        std::shared_ptr<ScoreTokenList> list = model ? model->scoreTokenList() : nullptr;
        // Entry 0 or an index past the list leaves the token empty.
        if (index >= 1 && list && index < list->count()) token = list->tokens()[static_cast<size_t>(index)];
        store(target->ScoreToken, token);
    }
}

void TargetEdit::OnBackClick() {
    // Stored before the page is requested, so the target is already up to date by then.
    storeFields();
    if (MainWindow* window = mainWindow()) window->requestPage(MainWindow::StageEditPage);
}

}  // namespace editor
