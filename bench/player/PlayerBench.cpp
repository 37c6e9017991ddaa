/*
 * Times whole engine passes, engine start-up and the reading of a full camera ring. Four of the
 * benchmarks build an Engine, which prepares a private data folder, a ring name and a GL context,
 * and skip themselves when its ok flag is false. The two start-up benchmarks stop that engine
 * before timing and start it again afterwards, because the destructor shuts it down. The last
 * benchmark opens a ring of its own and needs no engine. The ring is filled by moving its write
 * index, so slot contents are written once and reused.
 */
#include <epoxy/gl.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "player/app/AppCore.h"
#include "engine/camera/CameraInterface.h"
#include "platform/gl/HeadlessContext.h"

namespace fs = std::filesystem;
using namespace player;

namespace {

// A copy of the data tree in a temporary folder, made the working folder, with
// the engine started on a headless context.
struct Engine {
    fs::path root;
    fs::path oldCwd;
    std::string ring;
    std::shared_ptr<platform::HeadlessContext> context;
    // Stays false when there is no context or when either start call fails.
    bool ok = false;

    Engine() {
        root = fs::temp_directory_path() / ("tess-bench-" + std::to_string(getpid()));
        // A folder left by an earlier process with the same id must go first: the recursive copy
        // does not overwrite, so it would fail on files already there.
        fs::remove_all(root);
        fs::copy(TESS_DATATREE, root, fs::copy_options::recursive);
        oldCwd = fs::current_path();
        fs::current_path(root / "Programs/Simulator/Bin");
        ring = "/tess-bench-" + std::to_string(getpid());
        shm_unlink(ring.c_str());
        // Set before engineInit() so that the engine can find it. The last argument forces this
        // ring name, while the 0 on the next line keeps an audio driver that the user has already
        // chosen.
        setenv("TESS_CAMERA_RING", ring.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        context = platform::HeadlessContext::create(1280, 720);
        if (!context) return;
        setSharedValue(&SharedValues::programFlags, kFlagTestMode);
        setWindowSize(1280, 720);
        ok = engineInit() && engineEnterMenu();
    }
    // Undoes the constructor in reverse: the systems stop while the GL context still exists, and
    // the working folder is restored before the copy that contains it is deleted.
    ~Engine() {
        shutdownSystems();
        context.reset();
        fs::current_path(oldCwd);
        fs::remove_all(root);
        shm_unlink(ring.c_str());
    }
};

// Makes the ring hold 15 waiting entries (its most), ahead of the read index.
void fillRing(uint8_t* view) {
    uint32_t r = __atomic_load_n(reinterpret_cast<uint32_t*>(view + camera_ring::kOffsetRead), __ATOMIC_ACQUIRE);
    // With a read index of 3 the write index becomes (3 + 15) % 16 = 2, leaving slots 3 to 15 and
    // 0 to 1 waiting, 15 in total.
    __atomic_store_n(reinterpret_cast<uint32_t*>(view + camera_ring::kOffsetWrite), (r + 15) % 16, __ATOMIC_RELEASE);
}

void BM_UpdateAndDrawPass(benchmark::State& state) {
    Engine engine;
    if (!engine.ok) {
        state.SkipWithError("engine did not start");
        return;
    }
    for (auto _ : state) {
        // A fixed step of a sixtieth of a second keeps the simulated time per pass the same
        // however fast the machine is.
        updateFrame(1.0f / 60.0f);
        drawFrame(1.0f / 60.0f);
        platform::finishDrawing();
    }
}
BENCHMARK(BM_UpdateAndDrawPass)->Unit(benchmark::kMicrosecond);

// Start-up on a made context: the engine's start, the menu (the default
// course), and one update and draw pass finished by the GL driver.
void BM_StartUpToFirstFrame(benchmark::State& state) {
    Engine engine;
    if (!engine.ok) {
        state.SkipWithError("engine did not start");
        return;
    }
    // Stops what the constructor started, so the first timed start begins from a stopped engine
    // like the later ones.
    shutdownSystems();
    for (auto _ : state) {
        if (!engineInit() || !engineEnterMenu()) {
            state.SkipWithError("engine did not start");
            break;
        }
        updateFrame(1.0f / 60.0f);
        drawFrame(1.0f / 60.0f);
        platform::finishDrawing();
        // The shutdown is needed before the next start but is left out of the measurement.
        state.PauseTiming();
        shutdownSystems();
        state.ResumeTiming();
    }
    engineInit();  // what the engine's destructor shuts down
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

// The same with the GL context made anew for every start, as the program's window makes one.
void BM_StartUpWithContextToFirstFrame(benchmark::State& state) {
    Engine engine;
    if (!engine.ok) {
        state.SkipWithError("engine did not start");
        return;
    }
    shutdownSystems();
    engine.context.reset();
    for (auto _ : state) {
        engine.context = platform::HeadlessContext::create(1280, 720);
        if (!engine.context || !engineInit() || !engineEnterMenu()) {
            state.SkipWithError("engine did not start");
            break;
        }
        updateFrame(1.0f / 60.0f);
        drawFrame(1.0f / 60.0f);
        platform::finishDrawing();
        state.PauseTiming();
        shutdownSystems();
        // Dropped only after the systems have stopped, and untimed, so that the next iteration
        // pays for a new context but not for removing the old one.
        engine.context.reset();
        state.ResumeTiming();
    }
    // A completed loop leaves no context, but a failed start can leave one in place, hence the
    // test.
    if (!engine.context) engine.context = platform::HeadlessContext::create(1280, 720);
    engineInit();  // what the engine's destructor shuts down
}
BENCHMARK(BM_StartUpWithContextToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_UpdatePassWithFullRing(benchmark::State& state) {
    Engine engine;
    if (!engine.ok) {
        state.SkipWithError("engine did not start");
        return;
    }
    auto camera = getCameraInterface();
    // Gives all 16 slots a position, x from 100 to 115 and y at 100, since fillRing() changes only
    // the index and not the contents.
    for (int i = 0; i < 16; ++i) {
        float x = 100.0f + i, y = 100.0f;
        std::memcpy(camera->view() + camera_ring::kOffsetX + 4 * i, &x, 4);
        std::memcpy(camera->view() + camera_ring::kOffsetY + 4 * i, &y, 4);
    }
    for (auto _ : state) {
        // The write index is set from the current read index, so the ring is full again however
        // many entries the last update took.
        fillRing(camera->view());
        updateFrame(1.0f / 60.0f);
    }
}
BENCHMARK(BM_UpdatePassWithFullRing)->Unit(benchmark::kMicrosecond);

void BM_DrainFullRing(benchmark::State& state) {
    // The extra "ring" in the name keeps it apart from the ring that Engine names.
    std::string name = "/tess-bench-ring-" + std::to_string(getpid());
    shm_unlink(name.c_str());
    auto camera = CameraInterface::create(name);
    if (!camera) {
        state.SkipWithError("no ring");
        return;
    }
    for (int i = 0; i < 16; ++i) {
        float x = 1.0f * i;
        std::memcpy(camera->view() + camera_ring::kOffsetX + 4 * i, &x, 4);
        std::memcpy(camera->view() + camera_ring::kOffsetY + 4 * i, &x, 4);
    }
    float x, y;
    int32_t iv;
    int64_t wv;
    for (auto _ : state) {
        fillRing(camera->view());
        int n = 0;
        while (camera->next(x, y, iv, wv)) ++n;
        // Using the count keeps the draining loop from being optimised away.
        benchmark::DoNotOptimize(n);
    }
    // This removes only the name; the mapping lasts until camera releases it.
    shm_unlink(name.c_str());
}
BENCHMARK(BM_DrainFullRing);

}  // namespace
