/*
 * Makes small video files by running ffmpeg as a child process, and cuts copies of files short.
 * makeTwoColourClip() builds an argument list and leaves the run, the time limit and the check of
 * the result to makeClip().
 */
#include "tests/support/Clips.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace testsupport {

bool makeClip(const std::string& output, const std::vector<std::string>& args) {
    std::vector<std::string> all = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y"};
    all.insert(all.end(), args.begin(), args.end());
    all.push_back(output);
    std::vector<char*> argv;
    // These pointers borrow the strings' storage, so argv is filled after the last change to
    // `all`.
    for (auto& a : all) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // With WNOHANG, waitpid() returns 0 while the child still runs, which lets the loop watch the
    // deadline.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // Reaps the killed child, which would otherwise stay as a zombie.
            waitpid(pid, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    struct stat info;
    // Death by a signal and an empty output file both count as failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && stat(output.c_str(), &info) == 0 && info.st_size > 0;
}

bool makeTwoColourClip(const std::string& output, int width, int height, double seconds, bool sound) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    // For 4 seconds each colour lasts 2, and the concat filter joins them to the full length.
    const std::string half = std::to_string(seconds / 2);
    std::vector<std::string> args = {"-f", "lavfi", "-i", "color=c=red:s=" + size + ":r=25:d=" + half,
                                     "-f", "lavfi", "-i", "color=c=blue:s=" + size + ":r=25:d=" + half};
    if (sound) {
        args.insert(args.end(), {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=" +
                                                          std::to_string(seconds)});
    }
    args.insert(args.end(), {"-filter_complex", "[0:v][1:v]concat=n=2:v=1:a=0[v]", "-map", "[v]"});
    // The tone is the third input, after the two colours, hence index 2.
    if (sound) args.insert(args.end(), {"-map", "2:a", "-c:a", "aac", "-b:a", "64k"});
    args.insert(args.end(), {"-c:v", "mpeg4", "-q:v", "3", "-g", "5", "-pix_fmt", "yuv420p", "-movflags", "+faststart"});
    return makeClip(output, args);
}

bool truncateCopy(const std::string& from, const std::string& to, size_t bytes) {
    std::ifstream in(from, std::ios::binary);
    if (!in) return false;
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file shorter than the limit is copied whole.
    if (data.size() > bytes) data.resize(bytes);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(out);
}

}  // namespace testsupport
