#pragma once
// The stage edit page: the scene view of one stage, the image lists from which
// backgrounds, targets and objects are dragged onto it, the stage's par time
// and round limit, and the position, distance and distance unit of the
// selected target, with the commands that align, edit, duplicate and delete
// the selected target and change its distance step by step. The page holds no
// course data: every field is read from and written to the current course's
// current stage and selected target.
#include "platform/qtkit/Events.h"
#include "platform/qtkit/Page.h"

namespace editor {

class StageEdit : public kit::Page {
    Q_OBJECT
public:
    explicit StageEdit(QQuickItem* parent = nullptr);
    ~StageEdit() override;

    bool connectEvent(QObject* source, const QString& event, const QString& handler) override;
    bool invokeHandler(const QString& handler) override;

    // Fills every field from the current stage and the selected target.
    void fillFields();
    // The position, distance and unit fields from the selected target (empty
    // and feet without one).
    void refreshTargetFields();
    // The selected target's distance changes by notches x the modifier step
    // (of the modifiers held now, or of those given).
    void changeDistanceByModifier(float notches);
    void changeDistanceByModifier(float notches, Qt::KeyboardModifiers modifiers);
    void changeDistanceBy(float step, int index);
    // Asks, then deletes the selected target.
    void deleteSelectedTarget();
    // Asks for a name, then copies the selected target.
    void duplicateSelectedTarget();
    // The scene keys; acts only on events whose source is the scene view.
    // True when the key was taken.
    bool onPreviewKeyDown(QObject* source, int key, Qt::KeyboardModifiers modifiers);
    // Par time and round limit into the current stage.
    void storeStageFields();

    void OnEditTargetClick();
    void OnDeleteClick();
    void OnBackClick();
    void OnCenterHorizontallyClick();
    void OnCenterVerticallyClick();
    void OnLeftEdgeClick();
    void OnRightEdgeClick();
    void OnTopEdgeClick();
    void OnBottomEdgeClick();
    void OnUpButton();
    void OnDownButton();
    void OnDuplicateButton();
    void OnFilterSelectionChange();
    void OnMaterialSelectionChange();
    void OnUnitsChange();
    void OnXChange();
    void OnYChange();
    void OnDistanceChange();
    void OnRoundLimitChange();
    void OnParTimeChange();

protected:
    void onVisibleChanged(bool visible) override;

private:
    static const kit::HandlerTable<StageEdit>& handlers();
    QObject* field(const char* name) const;
    void onDeleteConfirmed(bool yes);
    void onDuplicateNameEntered(bool ok, const std::string& text);

    bool filling_ = false;
};

// The remembered stage edit page: the last one created, forgotten when it goes.
StageEdit* stageEditPage();

}  // namespace editor
