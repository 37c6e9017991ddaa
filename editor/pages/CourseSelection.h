#pragma once
// The course editor's first page: pick a course category and a course; create,
// open, duplicate, delete and reorder courses inside their category, create a
// category, export a course into an archive, import an archive, and leave.
// It works on the course list, the view model's Categories and Courses, the
// current course and the main window's dialogs and page switch.
#include "platform/qtkit/Events.h"
#include "platform/qtkit/Page.h"

namespace editor {

class CourseSelection : public kit::Page {
    Q_OBJECT
public:
    explicit CourseSelection(QQuickItem* parent = nullptr);
    ~CourseSelection() override;

    bool connectEvent(QObject* source, const QString& event, const QString& handler) override;
    bool invokeHandler(const QString& handler) override;

    // The index of the course a pending delete question is about; -1 when none.
    int pendingIndex() const { return pendingIndex_; }

    void OnUpButton();
    void OnDownButton();
    void OnCreateButton();
    void OnDeleteButton();
    void OnDuplicateButton();
    void OnEditClick();
    void OnImportClick();
    void OnExportClick();
    void OnExitClick();
    void OnNewCategoryClick();
    void OnCategorySelectionChange();

protected:
    void onInitialized() override;
    void onVisibleChanged(bool visible) override;

private:
    static const kit::HandlerTable<CourseSelection>& handlers();
    QObject* categories() const;
    QObject* courses() const;
    // The course list re-reads the current category's folder.
    void reloadCategory();
    // The view model's Courses refilled for the "Categories" selection.
    void refreshCourses();

    int pendingIndex_ = -1;
};

}  // namespace editor
