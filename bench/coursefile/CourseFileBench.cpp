// Writing and reading a course of 20 stages with 50 targets each, in a copy of
// the built data tree, with the target pictures already in the texture cache.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "common/MediaCtrl.h"
#include "coursefile/Course.h"
#include "editor/render/EditorHooks.h"
#include "coursefile/Instructions.h"
#include "coursefile/Stage.h"
#include "coursefile/StageManager.h"
#include "coursefile/Target.h"
#include "coursefile/TargetManager.h"
#include "editor/render/OffscreenRenderer.h"
#include "editor/render/ResourceManager.h"

namespace fs = std::filesystem;
using namespace editor;

namespace {

struct Tree {
    std::string root;
    std::string oldCwd;
    std::shared_ptr<OffscreenRenderer> renderer;
    std::shared_ptr<ResourceManager> resources;
    std::shared_ptr<CourseEditor> course;

    Tree() {
        char pattern[] = "/tmp/coursefile-bench-XXXXXX";
        root = ::mkdtemp(pattern);
        // The root already exists, so the contents of the data tree are copied straight into it.
        fs::copy(TESS_DATATREE, root, fs::copy_options::recursive);
        oldCwd = fs::current_path().string();
        fs::current_path(root + "/Programs/Simulator/Bin");
        CMediaCtrl::setRecordsAlwaysInFolder(true);
        renderer = std::make_shared<OffscreenRenderer>();
        renderer->create();
        resources = ResourceManager::create();
        // Both objects are registered before the course is made: the calls below pass only picture
        // names, so the editor code has to find the renderer and the resources through these
        // hooks.
        setOffscreenRenderer(renderer);
        setResourceManager(resources);

        course = CourseEditor::createNew("Samples", "Bench Course");
        setCurrentCourse(course);
        course->Description = "20 stages of 50 targets";
        StageManager& stages = *course->stageManager;
        stages.setBackgroundImage("Background1.png");
        const char* images[] = {"B27.png", "IPSC.png", "Bullseye.png", "Popper.png", "SteelPlate.png"};
        for (int s = 0; s < 20; ++s) {
            auto stage = stages.getStage(stages.addStage());
            stage->Name = "Stage " + std::to_string(s + 1);
            for (int l = 0; l < 3; ++l) {
                auto line = Instruction::create();
                // The ampersand and angle brackets have to be escaped in XML, so saving and
                // reading both do that work.
                line->text = "Instruction line " + std::to_string(l + 1) + " & more <text>";
                stage->instructions->instructions.push_back(line);
            }
            for (int t = 0; t < 50; ++t) {
                // Ten columns and five rows, 120 apart: t = 23 lands at x = 40 + 3 * 120 = 400, y
                // = 100 + 2 * 120 = 340, with picture 23 % 5 = 3, Popper.png.
                stage->addTarget("", 40 + (t % 10) * 120, 100 + (t / 10) * 120, images[t % 5]);
                // The new target is the last in the list, which is how it is reached for the
                // settings below.
                auto target = stage->targets->targets.back();
                target->Units = t % 5;
                target->setDistance(10.0f + static_cast<float>(t));
                target->TargetAction = t % 10;
                // Holds for t = 0, 7, 14 and so on to 49: 8 targets a stage, 160 in the course,
                // carry events.
                if (t % 7 == 0) {
                    TargetEvent e;
                    e.EndTime = 3.0f;
                    e.MoveEvents.push_back({0.0f, 3.0f, 100.0f, 200.0f, 300.0f, 400.0f});
                    e.DistanceEvents.push_back({0.0f, 3.0f, 20.0f, 10.0f});
                    target->events.push_back(e);
                }
            }
            // Called once, after every target of the stage has its final distance.
            stage->targets->rebuildDrawOrder();
        }
        // Puts the file on disk during set-up, so the read benchmark also works when it runs
        // alone.
        course->save();
    }
    // Lets go of the course first, then the hooks, the resources and the renderer, in reverse of
    // the set-up. The working folder moves out of the tree before the tree is deleted.
    ~Tree() {
        setCurrentCourse(nullptr);
        course.reset();
        resetEditorHooks();
        resources.reset();
        renderer.reset();
        fs::current_path(oldCwd);
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

Tree& tree() {
    static Tree t;
    return t;
}

// Saves the same unchanged course each time, over the file from the round before.
void BM_WriteCourse(benchmark::State& state) {
    Tree& t = tree();
    for (auto _ : state) benchmark::DoNotOptimize(t.course->save());
}
BENCHMARK(BM_WriteCourse)->Unit(benchmark::kMillisecond);

void BM_ReadCourse(benchmark::State& state) {
    Tree& t = tree();
    const std::string path = CourseEditor::coursePath("Samples", "Bench Course");
    for (auto _ : state) {
        // The result goes out of scope inside the loop, so releasing it is part of the measured
        // time.
        auto read = CourseEditor::open("Samples", "Bench Course", path);
        benchmark::DoNotOptimize(read);
    }
    // Makes the course built at set-up the current one again, the state a benchmark that runs next
    // expects.
    setCurrentCourse(t.course);
}
BENCHMARK(BM_ReadCourse)->Unit(benchmark::kMillisecond);

}  // namespace
