// The course selection page driven through its named elements and handlers.
#include "tests/editor/EditorFixture.h"

#include "common/File.h"
#include "coursefile/Course.h"
#include "coursefile/CourseList.h"
#include "coursefile/StageManager.h"
#include "editor/app/CourseDataObject.h"
#include "editor/app/Editor.h"
#include "editor/app/ProgramSettings.h"
#include "platform/qtkit/Application.h"
#include "platform/qtkit/Elements.h"

#include <QTimer>
#include <QApplication>
#include <zip.h>

using namespace edtest;
using testsupport::readText;
using testsupport::writeText;

namespace {

// Display order of the Samples category in a fresh data tree; tests select by these positions, 0
// to 3. It is not alphabetical, so a listing by file name, with Night Qualification second, can be
// told apart from it.
const std::vector<std::string> kSamples = {"Basic Drill", "Steel Challenge", "Night Qualification", "Training Tour"};

std::string samplePath(const std::string& base) { return "Courses/Samples/" + base + ".crs"; }

// The names in a category's "SortOrder.xml", in order.
std::vector<std::string> sortOrderFile(const std::string& path) {
    // A plain text search stands in for an XML parser, so entities such as &amp; would come back
    // undecoded. Skipping 6 characters passes "<Name>"; when no "</Name>" follows, substr takes
    // the rest of the text as the last name.
    std::vector<std::string> names;
    const std::string text = readText(path);
    size_t at = 0;
    while ((at = text.find("<Name>", at)) != std::string::npos) {
        at += 6;
        const size_t end = text.find("</Name>", at);
        names.push_back(text.substr(at, end - at));
    }
    return names;
}

// A zip file of those entries (a name ending "/" is a folder) with that comment.
void writeZip(const std::string& path, const std::string& comment,
              const std::vector<std::pair<std::string, std::string>>& entries) {
    // The ASSERT macros only return from this void helper. The calling test carries on after a
    // failure here, without a finished archive.
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, content] : entries) {
        if (name.back() == '/') {
            ASSERT_GE(zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8), 0);
            continue;
        }
        // The final 0 leaves ownership of the bytes with the caller, and libzip reads them only in
        // zip_close. The loop therefore binds by reference, so that the buffers are those of the
        // caller's entries and still exist at that point.
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        ASSERT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0);
    }
    zip_set_archive_comment(archive, comment.data(), static_cast<zip_uint16_t>(comment.size()));
    // The archive reaches the disk only here; before this call, entries and comment are just
    // pending changes.
    ASSERT_EQ(zip_close(archive), 0);
}

}  // namespace

class CourseSelectionTest : public EditorTest {
protected:
    // Index 1 holds as long as the categories are "Lane Drills" and "Samples"; a new category that
    // sorts ahead of them would shift it. A failed check ends this helper, not the test that
    // called it.
    void openSamples() {
        selectCategory(1);
        ASSERT_EQ(courseNames(), kSamples);
    }
};

TEST_F(CourseSelectionTest, StartsOnTheStoredCategoryAndListsCoursesInTheirSortOrder) {
    EXPECT_EQ(categoryNames(), (std::vector<std::string>{"Lane Drills", "Samples"}));
    EXPECT_EQ(kit::selectedIndex(element("Categories")), 0);
    EXPECT_EQ(courseNames(), std::vector<std::string>{"Lane Drill"});
    EXPECT_EQ(selectedCourse(), -1);
    EXPECT_EQ(window->currentPage(), 0);
    EXPECT_TRUE(kit::isVisible(page("CourseSelection")));
    openSamples();
}

// The cases share one running editor, so each expected order is the result of all clicks up to
// that row, not of that click alone.
TEST_F(CourseSelectionTest, UpAndDownMoveTheSelectedCourseAndTheSortOrderIsWrittenAtShutdown) {
    openSamples();
    struct Case {
        const char* button;
        int selected;
        int selectedAfter;
        std::vector<std::string> order;
    };
    // The first four rows must change nothing: no selection, top course up, bottom course down.
    // Then Down at 0 swaps Basic Drill with Steel Challenge and the selection follows to 1; Up at
    // 3 lifts Training Tour over Night Qualification and the selection ends at 2.
    const std::vector<Case> cases = {
        {"UpButton", -1, -1, kSamples},
        {"DownButton", -1, -1, kSamples},
        {"UpButton", 0, 0, kSamples},
        {"DownButton", 3, 3, kSamples},
        {"DownButton", 0, 1, {"Steel Challenge", "Basic Drill", "Night Qualification", "Training Tour"}},
        {"UpButton", 3, 2, {"Steel Challenge", "Basic Drill", "Training Tour", "Night Qualification"}},
    };
    for (const Case& c : cases) {
        selectCourse(c.selected);
        click(c.button);
        EXPECT_EQ(courseNames(), c.order) << c.button << " at " << c.selected;
        EXPECT_EQ(selectedCourse(), c.selectedAfter) << c.button << " at " << c.selected;
    }
    // Memory only until the editor ends.
    EXPECT_EQ(sortOrderFile(work("Courses/Samples/SortOrder.xml")), kSamples);
    // Shutdown is what writes the file, so it has to come before the second read; TearDown would
    // be too late for the check.
    stop();
    EXPECT_EQ(sortOrderFile(work("Courses/Samples/SortOrder.xml")), cases.back().order);
}

TEST_F(CourseSelectionTest, CreateMakesAnUnnamedCurrentCourseAndShowsTheStageSelectionPage) {
    // With no category selected there is nowhere to put a course, so the click must neither make
    // one nor request a page; -1 means that no page is requested.
    selectCategory(-1);
    click("CreateButton");
    EXPECT_FALSE(editor::currentCourse());
    EXPECT_EQ(window->requestedPage(), -1);

    openSamples();
    click("CreateCourseButton");
    ASSERT_TRUE(editor::currentCourse());
    EXPECT_EQ(editor::currentCourse()->category, "Samples");
    EXPECT_EQ(editor::currentCourse()->Name, "");
    EXPECT_EQ(courseNames(), kSamples);
    // The click only files a request for page 2. The switch itself is checked after a rendered
    // frame, so a test that looks at currentPage has to call renderFrame first.
    EXPECT_EQ(window->requestedPage(), 2);
    window->renderFrame(0.0);
    EXPECT_EQ(window->currentPage(), 2);
    EXPECT_FALSE(kit::isVisible(page("CourseSelection")));
    EXPECT_TRUE(kit::isVisible(windowElement("StageSelection")));
}

TEST_F(CourseSelectionTest, EditOpensTheSelectedCourseFromTheFileItsEntryNames) {
    // Opening the category leaves no course selected, so this first Edit click must do nothing.
    openSamples();
    click("EditCourseButton");
    EXPECT_FALSE(editor::currentCourse());
    // A course whose Name differs from its file name opens from its file.
    std::string text = readText(work(samplePath("Night Qualification")));
    // 32 is the length of the replaced element: 6 for "<Name>", 19 for the name and 7 for
    // "</Name>". If the sample's text changes so that find fails, replace throws
    // std::out_of_range.
    text.replace(text.find("<Name>Night Qualification</Name>"), 32, "<Name>Night Shoot</Name>");
    writeText(work(samplePath("Night Qualification")), text);
    // The file was changed behind the running editor. Hiding and showing the page makes it read
    // the courses again, after which entry 2 carries the new name at its old position.
    kit::setVisible(page("CourseSelection"), false);
    kit::setVisible(page("CourseSelection"), true);
    ASSERT_EQ(courseNames()[2], "Night Shoot");
    selectCourse(2);
    click("EditCourseButton");
    ASSERT_TRUE(editor::currentCourse());
    EXPECT_EQ(editor::currentCourse()->Name, "Night Shoot");
    // baseName stays with the file while Name comes from its content; mixing the two up would look
    // for a "Night Shoot.crs" that does not exist.
    EXPECT_EQ(editor::currentCourse()->baseName, "Night Qualification");
    EXPECT_EQ(window->requestedPage(), 2);
}

TEST_F(CourseSelectionTest, DeleteAsksFirstAndAfterYesTheCourseIsGone) {
    openSamples();
    selectCourse(1);
    click("DeleteButton");
    // The page is disabled while the question is open and must be usable again after No, with both
    // the list and the file untouched.
    EXPECT_EQ(page("CourseSelection")->property("enabled").toBool(), false);
    answer(false);
    EXPECT_TRUE(page("CourseSelection")->property("enabled").toBool());
    EXPECT_EQ(courseNames(), kSamples);
    EXPECT_TRUE(fileExists(samplePath("Steel Challenge")));

    // The course is selected again so that the second round does not depend on what No leaves
    // selected. It also goes through the other delete button, which must ask the same question.
    selectCourse(1);
    click("DeleteCourseButton");
    answer(true);
    EXPECT_FALSE(fileExists(samplePath("Steel Challenge")));
    EXPECT_EQ(courseNames(), (std::vector<std::string>{"Basic Drill", "Night Qualification", "Training Tour"}));
    EXPECT_EQ(infoMessage(), "The course was deleted.");
    click("InfoButton");
    EXPECT_FALSE(dialogShown("InfoDialog"));
    // The deleted name must also drop out of the order written at shutdown, not only out of the
    // list in memory.
    stop();
    EXPECT_EQ(sortOrderFile(work("Courses/Samples/SortOrder.xml")),
              (std::vector<std::string>{"Basic Drill", "Night Qualification", "Training Tour"}));
}

TEST_F(CourseSelectionTest, DuplicateProposesACopyNameAndListsTheCopyLast) {
    openSamples();
    selectCourse(0);
    click("DuplicateButton");
    ASSERT_TRUE(dialogShown("InputDialog"));
    // The box is filled in beforehand with the course name plus " Copy", and OK accepts that
    // proposal as it stands.
    EXPECT_EQ(kit::text(windowElement("InputText")).toStdString(), "Basic Drill Copy");
    click("OKButton");
    EXPECT_EQ(infoMessage(), "The course was duplicated");
    EXPECT_EQ(courseNames().back(), "Basic Drill Copy");
    EXPECT_EQ(courseNames().size(), 5u);

    // The copy is the course itself under its new name, written by the course writer.
    auto copy = editor::CourseEditor::open("Samples", "Basic Drill Copy", samplePath("Basic Drill Copy"));
    // Both files are opened from disk and compared, so the check covers what was written and not
    // just the entry in the list.
    auto original = editor::CourseEditor::open("Samples", "Basic Drill", samplePath("Basic Drill"));
    ASSERT_TRUE(copy && original);
    EXPECT_EQ(copy->Name, "Basic Drill Copy");
    EXPECT_EQ(copy->Description, original->Description);
    EXPECT_EQ(copy->stageManager->stages.size(), original->stageManager->stages.size());
}

TEST_F(CourseSelectionTest, DuplicateOfACourseWhoseNameDiffersFromItsFileRenamesTheCopy) {
    std::string text = readText(work(samplePath("Training Tour")));
    // 26 is 6 for "<Name>", 13 for "Training Tour" and 7 for "</Name>". The new name holds an
    // ampersand, escaped in the file but listed as "Tour & Drill".
    text.replace(text.find("<Name>Training Tour</Name>"), 26, "<Name>Tour &amp; Drill</Name>");
    writeText(work(samplePath("Training Tour")), text);
    // A restart makes the editor load the changed file; the entry keeps position 3 although its
    // name no longer matches the file name.
    stop();
    start();
    selectCategory(1);
    ASSERT_EQ(courseNames()[3], "Tour & Drill");
    selectCourse(3);
    click("DuplicateButton");
    EXPECT_EQ(kit::text(windowElement("InputText")).toStdString(), "Tour & Drill Copy");
    click("OKButton");
    EXPECT_EQ(infoMessage(), "The course was duplicated");
    // The copy's file is named after the decoded text, with "&" and not "&amp;", and its Name
    // element has to be rewritten to match.
    auto copy = editor::CourseEditor::open("Samples", "", samplePath("Tour & Drill Copy"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Name, "Tour & Drill Copy");
    EXPECT_EQ(courseNames().back(), "Tour & Drill Copy");
}

TEST_F(CourseSelectionTest, DuplicateRefusesExistingAndPathLikeNamesAndWritesNothing) {
    openSamples();
    // The first name is taken by another sample; the others hold a separator, a parent step, a
    // colon or a control character, which could lead out of the category folder or make a bad file
    // name. All get the same message.
    const std::vector<std::string> refused = {"Steel Challenge", "../Lane Drills/Evil", "a/b", "a\\b",
                                              "..", "c:evil", std::string("tab\there")};
    for (const std::string& name : refused) {
        selectCourse(0);
        click("DuplicateButton");
        enter(name);
        EXPECT_EQ(infoMessage(), "A duplicate course name exists or there was a problem duplicating the course.")
            << name;
        click("InfoButton");
        EXPECT_EQ(courseNames(), kSamples) << name;
    }
    // Counting the files on disk catches a stray copy that the list would not show. The vector is
    // reused, and expecting 1 rather than 5 relies on listFiles starting it afresh.
    std::vector<std::string> files;
    listFiles("Courses/Samples/*.crs", files);
    EXPECT_EQ(files.size(), 4u);
    listFiles("Courses/Lane Drills/*.crs", files);
    EXPECT_EQ(files.size(), 1u);
    EXPECT_FALSE(fileExists("Courses/a"));

    // Cancel and an emptied box do nothing.
    selectCourse(0);
    click("DuplicateButton");
    // OK with an empty box keeps the input dialog open, so Cancel is needed to leave it, and
    // neither step may raise a message.
    kit::setText(windowElement("InputText"), QString());
    click("OKButton");
    EXPECT_TRUE(dialogShown("InputDialog"));
    click("CancelButton");
    EXPECT_FALSE(dialogShown("InputDialog"));
    EXPECT_FALSE(dialogShown("InfoDialog"));
}

TEST_F(CourseSelectionTest, NewCategoryIsCreatedAndSelectedButPathLikeOrExistingNamesAreRefused) {
    struct Case {
        const char* name;
        bool created;
    };
    // Refusals are silent here, unlike those of duplicating: the info dialog appears only for a
    // created category. The one valid name comes last, so no earlier dialog can blur the refused
    // cases.
    const Case cases[] = {{"", false},         {"Samples", false}, {"../Outside", false}, {"a/b", false},
                          {"x:y", false},      {"Drills", true}};
    for (const Case& c : cases) {
        kit::setText(element("NewCategoryName"), QString::fromUtf8(c.name));
        click("NewCategoryButton");
        EXPECT_EQ(dialogShown("InfoDialog"), c.created) << c.name;
        if (c.created) {
            EXPECT_EQ(infoMessage(), "The category was created");
            click("InfoButton");
        }
    }
    EXPECT_EQ(categoryNames(), (std::vector<std::string>{"Drills", "Lane Drills", "Samples"}));
    // Index 0 was selected at the start as well, so this alone proves little. The empty course
    // list shows that the selection is now the new "Drills" and not "Lane Drills", which has a
    // course.
    EXPECT_EQ(kit::selectedIndex(element("Categories")), 0);
    EXPECT_TRUE(courseNames().empty());
    EXPECT_TRUE(directoryExists("Courses/Drills"));
    // "../Outside" taken from Courses would end up beside it in the working folder, which is where
    // this looks.
    EXPECT_FALSE(directoryExists("Outside"));
    EXPECT_FALSE(directoryExists("Courses/a"));
    EXPECT_EQ(kit::text(element("NewCategoryName")).toStdString(), "Drills");
}

TEST_F(CourseSelectionTest, ExportWritesTheArchiveAndImportBringsTheCourseBack) {
    testsupport::TempDir outside;
    openSamples();
    selectCourse(0);
    // Cancelled: nothing shown.
    click("ExportButton");
    EXPECT_FALSE(dialogShown("InfoDialog"));
    dialogs.folder = outside.path();
    click("ExportButton");
    EXPECT_EQ(infoMessage(), "The course was exported.");
    click("InfoButton");
    const std::string archive = outside.file("Basic Drill.kvz");
    ASSERT_TRUE(fileExists(archive));

    // The course is deleted before the import, so that its file can only be there again because
    // the archive brought it back.
    selectCourse(0);
    click("DeleteButton");
    answer(true);
    click("InfoButton");
    ASSERT_FALSE(fileExists(samplePath("Basic Drill")));

    dialogs.file = archive;
    click("ImportButton");
    EXPECT_EQ(infoMessage(), "The course was imported.");
    EXPECT_TRUE(fileExists(samplePath("Basic Drill")));
    // Only presence is checked; the position an imported course gets is left open.
    const std::vector<std::string> names = courseNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "Basic Drill"), names.end()) << ::testing::PrintToString(names);
}

TEST_F(CourseSelectionTest, ImportOfAHostileArchiveIsRefusedAndWritesNothing) {
    testsupport::TempDir outside;
    const std::string path = outside.file("Hostile.kvz");
    const std::string course = "<Course><Name>Evil</Name></Course>";
    // The first entry alone would be an ordinary course and the second climbs out of the folder.
    // Since Evil.crs must not appear either, one bad entry has to refuse the whole archive, not
    // just be skipped.
    writeZip(path, "Kelvane Export", {{"Courses/Samples/Evil.crs", course}, {"../../../escaped.txt", course}});

    openSamples();
    dialogs.file = path;
    click("ImportButton");
    EXPECT_EQ(infoMessage(), "Unable to import course.");
    click("InfoButton");
    EXPECT_FALSE(fileExists(samplePath("Evil")));
    EXPECT_FALSE(fileExists(dir.file("escaped.txt")));
    EXPECT_FALSE(fileExists(work("../../../escaped.txt")));
    EXPECT_EQ(courseNames(), kSamples);
    EXPECT_TRUE(testsupport::logContains("Refusing archive entry"));

    // Cancelling the file dialog shows nothing either.
    dialogs.file.clear();
    click("ImportButton");
    EXPECT_FALSE(dialogShown("InfoDialog"));
}

// A failed export or import is told in the editor's dialog, not only in the log;
// a cancelled one shows nothing.
TEST_F(CourseSelectionTest, FailedExportsAndImportsAreShown) {
    testsupport::TempDir outside;
    const std::string foreign = outside.file("Foreign.kvz");
    writeZip(foreign, "Other Export", {{"Courses/", ""}});
    // A null logged skips the log check. An empty shown matches because infoMessage returns an
    // empty string when no dialog is up, so cancelled and failed cases share one loop.
    const struct {
        const char* what;
        const char* button;
        std::string folder;  // the folder dialog's answer
        std::string file;    // the file dialog's answer
        const char* logged;
        const char* shown;   // empty: nothing shown
    } cases[] = {
        {"export to a missing folder", "ExportButton", outside.file("gone"), "", "Unable to close zip file",
         "Unable to export course."},
        {"export cancelled", "ExportButton", "", "", nullptr, ""},
        {"import of another program's archive", "ImportButton", "", foreign, "File is not correct import type",
         "Unable to import course."},
        {"import of a missing archive", "ImportButton", "", outside.file("none.kvz"),
         "Unable to open imported course zip file", "Unable to import course."},
        {"import cancelled", "ImportButton", "", "", nullptr, ""},
    };
    openSamples();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The log is cleared for each case; otherwise a line left by an earlier one could satisfy
        // the check.
        testsupport::resetLog();
        selectCourse(0);
        dialogs.folder = c.folder;
        dialogs.file = c.file;
        click(c.button);
        if (c.logged) {
            EXPECT_TRUE(testsupport::logContains(c.logged)) << testsupport::logPage();
        }
        EXPECT_EQ(infoMessage(), c.shown);
        // An open dialog would carry its message into the next case and spoil the cancelled ones.
        if (dialogShown("InfoDialog")) click("InfoButton");
    }
    EXPECT_EQ(courseNames(), kSamples);
}

TEST_F(CourseSelectionTest, ExitStoresTheCategoryEvenOnNoAndYesEndsTheApplication) {
    openSamples();
    click("ExitButton");
    answer(false);
    // The category is stored by the Exit click itself, before the question is settled, so it must
    // be 1 even after No.
    EXPECT_EQ(editor::programSettings()->Category, 1);

    click("ExitButton");
    // Ending the application has no effect before its event loop runs. The zero timer holds back
    // the Yes until exec is processing events.
    QTimer::singleShot(0, [this] { answer(true); });
    // The guard ends with the test, so that it cannot end a later test's loop.
    QTimer guard;
    guard.setSingleShot(true);
    // If Yes does not end the loop, the guard does so after 5000 ms with code 7, so the test fails
    // on the comparison with 0 instead of hanging.
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    guard.start(5000);
    EXPECT_EQ(QApplication::exec(), 0);

    stop();
    EXPECT_EQ(readText(work("EditorSettings.ini")), "[Settings]\nCategory = 1\n");
    // Starting again shows that the stored value is also read: the editor opens on category 1
    // without selecting it.
    start();
    EXPECT_EQ(kit::selectedIndex(element("Categories")), 1);
    EXPECT_EQ(courseNames(), kSamples);
}

TEST_F(CourseSelectionTest, ABrokenSortOrderListsTheCategoryByFileName) {
    stop();
    // The second name is cut off before its closing tag. The intact first entry must not count
    // either: Steel Challenge is expected third, by file name, not first.
    writeText(work("Courses/Samples/SortOrder.xml"), "<Name>Steel Challenge</Name><Name>Basic");
    start();
    EXPECT_TRUE(testsupport::logContains("SortOrder.xml"));
    selectCategory(1);
    EXPECT_EQ(courseNames(),
              (std::vector<std::string>{"Basic Drill", "Night Qualification", "Steel Challenge", "Training Tour"}));
    // Moving Training Tour from 3 to 2 and stopping shows that the fallback order can be edited
    // and that a complete file replaces the broken one.
    selectCourse(3);
    click("UpButton");
    stop();
    EXPECT_EQ(sortOrderFile(work("Courses/Samples/SortOrder.xml")),
              (std::vector<std::string>{"Basic Drill", "Night Qualification", "Training Tour", "Steel Challenge"}));
}
