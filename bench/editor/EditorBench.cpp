// Course editor figures: start-up to the first shown page (start-up objects,
// main window with its page files, first frame drawn), and listing a category
// of 500 courses (the course list reading the folder, the view model refilled).
// Runs on a private copy of the built data tree; QT_QPA_PLATFORM defaults to offscreen.
#include <benchmark/benchmark.h>

#include "common/File.h"
#include "coursefile/CourseList.h"
#include "editor/app/CourseDataObject.h"
#include "editor/app/Editor.h"
#include "editor/app/MainWindow.h"
#include "platform/qtkit/Application.h"

#include <QEventLoop>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A copy of the data tree with an extra category "Many" of 500 courses; the
// working folder is its "Bin".
struct BenchTree {
    BenchTree() {
        root = fs::temp_directory_path() / ("tessedit-bench-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::copy(TESS_DATATREE, root, fs::copy_options::recursive);
        work = root / "Programs/Simulator/Bin";
        fs::create_directories(work / "Courses/Many");
        const fs::path sample = work / "Courses/Samples/Basic Drill.crs";
        for (int i = 0; i < 500; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Course %03d.crs", i);
            fs::copy_file(sample, work / "Courses/Many" / name);
        }
        fs::current_path(work);
    }
    ~BenchTree() {
        fs::current_path(fs::temp_directory_path());
        fs::remove_all(root);
    }
    fs::path root;
    fs::path work;
};

kit::Application& application() {
    static BenchTree tree;
    static int argc = 1;
    static char name[] = "editor_bench";
    static char* argv[] = {name, nullptr};
    static kit::Application* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        auto* made = new kit::Application(argc, argv, editor::kUiFolder);
        editor::registerComponents(*made);
        return made;
    }();
    return *app;
}

void StartupToFirstShownPage(benchmark::State& state) {
    kit::Application& app = application();
    for (auto _ : state) {
        if (!editor::editorStartup()) {
            state.SkipWithError("start-up failed");
            break;
        }
        kit::Window* window = editor::createMainWindow(app);
        if (!window) {
            state.SkipWithError("no main window");
            break;
        }
        QEventLoop loop;
        QObject::connect(window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        window->show();
        loop.exec();
        state.PauseTiming();
        delete window;
        editor::editorShutdown();
        editor::releaseUserInterfaceObjects();
        state.ResumeTiming();
    }
}
BENCHMARK(StartupToFirstShownPage)->Unit(benchmark::kMillisecond)->Iterations(10);

void ListCategoryOf500Courses(benchmark::State& state) {
    application();
    if (!editor::editorStartup()) {
        state.SkipWithError("start-up failed");
        return;
    }
    std::shared_ptr<editor::CourseList> list = editor::courseList();
    const int many = static_cast<int>(std::find(list->categories.begin(), list->categories.end(), "Many") -
                                      list->categories.begin());
    editor::CourseDataObject* model = editor::viewModel();
    for (auto _ : state) {
        // As the course selection page reloads a category: read the folder afresh.
        list->current = -1;
        model->loadCourses(many);
        benchmark::DoNotOptimize(model->courses()->count());
    }
    state.counters["courses"] = model->courses()->count();
    editor::editorShutdown();
    editor::releaseUserInterfaceObjects();
}
BENCHMARK(ListCategoryOf500Courses)->Unit(benchmark::kMillisecond);

}  // namespace
