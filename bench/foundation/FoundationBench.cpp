// Cost of one log entry and of reading a 10,000-line INI file.
#include "common/IniReader.h"
#include "common/Log.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

static void BM_LogEntry(benchmark::State& state) {
    for (auto _ : state) Log::error("Unable to load target image %s.", "Targets\\Man.png");
    // Keep the page from growing without bound between repetitions.
    Log::release();
}
BENCHMARK(BM_LogEntry);

static void BM_ReadIni10000Lines(benchmark::State& state) {
    std::string path = "/tmp/tess-bench-10000.ini";
    {
        std::ofstream out(path);
        for (int s = 0; s < 100; ++s) {
            out << "[Section" << s << "]\n";
            for (int k = 0; k < 99; ++k) out << "Key" << k << " = " << (s * 100 + k) << " ; remark\n";
        }
    }
    for (auto _ : state) {
        auto settings = Settings::create(path);
        benchmark::DoNotOptimize(settings->getInt("Section50", "Key50", 0));
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_ReadIni10000Lines);
