#pragma once
// The course editor's kit application on Qt's offscreen platform, shared by the
// test programs that drive its real page files.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editor/app/MainWindow.h"
#include "platform/qtkit/Application.h"

namespace edtest {

// One kit application for the whole test program, with the editor's
// components registered; programName is its first argument.
class KitEnvironment : public ::testing::Environment {
public:
    explicit KitEnvironment(const char* programName) : name_(programName) {}
    void SetUp() override;
    void TearDown() override;

private:
    // The application keeps argc and argv for its whole life.
    std::string name_;
    int argc_ = 1;
    char* argv_[2] = {nullptr, nullptr};
    std::unique_ptr<kit::Application> application_;
};

// The editor started and its main window made from the page files; null when
// either fails.
editor::MainWindow* startEditorWindow();
// Closes the window (when there is one) and shuts the editor down.
void stopEditorWindow(editor::MainWindow*& window);

}  // namespace edtest
