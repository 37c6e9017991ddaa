// Writes the sample course "Courses/Samples/Training Tour.crs" into a working
// folder with the course editor's writer, then reads it back with the editor's
// reader; any log entry of either fails the run.
//   gen-sample-course <working folder>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "common/File.h"
#include "common/Log.h"
#include "common/MediaCtrl.h"
#include "coursefile/Course.h"
#include "editor/render/EditorHooks.h"
#include "editor/render/OffscreenRenderer.h"
#include "editor/render/ResourceManager.h"
#include "tools/gen-sample-course/SampleCourse.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <working folder>\n", argv[0]);
        return 2;
    }
    // The log page of this run goes to a scratch folder, never into the data tree.
    char scratch[] = "/tmp/gen-sample-course-XXXXXX";
    if (!::mkdtemp(scratch) || ::chdir(scratch) != 0) return 1;
    Log::getInstance();
    if (::chdir(argv[1]) != 0) {
        std::fprintf(stderr, "gen-sample-course: cannot enter %s\n", argv[1]);
        return 1;
    }
    CMediaCtrl::setRecordsAlwaysInFolder(true);
    auto renderer = std::make_shared<editor::OffscreenRenderer>();
    auto resources = editor::ResourceManager::create();
    bool ok = renderer->create() && resources;
    editor::setOffscreenRenderer(renderer);
    editor::setResourceManager(resources);
    createDirectory("Courses");
    createDirectory(std::string("Courses/") + samplecourse::kCategory);

    ok = ok && samplecourse::write();
    const std::string path = editor::CourseEditor::coursePath(samplecourse::kCategory, samplecourse::kName);
    if (ok) ok = editor::CourseEditor::open(samplecourse::kCategory, samplecourse::kName, path) != nullptr;
    const std::string page = Log::getInstance()->page();
    const bool logged = page.find("Error: ") != std::string::npos;
    if (!ok || logged) std::fprintf(stderr, "gen-sample-course: %s failed\n%s\n", path.c_str(), page.c_str());

    editor::setCurrentCourse(nullptr);
    editor::resetEditorHooks();
    resources.reset();
    renderer.reset();
    if (::chdir(scratch) == 0) {
        Log::release();
        ::unlink("Log.html");
    }
    ::rmdir(scratch);
    return ok && !logged ? 0 : 1;
}
