// The engine runs on a copy of the data tree with a headless GL context; the
// course has one stage of 30 targets, laid out for 5 lanes (150 targets).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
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
#include "tests/support/TestSupport.h"

using namespace player;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

std::string courseText() {
    std::ostringstream out;
    out << "<Course>\n<Name>Bench</Name>\n<Stages>\n<Background>\n<Image>Background1.png</Image>\n</Background>\n"
        << "<Stage>\n<Name>Thirty</Name>\n<Targets>\n";
    for (int i = 0; i < 30; ++i) {
        const float x = 530.0f + 44.0f * static_cast<float>(i % 6);
        const float y = 150.0f + 90.0f * static_cast<float>(i / 6);
        out << "<Target>\n<Image>" << (i % 3 == 0 ? "IPSC.png" : "Bullseye.png") << "</Image>\n<X>" << x
            << "</X>\n<Y>" << y << "</Y>\n<Distance>" << 60 + i << "</Distance>\n<Units>1</Units>\n"
            << "<ShowTime>0</ShowTime>\n<TargetAction>" << (i % 4 == 0 ? 1 : 0) << "</TargetAction>\n</Target>\n";
    }
    out << "</Targets>\n</Stage>\n</Stages>\n</Course>\n";
    return out.str();
}

// The engine with the course shooting in 5 lanes, for the life of the program.
struct Engine {
    testsupport::TempDir dir;
    std::unique_ptr<testsupport::ScopedCwd> cwd;
    std::shared_ptr<platform::HeadlessContext> context;
    std::shared_ptr<CameraInterface> driver;
    std::string ring;
    bool ok = false;

    Engine() {
        ring = "/tess-course-bench-" + std::to_string(getpid());
        shm_unlink(ring.c_str());
        setenv("TESS_CAMERA_RING", ring.c_str(), 1);
        cwd = std::make_unique<testsupport::ScopedCwd>(testsupport::copyDataTree(dir));
        context = platform::HeadlessContext::create(1280, 720);
        if (!context) return;
        programFlags = kFlagTestMode;
        setWindowSize(1280, 720);
        if (!engineInit()) return;
        createDirectory("Courses/Bench");
        testsupport::writeText("Courses/Bench/Bench.crs", courseText());
        setShooterCount(5);
        requestCourse("Bench", "Bench", "Courses/Bench/Bench.crs", false);
        if (!updateFrame(kFrame) || !getCourse() || getCourse()->stageCount() != 1) return;
        for (int i = 0; i < 20 && getCourse()->currentStage()->getState() != StageShooting; ++i) {
            routeKey(32, 0);
            updateFrame(kFrame);
            drawFrame(kFrame);
        }
        driver = CameraInterface::create(ring);
        ok = driver && getCourse()->currentStage()->getState() == StageShooting;
    }
    ~Engine() {
        shutdownSystems();
        driver.reset();
        context.reset();
        cwd.reset();
        shm_unlink(ring.c_str());
    }
    void writeShot(float x, float y) {
        uint8_t* v = driver->view();
        uint32_t w = __atomic_load_n(reinterpret_cast<uint32_t*>(v + camera_ring::kOffsetWrite), __ATOMIC_ACQUIRE);
        std::memcpy(v + camera_ring::kOffsetX + 4 * w, &x, 4);
        std::memcpy(v + camera_ring::kOffsetY + 4 * w, &y, 4);
        __atomic_store_n(reinterpret_cast<uint32_t*>(v + camera_ring::kOffsetWrite), (w + 1) % camera_ring::kEntries,
                         __ATOMIC_RELEASE);
    }
};

Engine& engine() {
    static Engine instance;
    return instance;
}

void BM_UpdateAndDrawPass(benchmark::State& state) {
    Engine& e = engine();
    if (!e.ok) {
        state.SkipWithError("the engine did not start the course");
        return;
    }
    for (auto _ : state) {
        updateFrame(kFrame);
        drawFrame(kFrame);
        platform::finishDrawing();
    }
    state.counters["targets"] = 150;
}
BENCHMARK(BM_UpdateAndDrawPass)->Unit(benchmark::kMillisecond);

void BM_ShotArrivalToScore(benchmark::State& state) {
    Engine& e = engine();
    if (!e.ok) {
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

}  // namespace
