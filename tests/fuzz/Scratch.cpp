/*
 * Gives the entry points a private folder on disk, named after the process id. The first call to
 * any of the three functions builds it through scratchFolder, which also quiets the log and
 * arranges the removal at exit. Files are written and removed by full path, but enterScratch must
 * run before code that opens relative names.
 */
#include "tests/fuzz/Scratch.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "common/Log.h"

namespace fs = std::filesystem;

namespace fuzz {

namespace {

std::string scratchFolder() {
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        // TMPDIR matters only where /dev/shm is absent, and an empty value counts as unset.
        fs::path root = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::path(tmp && *tmp ? tmp : "/tmp");
        fs::path dir = root / ("tessfuzz-" + std::to_string(::getpid()));
        std::error_code ec;
        // Process ids are reused, so a killed run may have left a folder of this name.
        fs::remove_all(dir, ec);
        fs::create_directories(dir, ec);
        for (const char* sub : {"Targets", "Backgrounds", "Objects", "Sounds/User", "Media", "RangeCards", "Courses",
                                "GUI", "Translations", "Settings/Ammunition"}) {
            fs::create_directories(dir / sub, ec);
        }
        // The log of a fuzzing run is not worth the disk writes.
        Log::WriteIntervals rare;
        rare.afterError = rare.anyEntry = std::chrono::hours(24);
        Log::setWriteIntervals(rare);
        // Removed when the process ends normally (libFuzzer's -runs, the replay test).
        static const std::string keep = dir.string();
        // The handler cannot capture, hence the static path. It is constructed before the
        // registration, so it is destroyed only after the handler has run.
        std::atexit([] {
            std::error_code e;
            fs::remove_all(keep, e);
        });
        return dir.string();
    }();
    return folder;
}

}  // namespace

void enterScratch() {
    const std::string& folder = scratchFolder();
    if (::chdir(folder.c_str()) != 0) std::abort();
}

void writeInput(const std::string& relative, const uint8_t* data, size_t size) {
    fs::path p = fs::path(scratchFolder()) / relative;
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void removeScratch(const std::string& relative) {
    std::error_code ec;
    fs::remove_all(fs::path(scratchFolder()) / relative, ec);
}

}  // namespace fuzz
