#pragma once
// A copy of the shipped data tree as the working folder, with the editor's
// offscreen renderer, texture cache, information dialog and view model
// installed (the dialog and the view model record what they are asked).
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/render/EditorHooks.h"
#include "tests/support/TestSupport.h"

namespace editor {
class OffscreenRenderer;
class ResourceManager;
}  // namespace editor

namespace cfd {

struct RecordingDialog : editor::InfoDialog {
    void showInfo(const std::string& message, const std::string& caption) override {
        messages.push_back(message);
        captions.push_back(caption);
    }
    std::vector<std::string> messages;
    std::vector<std::string> captions;
};

struct CountingViewModel : editor::CourseViewModel {
    void loadRatings() override { ++ratings; }
    void loadInstructions() override { ++instructions; }
    int ratings = 0;
    int instructions = 0;
};

class DocTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Relative to the working folder.
    std::string file(const std::string& relative) const { return work + "/" + relative; }
    // The log entries written since the fixture started, in order of the needles;
    // true when each needle occurs after the previous one.
    bool logInOrder(const std::vector<std::string>& needles) const;

    std::unique_ptr<testsupport::TempDir> dir;
    std::string work;
    std::unique_ptr<testsupport::ScopedCwd> cwd;
    std::shared_ptr<editor::OffscreenRenderer> renderer;
    std::shared_ptr<editor::ResourceManager> resources;
    RecordingDialog dialog;
    CountingViewModel viewModel;
};

}  // namespace cfd
