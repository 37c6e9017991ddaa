// Drop of one ammunition at 20 target distances: computed from scratch (a lane
// whose cache was just cleared) and looked up in a prepared cache.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "common/File.h"
#include "engine/ballistics/BallisticsManager.h"

using namespace player;

namespace {

// A root folder with the default ammunition on every lane.
struct Fixture {
    // Ends with a slash, because names are appended to it directly.
    std::string root;
    std::shared_ptr<BallisticsManager> manager;
    std::vector<float> ranges;

    Fixture() {
        char pattern[] = "/tmp/bench-ballistics-XXXXXX";
        const char* dir = mkdtemp(pattern);
        root = std::string(dir ? dir : "/tmp") + "/";
        createDirectory(root + "Settings");
        createDirectory(root + "Settings/Ammunition");
        writeFileWhole(root + "Settings/Ammunition/Default.ini",
                       "[Ammunition]\nBC = 0.131000\nDragFunction = 0\nCaliber = 0.204000\n"
                       "MuzzleVelocity = 2732.000000\nWeight = 45.000000\nZeroRange = 100.000000\n"
                       "SightHeight = 0.041667\n");
        // The Ammunition value matches the stem of Default.ini written above.
        writeFileWhole(root + "Settings/WeaponInfo.ini", "[Shooter1]\nAmmunition = Default\nWeather = Disabled\n");
        // Comes after both files are written, since the manager is given only the folder to read
        // them from.
        manager = BallisticsManager::create(root);
        for (int i = 1; i <= 20; ++i) ranges.push_back(30.0f * static_cast<float>(i));  // 30 to 600 ft
    }
    ~Fixture() { deleteDirectoryTree(root); }
};

// One fixture serves all three benchmarks, so what one leaves in the manager is still there for
// the next. Each therefore sets up the state it needs itself.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// Calls solve on the ammunition object directly, without going through the manager's prepare and
// drop.
void BM_DropCold(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.manager || !f.manager->slot(0)) {
        state.SkipWithError("no ammunition");
        return;
    }
    std::shared_ptr<Ballistics> ammunition = f.manager->slot(0);
    for (auto _ : state) {
        for (float range : f.ranges) benchmark::DoNotOptimize(ammunition->solve(range, 0.0, 0.0, 0.0));
    }
    // One iteration covers 20 distances, so counting items makes the reported rate one per
    // distance, not per pass.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(f.ranges.size()));
}
BENCHMARK(BM_DropCold);

void BM_DropPrepareAfterReload(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.manager) {
        state.SkipWithError("no manager");
        return;
    }
    for (auto _ : state) {
        // The file is read again in every round, but with the clock stopped, so only the preparing
        // of the 20 distances and one final lookup are timed.
        state.PauseTiming();
        f.manager->reload(0, f.root, "Default");  // rereads the file and clears the cache
        state.ResumeTiming();
        for (float range : f.ranges) f.manager->prepare(0, range);
        benchmark::DoNotOptimize(f.manager->drop(0, f.ranges.back()));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(f.ranges.size()));
}
BENCHMARK(BM_DropPrepareAfterReload);

void BM_DropCached(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.manager) {
        state.SkipWithError("no manager");
        return;
    }
    // All distances are prepared before the loop, which leaves only lookups inside it.
    for (float range : f.ranges) f.manager->prepare(0, range);
    for (auto _ : state) {
        // Summing makes every lookup count towards one value that the compiler must keep, at the
        // cost of a single addition each.
        float sum = 0.0f;
        for (float range : f.ranges) sum += f.manager->drop(0, range);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(f.ranges.size()));
}
BENCHMARK(BM_DropCached);

}  // namespace
