#pragma once
// The page on which a course is edited as a whole: its name, description,
// passing score and condition, screen-size choice, range card, lighting
// condition and media, and its ordered stages. From here the author goes on
// to a stage, to a stage's instructions or to the course's ratings, saves the
// course or leaves it. Control values are copied from the course when the page
// is shown and back into it before a save and before leaving for another page.
#include <string>

#include "platform/qtkit/Events.h"
#include "platform/qtkit/Page.h"

namespace editor {

class StageSelection : public kit::Page {
    Q_OBJECT
public:
    explicit StageSelection(QQuickItem* parent = nullptr);
    ~StageSelection() override;

    bool connectEvent(QObject* source, const QString& event, const QString& handler) override;
    bool invokeHandler(const QString& handler) override;

    // The stage a pending delete, duplicate or rename is about; -1 when none.
    int pendingIndex() const { return pendingIndex_; }

    // Copies the controls into the current course.
    void storeFields();

    void OnUpButton();
    void OnDownButton();
    void OnAddButton();
    void OnEditButton();
    void OnDeleteButton();
    void OnDuplicateButton();
    void OnScreenSizeButton();
    void OnEditInstructionsClick();
    void OnEditRatingsClick();
    void OnSaveClick();
    void OnCancelClick();
    void OnNameChange();
    void OnDescriptionChange();
    void OnScoreConditionChange();
    void OnLightingConditionChange();
    void OnRangeCardChange();
    void OnMediaChange();
    void OnStageNameDoubleClick();

protected:
    void onVisibleChanged(bool visible) override;

private:
    static const kit::HandlerTable<StageSelection>& handlers();
    QObject* stages() const;
    void fill();
    // Refills the view model's Stages and selects wanted (-1: the last stage).
    void refreshStages(int wanted);
    // The selected stage made current and the page of that index requested.
    void editSelected(int page);
    void leaveCourse();
    void loadTokensOfCard(int index);

    int pendingIndex_ = -1;
    // What the page showed for a reference this machine's lists do not hold:
    // such a field is stored back unchanged unless the author picks another entry.
    struct Reference {
        int shownIndex = 0;
        bool unknown = false;
    };
    Reference rangeCard_, lighting_, media_;
};

}  // namespace editor
