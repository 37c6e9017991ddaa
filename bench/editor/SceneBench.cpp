// Course editor scene figure: one redraw of the stage picture with 50 targets
// at 1280 x 720 (the course background and the targets drawn by the CPU
// compositor, then handed to the scene view), as the frame after a change does it.
// Runs on a private copy of the built data tree; QT_QPA_PLATFORM defaults to offscreen.
#include <benchmark/benchmark.h>

#include "coursefile/Course.h"
#include "editor/render/EditorHooks.h"
#include "coursefile/Stage.h"
#include "coursefile/StageManager.h"
#include "coursefile/TargetManager.h"
#include "editor/app/Editor.h"
#include "editor/app/MainWindow.h"
#include "editor/scene/SceneView.h"
#include "platform/qtkit/Application.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct BenchTree {
    BenchTree() {
        root = fs::temp_directory_path() / ("tessedit-scene-bench-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::copy(TESS_DATATREE, root, fs::copy_options::recursive);
        fs::current_path(root / "Programs/Simulator/Bin");
    }
    ~BenchTree() {
        fs::current_path(fs::temp_directory_path());
        fs::remove_all(root);
    }
    fs::path root;
};

void SceneRedrawWith50Targets(benchmark::State& state) {
    static BenchTree tree;
    static int argc = 1;
    static char name[] = "editor_scene_bench";
    static char* argv[] = {name, nullptr};
    // Made once and never destroyed: the engine outlives the benchmark's statics.
    static kit::Application* made = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        auto* application = new kit::Application(argc, argv, editor::kUiFolder);
        editor::registerComponents(*application);
        return application;
    }();
    kit::Application& app = *made;
    if (!editor::editorStartup()) {
        state.SkipWithError("start-up failed");
        return;
    }
    auto* window = static_cast<editor::MainWindow*>(editor::createMainWindow(app));
    if (!window || !editor::openCourse("Samples", "Basic Drill", "Courses/Samples/Basic Drill.crs")) {
        state.SkipWithError("no window or course");
        return;
    }
    std::shared_ptr<editor::CourseEditor> course = editor::currentCourse();
    course->stageManager->currentStageIndex = 0;
    std::shared_ptr<editor::Stage> stage = course->stageManager->getCurrentStage();
    const char* const images[] = {"Bullseye.png", "IPSC.png", "B27.png"};
    for (int i = 0; stage->targets->size() < 50; ++i) {
        stage->addTarget("Target", 60 + (i % 10) * 120, 90 + (i / 10) * 130, images[i % 3]);
    }
    stage->targets->select(7);
    window->requestPage(editor::MainWindow::StageEditPage);
    window->renderFrame(0.0);
    for (auto _ : state) {
        editor::markSceneDirty();
        editor::updateSceneTexture();
        benchmark::DoNotOptimize(editor::sceneView()->picture().constBits());
    }
    state.counters["targets"] = static_cast<double>(stage->targets->size());
    delete window;
    editor::editorShutdown();
    editor::releaseUserInterfaceObjects();
}
// CPU time counts every thread of the process: QPainter may hand work to its pool.
BENCHMARK(SceneRedrawWith50Targets)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
