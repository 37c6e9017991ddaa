#pragma once
// The page on which the qualification ratings of the current course are set:
// named score bands with a lower and an upper bound, and the rating condition
// that says which result they are compared with.
#include "platform/qtkit/Events.h"
#include "platform/qtkit/Page.h"

namespace editor {

class RatingsEdit : public kit::Page {
    Q_OBJECT
public:
    explicit RatingsEdit(QQuickItem* parent = nullptr);
    ~RatingsEdit() override;

    bool connectEvent(QObject* source, const QString& event, const QString& handler) override;
    bool invokeHandler(const QString& handler) override;

    int pendingIndex() const { return pendingIndex_; }

    void OnAddRatingClick();
    void OnDeleteRatingClick();
    void OnBackClick();
    void OnNameDoubleClick();
    void OnLowerScoreDoubleClick();
    void OnUpperScoreDoubleClick();
    void OnRatingSelectionChange();

protected:
    void onVisibleChanged(bool visible) override;

private:
    enum class Field { Name, Lower, Upper };
    static const kit::HandlerTable<RatingsEdit>& handlers();
    void editField(Field field);
    // Refills Ratings from the course and marks the course modified.
    void refreshRatings();

    int pendingIndex_ = -1;
};

}  // namespace editor
