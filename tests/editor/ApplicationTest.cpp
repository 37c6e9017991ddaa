// Start-up, shutdown and the editor settings file; factories that cannot make
// their window.
#include "tests/editor/EditorFixture.h"

#include "common/File.h"
#include "coursefile/Course.h"
#include "coursefile/archive/CourseArchive.h"
#include "editor/app/CourseDataObject.h"
#include "editor/app/Editor.h"
#include "editor/app/ProgramSettings.h"
#include "platform/qtkit/Application.h"

using namespace edtest;
using testsupport::readText;
using testsupport::writeText;

class ApplicationTest : public EditorTest {
protected:
    // Set in the constructor because gtest runs it before SetUp. The tests here call the start-up
    // themselves, often after preparing or removing files that it reads.
    ApplicationTest() { startEditor = false; }
};

TEST_F(ApplicationTest, CommandLineFlags) {
    struct Case {
        std::vector<const char*> argv;
        uint32_t flags;
    };
    // Flags are matched with exact case, combine by OR and may come in any order among unknown
    // words. The arrays have no closing null pointer, so the parser has to stop at the count it is
    // given.
    const Case cases[] = {
        {{"tessedit"}, 0},
        {{"Launcher"}, 0},  // the program path is never compared
        {{"tessedit", "launcher"}, 0},
        {{"tessedit", "TestMode"}, editor::kTestModeFlag},
        {{"tessedit", "Launcher", "other", "TestMode"}, editor::kTestModeFlag | editor::kLauncherFlag},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(editor::parseCommandLine(static_cast<int>(c.argv.size()), c.argv.data()), c.flags);
    }
}

TEST_F(ApplicationTest, EditorSettingsAreReadWithTheirExactCaseAndWrittenAtShutdown) {
    struct Case {
        const char* file;  // null: no file
        int category;
    };
    const Case cases[] = {
        {nullptr, 0},
        {"[Settings]\nCategory = 1\n", 1},
        {"[Settings]\ncategory = 1\n", 0},
        {"[settings]\nCategory = 1\n", 0},
        {"[Settings]\nCategory = many\n", 0},
        {"[Settings]\nCategory\n", 0},
    };
    // Each round starts from a deleted file, so nothing of the case before can leak in. A wrong
    // case in the section or key, a value that is no number and a key without "=" all give the
    // default 0.
    for (const Case& c : cases) {
        deleteFile("EditorSettings.ini");
        if (c.file) writeText(work("EditorSettings.ini"), c.file);
        auto settings = editor::ProgramSettings::create();
        ASSERT_TRUE(settings);
        EXPECT_EQ(settings->Category, c.category) << (c.file ? c.file : "no file");
    }
    deleteFile("EditorSettings.ini");
    // With no file present, a start and stop must create one holding the default. The comparison
    // is exact, so the text also shows that unset import caps are not written.
    start();
    stop();
    EXPECT_EQ(readText(work("EditorSettings.ini")), "[Settings]\nCategory = 0\n");
}

// The archive import's caps: set in the file they reach the import and are
// written back; absent, or not a positive number, the import keeps its defaults.
TEST_F(ApplicationTest, ImportCapsFromTheSettingsReachTheArchiveImport) {
    // Megabytes become bytes: 10 * 1024 * 1024 = 10485760. The ratio of -4 is ignored, and save()
    // leaves it out of the file instead of writing it back.
    writeText(work("EditorSettings.ini"),
              "[Settings]\nCategory = 1\nImportMaxMegabytes = 10\nImportMaxEntries = 50\nImportMaxRatio = -4\n");
    auto settings = editor::ProgramSettings::create();
    ASSERT_TRUE(settings);
    EXPECT_EQ(editor::CourseImport::limits().maxTotalBytes, 10u * 1024 * 1024);
    EXPECT_EQ(editor::CourseImport::limits().maxEntries, 50u);
    EXPECT_EQ(editor::CourseImport::limits().maxRatio, editor::CourseImport::Limits().maxRatio);
    ASSERT_TRUE(settings->save());
    EXPECT_EQ(readText(work("EditorSettings.ini")),
              "[Settings]\nCategory = 1\nImportMaxMegabytes = 10\nImportMaxEntries = 50\n");
    deleteFile("EditorSettings.ini");
    // The limits are shared by the whole process and still hold the 50 from above. Creating the
    // settings without a file has to put the default back, or the old cap would stay in force.
    ASSERT_TRUE(editor::ProgramSettings::create());
    EXPECT_EQ(editor::CourseImport::limits().maxEntries, editor::CourseImport::Limits().maxEntries);
}

TEST_F(ApplicationTest, StartUpWithoutCategoriesFailsAtTheCourseListAndStillWritesTheSettings) {
    // A value other than the default, so the final check can tell settings that were read and kept
    // from settings that were never loaded. Start-up must read them before it fails at the course
    // list.
    writeText(work("EditorSettings.ini"), "[Settings]\nCategory = 1\n");
    ASSERT_TRUE(deleteDirectoryTree("Courses/Samples"));
    ASSERT_TRUE(deleteDirectoryTree("Courses/Lane Drills"));
    EXPECT_FALSE(editor::editorStartup());
    EXPECT_TRUE(testsupport::logContains("Unable to create course list"));
    stop();
    EXPECT_EQ(readText(work("EditorSettings.ini")), "[Settings]\nCategory = 1\n");
}

TEST_F(ApplicationTest, AWindowWithoutDictionariesOrWithABrokenPageIsNeverHandedOut) {
    // Missing dictionaries are fatal for the window: the caller gets null and the application is
    // marked as failed, although editorStartup itself succeeded.
    ASSERT_TRUE(deleteDirectoryTree("EditorUI/Translations"));
    ASSERT_TRUE(editor::editorStartup());
    EXPECT_EQ(editor::createMainWindow(*kit::Application::instance()), nullptr);
    EXPECT_TRUE(kit::Application::failed());
    EXPECT_TRUE(testsupport::logContains("Unable to find any langauges"));
    EXPECT_TRUE(testsupport::logContains("Unable to create main window"));
    stop();

    // The failure mark belongs to the application and outlives the first half. Without clearing it
    // and the log, the checks below would pass on the old entries.
    kit::Application::clearFailure();
    testsupport::resetLog();
    createDirectory("EditorUI/Translations");
    // The dictionary has to be restored first, since otherwise creation would stop there and never
    // reach the broken page.
    writeText(work("EditorUI/Translations/Translations-English.qml"), "import QtQuick\nItem {}\n");
    writeText(work("EditorUI/CourseSelection.qml"), "import QtQuick\nItem { this is no page }\n");
    ASSERT_TRUE(editor::editorStartup());
    kit::Window* broken = editor::createMainWindow(*kit::Application::instance());
    // The window exists but the program ends with a failure code.
    EXPECT_TRUE(kit::Application::failed());
    EXPECT_NE(kit::Application::failCode(), 0);
    EXPECT_TRUE(testsupport::logContains("Unable to create page CourseSelection"));
    // A window that was handed out belongs to the caller, even when the application has been
    // marked as failed.
    delete broken;
}

TEST_F(ApplicationTest, OpenCourseRefusesEmptyTextsAndKeepsTheCurrentCourse) {
    start();
    ASSERT_TRUE(editor::openCourse("Samples", "Basic Drill", "Courses/Samples/Basic Drill.crs"));
    auto current = editor::currentCourse();
    // One text is empty in each row, so each argument is proved to be checked by itself. The
    // refusal comes before the open course is touched.
    const char* const cases[][3] = {{"", "n", "p"}, {"c", "", "p"}, {"c", "n", ""}};
    for (const auto& c : cases) {
        testsupport::resetLog();
        EXPECT_FALSE(editor::openCourse(c[0], c[1], c[2]));
        EXPECT_TRUE(testsupport::logContains("Course info is invalid"));
        EXPECT_EQ(editor::currentCourse(), current);
    }
    // These texts are all filled, so the call goes past that check and fails in loading. By then
    // the former course has been given up, which is why none is open afterwards.
    EXPECT_FALSE(editor::openCourse("Samples", "None", "Courses/Samples/None.crs"));
    EXPECT_FALSE(editor::currentCourse());
}

TEST_F(ApplicationTest, DictionariesWithoutTheTranslationsPrefixGiveAnEmptyLanguageListAndAWindow) {
    // Here the folder exists but its one file lacks the prefix. That is no failure: the window is
    // made, the language list is empty and no language is selected.
    ASSERT_TRUE(deleteFile("EditorUI/Translations/Translations-English.qml"));
    writeText(work("EditorUI/Translations/English.qml"), "import QtQuick\nItem {}\n");
    ASSERT_TRUE(editor::editorStartup());
    window = static_cast<editor::MainWindow*>(editor::createMainWindow(*kit::Application::instance()));
    EXPECT_NE(window, nullptr);
    EXPECT_FALSE(kit::Application::failed());
    EXPECT_EQ(editor::viewModel()->languages()->count(), 0);
    EXPECT_EQ(editor::viewModel()->selectedLanguage(), nullptr);
}
