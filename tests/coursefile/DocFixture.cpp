/*
 * Runs a test inside its own temporary copy of the data tree, with a working renderer and texture
 * cache plus a recording dialog and view model registered as the editor's global hooks.
 */
#include "tests/coursefile/DocFixture.h"

#include "coursefile/Course.h"
#include "editor/render/OffscreenRenderer.h"
#include "editor/render/ResourceManager.h"
#include "geometry/TargetScale.h"

namespace cfd {

void DocTest::SetUp() {
    testsupport::resetLog();
    editor::resetEditorHooks();
    TargetScale::clearApplicationWindowSize();
    dir = std::make_unique<testsupport::TempDir>();
    work = testsupport::copyDataTree(*dir);
    cwd = std::make_unique<testsupport::ScopedCwd>(work);
    renderer = std::make_shared<editor::OffscreenRenderer>();
    ASSERT_TRUE(renderer->create());
    resources = editor::ResourceManager::create();
    ASSERT_TRUE(resources);
    editor::setOffscreenRenderer(renderer);
    editor::setResourceManager(resources);
    // The hooks get the addresses of fixture members, so TearDown has to reset them before the
    // fixture is destroyed.
    editor::setInfoDialog(&dialog);
    editor::setCourseViewModel(&viewModel);
}

void DocTest::TearDown() {
    editor::setCurrentCourse(nullptr);
    editor::resetEditorHooks();
    resources.reset();
    renderer.reset();
    testsupport::resetLog();
    cwd.reset();
    dir.reset();
}

bool DocTest::logInOrder(const std::vector<std::string>& needles) const {
    const std::string page = testsupport::logPage();
    size_t at = 0;
    for (const std::string& needle : needles) {
        size_t found = page.find(needle, at);
        if (found == std::string::npos) return false;
        // The next search starts behind the whole match, so the needles "ab" and "b" need a second
        // "b" after "ab".
        at = found + needle.size();
    }
    return true;
}

}  // namespace cfd
