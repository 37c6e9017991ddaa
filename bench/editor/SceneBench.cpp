// Course editor scene figures: one redraw of the stage picture with 50 and with
// 200 targets at 1280 x 720 (the course background and the targets drawn by
// the CPU compositor, then handed to the scene view), as the frame after a
// change does it, the same painted whole (as the first frame of a stage or
// after a change of every target), and the frame after each move while one of
// 200 is dragged.
// Runs on a private copy of the built data tree; QT_QPA_PLATFORM defaults to offscreen.
#include <benchmark/benchmark.h>

#include "coursefile/Course.h"
#include "editor/render/EditorHooks.h"
#include "coursefile/Stage.h"
#include "coursefile/StageManager.h"
#include "coursefile/TargetManager.h"
#include "editor/app/Editor.h"
#include "editor/app/MainWindow.h"
#include "editor/render/OffscreenRenderer.h"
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

// The stage edit page showing the first stage of the sample course with count
// targets on a grid (the seventh selected), its first frame drawn.
struct SceneWithTargets {
    explicit SceneWithTargets(benchmark::State& state, int count) : state_(state) {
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
        if (!editor::editorStartup()) {
            state.SkipWithError("start-up failed");
            return;
        }
        window = static_cast<editor::MainWindow*>(editor::createMainWindow(*made));
        if (!window || !editor::openCourse("Samples", "Basic Drill", "Courses/Samples/Basic Drill.crs")) {
            state.SkipWithError("no window or course");
            return;
        }
        std::shared_ptr<editor::CourseEditor> course = editor::currentCourse();
        course->stageManager->currentStageIndex = 0;
        stage = course->stageManager->getCurrentStage();
        const char* const images[] = {"Bullseye.png", "IPSC.png", "B27.png"};
        // Ten columns 120 apart; rows 130 apart while they fit, then from the top
        // again half a step over, so that more targets overlap.
        for (int i = 0; static_cast<int>(stage->targets->size()) < count; ++i) {
            const int layer = i / 50, row = (i / 10) % 5;
            stage->addTarget("Target", 60 + (i % 10) * 120 + layer * 30, 90 + row * 130 + layer * 20, images[i % 3]);
        }
        stage->targets->select(7);
        window->requestPage(editor::MainWindow::StageEditPage);
        window->renderFrame(0.0);
        ready = true;
    }
    ~SceneWithTargets() {
        if (stage) state_.counters["targets"] = static_cast<double>(stage->targets->size());
        delete window;
        editor::editorShutdown();
        editor::releaseUserInterfaceObjects();
    }
    benchmark::State& state_;
    editor::MainWindow* window = nullptr;
    std::shared_ptr<editor::Stage> stage;
    bool ready = false;
};

// One timed frame: the stage drawn where it changed and handed to the scene
// view. Kept out of line so that a profiler can count only these, e.g.
// valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*timedFrame*'.
__attribute__((noinline)) void timedFrame() {
    editor::updateSceneTexture();
    benchmark::DoNotOptimize(editor::sceneView()->picture().constBits());
}

void redrawScene(benchmark::State& state, int count, bool whole) {
    SceneWithTargets scene(state, count);
    if (!scene.ready) return;
    for (auto _ : state) {
        if (whole) editor::offscreenRenderer()->forgetComposedScene();
        editor::markSceneDirty();
        timedFrame();
    }
}

void SceneRedrawWith50Targets(benchmark::State& state) { redrawScene(state, 50, false); }
void SceneRedrawWith200Targets(benchmark::State& state) { redrawScene(state, 200, false); }
void SceneFullRedrawWith50Targets(benchmark::State& state) { redrawScene(state, 50, true); }
void SceneFullRedrawWith200Targets(benchmark::State& state) { redrawScene(state, 200, true); }

// A target dragged back and forth by a few pixels, one redraw per move, as a
// drag with the mouse does it. A press picks the topmost target under the
// pointer, so the one dragged is the target on top at the press point (the
// counter "dragged" names it), selected by that press.
void dragTarget(benchmark::State& state, int pressX, int pressY) {
    SceneWithTargets scene(state, 200);
    if (!scene.ready) return;
    std::shared_ptr<editor::CourseEditor> course = editor::currentCourse();
    if (!course->selectTargetAt(pressX, pressY)) {
        state.SkipWithError("no target under the press");
        return;
    }
    const int dragged = course->selectedTargetIndex;
    state.counters["dragged"] = dragged;
    editor::updateSceneTexture();
    int step = 0;
    for (auto _ : state) {
        const float dx = (step++ % 8) < 4 ? 3.0f : -3.0f;
        course->stageManager->moveTargetBy(dx, 1.0f - 2.0f * (step % 2), dragged);
        timedFrame();
    }
}

// Pressed where the target on top is a large one wholly inside the scene.
void SceneDragOneOf200Targets(benchmark::State& state) { dragTarget(state, 840, 160); }
// Pressed in the middle of the scene: the target on top there reaches over the
// bottom edge, so each move changes its visible part and scales it again.
void SceneDragOneOf200TargetsOverTheEdge(benchmark::State& state) { dragTarget(state, 640, 360); }

// CPU time counts every thread of the process: QPainter may hand work to its pool.
BENCHMARK(SceneRedrawWith50Targets)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(SceneRedrawWith200Targets)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(SceneFullRedrawWith50Targets)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(SceneFullRedrawWith200Targets)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(SceneDragOneOf200Targets)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(SceneDragOneOf200TargetsOverTheEdge)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
