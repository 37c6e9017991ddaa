// Every kept fuzzing input (the seed corpora and every crash that fuzzing
// found) run through its entry point in the sanitizer build, so that a parser
// that breaks again fails the tests without any fuzzing time.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/fuzz/FuzzTargets.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

const fs::path kFuzzFolder = fs::path(TESS_SOURCE_DIR) / "tests" / "fuzz";

std::vector<fs::path> inputsOf(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

class Replay : public ::testing::TestWithParam<fuzz::Target> {};

TEST_P(Replay, EveryKeptInputRunsCleanly) {
    const fuzz::Target& target = GetParam();
    const std::vector<fs::path> seeds = inputsOf(kFuzzFolder / "corpus" / target.name);
    EXPECT_GE(seeds.size(), 3u) << "seed corpus of " << target.name;
    std::vector<fs::path> all = seeds;
    for (const fs::path& crash : inputsOf(kFuzzFolder / "crashes" / target.name)) all.push_back(crash);
    for (const fs::path& input : all) {
        SCOPED_TRACE(input.string());
        const std::string bytes = testsupport::readText(input.string());
        target.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
}

std::string targetName(const ::testing::TestParamInfo<fuzz::Target>& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Fuzzing, Replay, ::testing::ValuesIn(fuzz::targets()), targetName);

// Every folder of kept inputs belongs to an entry point, so none is left out of the replay.
TEST(FuzzCorpora, EveryFolderNamesATarget) {
    for (const char* kind : {"corpus", "crashes"}) {
        std::error_code ec;
        if (!fs::is_directory(kFuzzFolder / kind, ec)) continue;
        for (const auto& entry : fs::directory_iterator(kFuzzFolder / kind)) {
            if (!entry.is_directory()) continue;
            EXPECT_NE(fuzz::findTarget(entry.path().filename().string()), nullptr) << entry.path();
        }
    }
}

}  // namespace
