#pragma once
// The course editor started on a fresh copy of the built data tree, with its
// main window made from the real page files on the offscreen platform.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/app/MainWindow.h"
#include "platform/qtkit/FileDialogs.h"
#include "platform/qtkit/Page.h"
#include "tests/support/TestSupport.h"

namespace edtest {

// Answers of the file and folder dialogs; an empty answer is a cancel.
class ScriptedDialogs : public kit::FileDialogs {
public:
    bool chooseFolder(const std::string& title, std::string& folder) override;
    bool chooseFile(const std::string& title, const std::string& filterName, const std::string& pattern,
                    const std::string& startFolder, std::string& path) override;
    std::string folder;
    std::string file;
    std::vector<std::string> titles;
};

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Start-up and the main window (SetUp does both unless startEditor is false).
    bool startEditor = true;
    void start();
    void stop();

    kit::Page* page(const char* name) const;
    QObject* element(const char* name) const;  // on the course selection page
    QObject* windowElement(const char* name) const;
    // Clicks the named button of the course selection page (or of the window's dialogs).
    void click(const char* name);
    void selectCategory(int index);
    void selectCourse(int index);
    int selectedCourse() const;
    void answer(bool yes);
    void enter(const std::string& text);  // into the input dialog, then OK
    bool dialogShown(const char* dialog) const;
    std::string infoMessage() const;
    std::vector<std::string> categoryNames() const;
    std::vector<std::string> courseNames() const;
    // Path of a file of the working folder.
    std::string work(const std::string& relative) const { return workFolder + "/" + relative; }

    testsupport::TempDir dir;
    std::string workFolder;
    std::unique_ptr<testsupport::ScopedCwd> cwd;
    editor::MainWindow* window = nullptr;
    ScriptedDialogs dialogs;
};

}  // namespace edtest
