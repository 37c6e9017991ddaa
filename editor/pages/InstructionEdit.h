#pragma once
// The page on which the instructions of the current stage are written: the
// lines the player shows before the stage starts, and the instruction delay.
// Texts are edited one at a time in the main window's input dialog.
#include "platform/qtkit/Events.h"
#include "platform/qtkit/Page.h"

namespace editor {

class InstructionEdit : public kit::Page {
    Q_OBJECT
public:
    explicit InstructionEdit(QQuickItem* parent = nullptr);
    ~InstructionEdit() override;

    bool connectEvent(QObject* source, const QString& event, const QString& handler) override;
    bool invokeHandler(const QString& handler) override;

    int pendingIndex() const { return pendingIndex_; }

    void OnAddInstructionClick();
    void OnDeleteInstructionClick();
    void OnBackClick();
    void OnInstructionDoubleClick();

protected:
    void onVisibleChanged(bool visible) override;

private:
    static const kit::HandlerTable<InstructionEdit>& handlers();
    QObject* instructions() const;

    int pendingIndex_ = -1;
};

}  // namespace editor
