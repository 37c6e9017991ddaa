#pragma once
// The target edit page: the behaviour of the selected target of the current
// stage (its motion, the motion's repeat and delay, the face and hit sounds,
// when it shows and for how long, the hits that disable it, no-shoot, and the
// score token of the course's range card). The controls are filled when the
// page becomes visible; the values reach the target only through Back.
#include "platform/qtkit/Events.h"
#include "platform/qtkit/Page.h"

namespace editor {

class TargetEdit : public kit::Page {
    Q_OBJECT
public:
    explicit TargetEdit(QQuickItem* parent = nullptr);
    ~TargetEdit() override;

    bool connectEvent(QObject* source, const QString& event, const QString& handler) override;
    bool invokeHandler(const QString& handler) override;

    void fillFields();
    void storeFields();
    void OnBackClick();

protected:
    void onVisibleChanged(bool visible) override;

private:
    static const kit::HandlerTable<TargetEdit>& handlers();
    QObject* field(const char* name) const;

    // The score-token entry shown when the page was filled: a token not in the
    // list (or a course without a range card) is kept unless the choice changes.
    int shownToken_ = -1;
};

}  // namespace editor
