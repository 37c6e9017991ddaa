/*
 * Runs each test against a real editor window on its own copy of the data tree. SetUp enters that
 * copy, installs the scripted dialogs and starts the editor; TearDown undoes this, with the
 * shutdown first. Tests act through elements found by name, while category and course names are
 * read from the view model, so a check sees the result of the handlers. The application object
 * outlives the single test, which is why shared flags are reset on both sides.
 */
#include "tests/editor/EditorFixture.h"

#include "coursefile/Course.h"
#include "editor/render/EditorHooks.h"
#include "editor/app/CourseDataObject.h"
#include "editor/app/Editor.h"
#include "platform/qtkit/Application.h"
#include "platform/qtkit/Elements.h"
#include "tests/editor/EditorKit.h"

namespace edtest {

namespace {

// One application object for the whole test program.
[[maybe_unused]] ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new KitEnvironment("editor_pages_test"));

}  // namespace

// A cancel leaves the caller's string untouched. The title is recorded either way, so titles also
// counts the dialogs that were cancelled.
bool ScriptedDialogs::chooseFolder(const std::string& title, std::string& chosen) {
    titles.push_back(title);
    if (folder.empty()) return false;
    chosen = folder;
    return true;
}

bool ScriptedDialogs::chooseFile(const std::string& title, const std::string&, const std::string&,
                                 const std::string&, std::string& path) {
    titles.push_back(title);
    if (file.empty()) return false;
    path = file;
    return true;
}

void EditorTest::SetUp() {
    testsupport::resetLog();
    workFolder = testsupport::copyDataTree(dir);
    // The editor uses paths relative to the current folder, so this must come before start.
    cwd = std::make_unique<testsupport::ScopedCwd>(workFolder);
    editor::courseModified = false;
    kit::Application::clearFailure();
    kit::setFileDialogs(&dialogs);
    if (startEditor) start();
}

void EditorTest::start() {
    window = startEditorWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(page("CourseSelection"), nullptr);
}

// The window pointer is taken by reference and nulled, so lookups return null until start is
// called again. A test that stops the editor itself has the shutdown run once more in TearDown.
void EditorTest::stop() { stopEditorWindow(window); }

void EditorTest::TearDown() {
    // Shutdown writes the sort order and needs the working folder to be current, so cwd is
    // released last.
    stop();
    kit::setFileDialogs(nullptr);
    kit::Application::clearFailure();
    editor::courseModified = false;
    cwd.reset();
}

kit::Page* EditorTest::page(const char* name) const {
    return window ? qobject_cast<kit::Page*>(window->findElement(QLatin1String(name))) : nullptr;
}

QObject* EditorTest::element(const char* name) const {
    kit::Page* selection = page("CourseSelection");
    return selection ? selection->findElement(QLatin1String(name)) : nullptr;
}

QObject* EditorTest::windowElement(const char* name) const {
    return window ? window->findElement(QLatin1String(name)) : nullptr;
}

void EditorTest::click(const char* name) {
    // The page is searched before the window, so a page element wins over a dialog element of the
    // same name.
    QObject* button = element(name);
    if (!button) button = windowElement(name);
    ASSERT_NE(button, nullptr) << name;
    ASSERT_TRUE(kit::click(button)) << name;
}

void EditorTest::selectCategory(int index) { kit::setSelectedIndex(element("Categories"), index); }
void EditorTest::selectCourse(int index) { kit::setSelectedIndex(element("Courses"), index); }
int EditorTest::selectedCourse() const { return kit::selectedIndex(element("Courses")); }

void EditorTest::answer(bool yes) {
    ASSERT_TRUE(dialogShown("ConfirmationDialog"));
    click(yes ? "YesButton" : "NoButton");
}

void EditorTest::enter(const std::string& text) {
    ASSERT_TRUE(dialogShown("InputDialog"));
    kit::setText(windowElement("InputText"), QString::fromStdString(text));
    click("OKButton");
}

bool EditorTest::dialogShown(const char* dialog) const { return kit::isVisible(windowElement(dialog)); }

std::string EditorTest::infoMessage() const {
    // An empty result stands for a closed dialog, which lets tests compare "no message" like any
    // other text.
    if (!dialogShown("InfoDialog")) return std::string();
    return kit::text(windowElement("InfoMessage")).toStdString();
}

std::vector<std::string> EditorTest::categoryNames() const {
    std::vector<std::string> names;
    auto* categories = editor::viewModel()->categories();
    for (int i = 0; i < categories->count(); ++i) names.push_back(categories->item(i)->getName().toStdString());
    return names;
}

std::vector<std::string> EditorTest::courseNames() const {
    std::vector<std::string> names;
    auto* courses = editor::viewModel()->courses();
    for (int i = 0; i < courses->count(); ++i) names.push_back(courses->item(i)->getName().toStdString());
    return names;
}

}  // namespace edtest
