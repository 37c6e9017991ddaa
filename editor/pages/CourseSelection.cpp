/*
 * Drives the page where courses are picked and managed. Handlers are reached by name through the
 * handler table, act on the shared course list, then update the view in two steps:
 * reloadCategory() makes the list select its category again, and refreshCourses() fills the view
 * model for the category chosen on screen. Rows of the Courses element are used as indexes into
 * the list's courses, so the two must keep the same order. The delete and duplicate questions are
 * answered in callbacks that capture the page, which must still exist when they run.
 */
#include "editor/pages/CourseSelection.h"

#include "common/File.h"
#include "coursefile/Course.h"
#include "coursefile/CourseList.h"
#include "coursefile/archive/CourseArchive.h"
#include "editor/app/CourseDataObject.h"
#include "editor/app/Editor.h"
#include "editor/app/MainWindow.h"
#include "editor/app/ProgramSettings.h"
#include "platform/qtkit/Application.h"
#include "platform/qtkit/Elements.h"

namespace editor {

CourseSelection::CourseSelection(QQuickItem* parent) : kit::Page(QStringLiteral("CourseSelection"), parent) {}

CourseSelection::~CourseSelection() = default;

const kit::HandlerTable<CourseSelection>& CourseSelection::handlers() {
    // The table is built on the first call and shared by every page of this class. Two names may
    // lead to one method: OnCreateClick and OnCreateButton both run OnCreateButton, and the two
    // delete names are paired in the same way.
    static const kit::HandlerTable<CourseSelection> table{
        {"Click", "OnUpButton", &CourseSelection::OnUpButton},
        {"Click", "OnDownButton", &CourseSelection::OnDownButton},
        {"Click", "OnCreateButton", &CourseSelection::OnCreateButton},
        {"Click", "OnDeleteButton", &CourseSelection::OnDeleteButton},
        {"Click", "OnDuplicateButton", &CourseSelection::OnDuplicateButton},
        {"Click", "OnCreateClick", &CourseSelection::OnCreateButton},
        {"Click", "OnEditClick", &CourseSelection::OnEditClick},
        {"Click", "OnDeleteClick", &CourseSelection::OnDeleteButton},
        {"Click", "OnImportClick", &CourseSelection::OnImportClick},
        {"Click", "OnExportClick", &CourseSelection::OnExportClick},
        {"Click", "OnExitClick", &CourseSelection::OnExitClick},
        {"Click", "OnNewCategoryClick", &CourseSelection::OnNewCategoryClick},
        {"SelectionChanged", "OnCategorySelectionChange", &CourseSelection::OnCategorySelectionChange},
    };
    return table;
}

bool CourseSelection::connectEvent(QObject* source, const QString& event, const QString& handler) {
    return handlers().connect(this, source, event, handler);
}

bool CourseSelection::invokeHandler(const QString& handler) { return handlers().invoke(this, handler); }

QObject* CourseSelection::categories() const { return findElement(QStringLiteral("Categories")); }
QObject* CourseSelection::courses() const { return findElement(QStringLiteral("Courses")); }

void CourseSelection::reloadCategory() {
    std::shared_ptr<CourseList> list = courseList();
    if (!list) return;
    const int category = list->current;
    // With current set to -1, the call below is a change of category even though the index is the
    // same. The index has to be saved first, or it would be lost here.
    list->current = -1;
    list->selectCategory(category);
}

void CourseSelection::refreshCourses() {
    CourseDataObject* model = viewModel();
    const int category = kit::selectedIndex(categories());
    if (model && category != -1) model->loadCourses(category);
}

void CourseSelection::onInitialized() {
    std::shared_ptr<ProgramSettings> settings = programSettings();
    if (settings && categories()) kit::setSelectedIndex(categories(), settings->Category);
}

void CourseSelection::onVisibleChanged(bool visible) {
    if (!visible) return;
    reloadCategory();
    refreshCourses();
}

void CourseSelection::OnCategorySelectionChange() {
    const int category = kit::selectedIndex(categories());
    CourseDataObject* model = viewModel();
    if (model && category != -1) model->loadCourses(category);
}

void CourseSelection::OnUpButton() {
    QObject* list = courses();
    const int index = kit::selectedIndex(list);
    // The first course cannot move up. Otherwise the course is selected again at its new place, so
    // repeated clicks carry the same one on: from index 3 to 2, then to 1.
    if (!list || index <= 0) return;
    if (std::shared_ptr<CourseList> catalogue = courseList()) catalogue->moveCourse(index, -1);
    refreshCourses();
    kit::setSelectedIndex(list, index - 1);
}

void CourseSelection::OnDownButton() {
    QObject* list = courses();
    const int index = kit::selectedIndex(list);
    // The last row is refused: with 4 courses, index 3 reaches the limit of 4 - 1 and stays, while
    // index 2 moves to 3.
    if (!list || index < 0 || index >= kit::itemCount(list) - 1) return;
    if (std::shared_ptr<CourseList> catalogue = courseList()) catalogue->moveCourse(index, 1);
    refreshCourses();
    kit::setSelectedIndex(list, index + 1);
}

void CourseSelection::OnCreateButton() {
    std::shared_ptr<CourseList> list = courseList();
    const int category = kit::selectedIndex(categories());
    if (!list || category < 0 || category >= static_cast<int>(list->categories.size())) return;
    const std::string name = list->categories[category];
    if (name.empty()) return;
    std::shared_ptr<CourseEditor> course = CourseEditor::createNew(name, std::string());
    setCurrentCourse(course);
    if (!course) return;
    reloadCategory();
    refreshCourses();
    if (MainWindow* window = mainWindow()) window->requestPage(MainWindow::StageSelectionPage);
}

void CourseSelection::OnEditClick() {
    std::shared_ptr<CourseList> list = courseList();
    const int index = kit::selectedIndex(courses());
    if (!list || index < 0 || index >= static_cast<int>(list->courses.size())) return;
    std::shared_ptr<CourseItem> item = list->courses[index];
    if (!item) return;
    openCourse(item->category, item->Name, item->path);
    // The result of opening is read from currentCourse(); without a current course the page stays
    // where it is.
    if (!currentCourse()) return;
    if (MainWindow* window = mainWindow()) window->requestPage(MainWindow::StageSelectionPage);
}

void CourseSelection::OnDeleteButton() {
    // The index is held in a member until the callback deletes the course. It goes back to -1
    // after the deletion, so that it does not name the course that moved into the freed place.
    pendingIndex_ = kit::selectedIndex(courses());
    if (pendingIndex_ == -1) return;
    MainWindow* window = mainWindow();
    if (!window) return;
    window->showConfirmation("Are you sure you want to delete the course?", [this](bool yes) {
        if (!yes || pendingIndex_ == -1) return;
        if (std::shared_ptr<CourseList> list = courseList()) list->deleteCourse(pendingIndex_);
        if (CourseDataObject* model = viewModel()) model->loadCourses(-1);
        if (MainWindow* owner = mainWindow()) owner->showInfo("The course was deleted.", "OK");
        pendingIndex_ = -1;
    });
}

void CourseSelection::OnDuplicateButton() {
    std::shared_ptr<CourseList> list = courseList();
    const int index = kit::selectedIndex(courses());
    MainWindow* window = mainWindow();
    if (index == -1 || !window) return;
    std::string proposal;
    if (list && index >= 0 && index < static_cast<int>(list->courses.size()) && list->courses[index]) {
        // A course named Basics is proposed as Basics Copy; the user may change it.
        proposal = list->courses[index]->Name + " Copy";
    }
    window->showInput("New Course Name:", proposal, [this](bool ok, const std::string& text) {
        if (!ok || text.empty()) return;
        // List and selection are read again here, since the values found before the question may
        // no longer hold when it is answered. A cancel or an empty name has already ended the
        // callback without a message.
        std::shared_ptr<CourseList> catalogue = courseList();
        const int category = kit::selectedIndex(categories());
        if (!catalogue || category < 0 || category >= static_cast<int>(catalogue->categories.size())) return;
        const int course = kit::selectedIndex(courses());
        if (course < 0 || course >= static_cast<int>(catalogue->courses.size()) || !catalogue->courses[course]) return;
        const std::string categoryName = catalogue->categories[category];
        // The source is given by its file name, not by the displayed Name, which may differ from
        // it.
        const std::string source = fileBaseName(catalogue->courses[course]->path);
        MainWindow* owner = mainWindow();
        if (!CourseEditor::duplicateCourse(categoryName, source, text)) {
            if (owner) owner->showInfo("A duplicate course name exists or there was a problem duplicating the course.", "OK");
            return;
        }
        // A negative index means the name is not yet in the category's sort list; the test keeps a
        // second entry for the same name from being added.
        if (catalogue->sortIndexOf(categoryName, text) < 0) catalogue->sortListOf(categoryName).push_back(text);
        reloadCategory();
        refreshCourses();
        if (owner) owner->showInfo("The course was duplicated", "OK");
    });
}

void CourseSelection::OnImportClick() {
    if (!CourseImport::create()) return;
    CourseDataObject* model = viewModel();
    // Categories are filled first, as the archive may bring a new one, and refreshCourses() below
    // depends on the selection in that element.
    if (model) model->loadCategories();
    // The archive may have brought a course into the shown category: read it again.
    reloadCategory();
    refreshCourses();
    if (MainWindow* window = mainWindow()) window->showInfo(translate("CourseImported"), "OK");
}

void CourseSelection::OnExportClick() {
    std::shared_ptr<CourseList> list = courseList();
    if (!list) return;
    const int category = kit::selectedIndex(categories());
    const int index = kit::selectedIndex(courses());
    std::string categoryName;
    std::string course;
    if (category >= 0 && category < static_cast<int>(list->categories.size())) categoryName = list->categories[category];
    if (index >= 0 && index < static_cast<int>(list->courses.size()) && list->courses[index]) {
        course = fileBaseName(list->courses[index]->path);
    }
    // The two names stay empty when an index is out of range or the course is missing, so this one
    // test covers both lookups.
    if (categoryName.empty() || course.empty()) return;
    std::shared_ptr<CourseExport> exported = CourseExport::exportCourse(categoryName, course);
    if (!exported || !exported->exportToFolder()) return;
    if (MainWindow* window = mainWindow()) window->showInfo(translate("CourseExported"), "OK");
}

void CourseSelection::OnExitClick() {
    const int category = kit::selectedIndex(categories());
    // The category is noted in the settings object before the question, so it is kept even when
    // the user decides to stay. Nothing is written to the file here; that takes a call to save().
    if (category != -1) {
        if (std::shared_ptr<ProgramSettings> settings = programSettings()) settings->Category = category;
    }
    MainWindow* window = mainWindow();
    if (!window) return;
    window->showConfirmation("Are you sure you want to exit?", [](bool yes) {
        if (yes) kit::Application::shutdown(0);
    });
}

void CourseSelection::OnNewCategoryClick() {
    const std::string name = kit::text(findElement(QStringLiteral("NewCategoryName"))).toStdString();
    if (name.empty()) return;
    std::shared_ptr<CourseList> list = courseList();
    if (!list) return;
    const int index = list->createCategory(name);
    if (index == -1) return;
    CourseDataObject* model = viewModel();
    if (model) model->loadCategories();
    // The element needs the new entry before it can be selected, so loadCategories() comes first.
    // A result of -1 from createCategory() has already ended the method.
    kit::setSelectedIndex(categories(), index);
    if (model) model->loadCourses(index);
    if (MainWindow* window = mainWindow()) window->showInfo("The category was created", "OK");
}

}  // namespace editor
