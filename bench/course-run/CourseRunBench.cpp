// The engine runs on a copy of the data tree with a headless GL context.
// Frames: one stage of 30 or 150 targets, laid out for 5 lanes (150 or 750
// shown targets). Course load: 20 stages of 50 targets, with the textures
// already in the resource manager (the second and later loads), for 1 and 5
// lanes. The CPU column is the main thread's CPU time (Mesa's rasteriser
// threads are not in it).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <sys/mman.h>
#include <unistd.h>

#include "common/File.h"
#include "player/app/AppCore.h"
#include "engine/camera/CameraInterface.h"
#include "engine/course/Course.h"
#include "engine/course/StageManager.h"
#include "engine/course/TargetManager.h"
#include "platform/gl/GL.h"
#include "platform/gl/HeadlessContext.h"
#include "tests/support/CameraRing.h"
#include "tests/support/TestSupport.h"

using namespace player;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// perStage targets in a grid of 6 columns (30 targets) or 15 (more), every
// third an IPSC picture, every fourth moving, each at its own distance.
std::string courseText(int stages, int perStage) {
    const int columns = perStage <= 30 ? 6 : 15;
    const float dx = perStage <= 30 ? 44.0f : 16.0f;
    const float dy = perStage <= 30 ? 90.0f : 40.0f;
    std::ostringstream out;
    out << "<Course>\n<Name>Bench</Name>\n<Stages>\n<Background>\n<Image>Background1.png</Image>\n</Background>\n";
    for (int s = 0; s < stages; ++s) {
        out << "<Stage>\n<Name>Stage " << s + 1 << "</Name>\n<Targets>\n";
        for (int i = 0; i < perStage; ++i) {
            const float x = 530.0f + dx * static_cast<float>(i % columns);
            const float y = 150.0f + dy * static_cast<float>(i / columns);
            out << "<Target>\n<Image>" << (i % 3 == 0 ? "IPSC.png" : "Bullseye.png") << "</Image>\n<X>" << x
                << "</X>\n<Y>" << y << "</Y>\n<Distance>" << 60 + i % 40 << "</Distance>\n<Units>1</Units>\n"
                << "<ShowTime>0</ShowTime>\n<TargetAction>" << (i % 4 == 0 ? 1 : 0) << "</TargetAction>\n</Target>\n";
        }
        out << "</Targets>\n</Stage>\n";
    }
    out << "</Stages>\n</Course>\n";
    return out.str();
}

// The engine, for the life of the program, with a one-stage course shooting in 5 lanes.
struct Engine {
    testsupport::TempDir dir;
    std::unique_ptr<testsupport::ScopedCwd> cwd;
    std::shared_ptr<platform::HeadlessContext> context;
    std::shared_ptr<CameraInterface> driver;
    std::string ring;
    int perLane = 0;
    bool ok = false;

    Engine() {
        ring = "/tess-course-bench-" + std::to_string(getpid());
        shm_unlink(ring.c_str());
        setenv("TESS_CAMERA_RING", ring.c_str(), 1);
        cwd = std::make_unique<testsupport::ScopedCwd>(testsupport::copyDataTree(dir));
        context = platform::HeadlessContext::create(1280, 720);
        if (!context) return;
        setSharedValue(&SharedValues::programFlags, kFlagTestMode);
        setWindowSize(1280, 720);
        if (!engineInit()) return;
        setShooterCount(5);
        driver = CameraInterface::create(ring);
        ok = driver != nullptr;
    }
    ~Engine() {
        shutdownSystems();
        driver.reset();
        context.reset();
        cwd.reset();
        shm_unlink(ring.c_str());
    }
    // The course of n targets a lane, started and shooting.
    bool shoot(int n) {
        if (!ok) return false;
        if (perLane == n && getCourse() && getCourse()->currentStage() &&
            getCourse()->currentStage()->getState() == StageShooting)
            return true;
        perLane = 0;
        createDirectory("Courses/Bench");
        const std::string path = "Courses/Bench/Bench" + std::to_string(n) + ".crs";
        testsupport::writeText(path, courseText(1, n));
        setShooterCount(5);
        requestCourse("Bench", "Bench", path, false);
        if (!updateFrame(kFrame) || !getCourse() || getCourse()->stageCount() != 1) return false;
        for (int i = 0; i < 20 && getCourse()->currentStage()->getState() != StageShooting; ++i) {
            routeKey(32, 0);
            updateFrame(kFrame);
            drawFrame(kFrame);
        }
        if (getCourse()->currentStage()->getState() != StageShooting) return false;
        perLane = n;
        return true;
    }
    void writeShot(float x, float y) { testsupport::writeRingShot(driver->view(), x, y); }
};

Engine& engine() {
    static Engine instance;
    return instance;
}

// One frame; a function of its own so that an instruction counter can be told
// to count only in it (valgrind --tool=callgrind --toggle-collect='*framePass*').
__attribute__((noinline)) void framePass() {
    updateFrame(kFrame);
    drawFrame(kFrame);
    platform::finishDrawing();
}

// Arg: targets per lane.
void BM_UpdateAndDrawPass(benchmark::State& state) {
    Engine& e = engine();
    const int n = static_cast<int>(state.range(0));
    if (!e.shoot(n)) {
        state.SkipWithError("the engine did not start the course");
        return;
    }
    for (auto _ : state) framePass();
    state.counters["targets"] = 5 * n;
}
BENCHMARK(BM_UpdateAndDrawPass)->Arg(30)->Arg(150)->Unit(benchmark::kMillisecond);

void BM_ShotArrivalToScore(benchmark::State& state) {
    Engine& e = engine();
    if (!e.shoot(30)) {
        state.SkipWithError("the engine did not start the course");
        return;
    }
    auto lane2 = getCourse()->currentStage()->targetManager(2);
    // Lane 2 starts at 512; layout x 530 + 44 (the second target) is frame x 512 + 530 + 44 - 512.
    const float x = 512.0f + 574.0f - 512.0f, y = 150.0f;
    for (auto _ : state) {
        const size_t before = lane2->shots().size();
        e.writeShot(x, y);
        updateFrame(kFrame);
        if (lane2->shots().size() != before + 1 || lane2->shots().back().targetIndex != 1) {
            state.SkipWithError("the shot was not scored in the pass that read it");
            break;
        }
    }
}
BENCHMARK(BM_ShotArrivalToScore)->Unit(benchmark::kMicrosecond);

// A course of 20 stages of 50 targets read into a new Course, textures cached.
// Arg: lanes.
void BM_CourseLoad20x50(benchmark::State& state) {
    Engine& e = engine();
    if (!e.ok) {
        state.SkipWithError("the engine did not start");
        return;
    }
    createDirectory("Courses/Bench");
    const std::string path = "Courses/Bench/Load.crs";
    testsupport::writeText(path, courseText(20, 50));
    setShooterCount(static_cast<int>(state.range(0)));
    e.perLane = 0;  // the course shooting in the frames is left behind
    if (!Course::create(path)) {  // fills the texture cache
        state.SkipWithError("the course did not load");
        setShooterCount(5);
        return;
    }
    for (auto _ : state) {
        auto course = Course::create(path);
        if (!course || course->stageCount() != 20) {
            state.SkipWithError("the course did not load");
            break;
        }
        state.PauseTiming();
        course.reset();
        state.ResumeTiming();
    }
    setShooterCount(5);
    state.counters["targets"] = 1000;
}
BENCHMARK(BM_CourseLoad20x50)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

}  // namespace
