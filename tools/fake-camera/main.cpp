// fake-camera: a stand-in for the camera driver program.
//
//   fake-camera [--ring NAME] [--socket PATH] [--script FILE] [--count N]
//               [--full-timeout MS] [--hold MS] [--done FILE] [COMMAND ...]
//
// Creates or opens the shot ring, then carries out the commands given on the
// command line (separated by ",") and those of the script file (one a line,
// "#" starts a comment):
//   shot X Y                 one shot at window pixel (X, Y)
//   burst N X Y [DX DY]      N shots, each DX, DY further than the one before
//   pause MS                 waits MS milliseconds
//   wait-enabled MS          waits until the player enables the ring (exit 2 after MS)
//   wait-drained MS          waits until the player has taken every shot (exit 2 after MS)
//   enable 0|1               writes the enable byte (and empties the ring)
// A shot waits while the ring is full (exit 3 after --full-timeout, 10000 ms).
// While it runs, and --hold MS longer, it answers the shot-count request
// (0x50C: the number of shots written since the last reset) and the reset
// request (0x50D: zeroes the counter, answers the count it had) on the
// Unix-domain socket. With --done it writes FILE once every command has been
// carried out, before the hold (so a script can tell when the shooting is over
// while the counter still answers).
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "engine/camera/CameraInterface.h"

using namespace player::camera_ring;
using Clock = std::chrono::steady_clock;

namespace {

std::atomic<int32_t> shotCounter{0};
std::atomic<bool> serverStop{false};
uint8_t* ring = nullptr;
int fullTimeoutMs = 10000;

uint32_t loadIndex(size_t offset) {
    return __atomic_load_n(reinterpret_cast<uint32_t*>(ring + offset), __ATOMIC_ACQUIRE);
}
void storeIndex(size_t offset, uint32_t value) {
    __atomic_store_n(reinterpret_cast<uint32_t*>(ring + offset), value, __ATOMIC_RELEASE);
}

int ringFd = -1;

bool openRing(const std::string& name) {
    int fd = shm_open(name.c_str(), O_RDWR | O_CREAT, 0666);
    if (fd < 0) {
        std::fprintf(stderr, "fake-camera: cannot open %s: %s\n", name.c_str(), std::strerror(errno));
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || (static_cast<size_t>(st.st_size) < kSize && ftruncate(fd, kSize) != 0)) {
        std::fprintf(stderr, "fake-camera: cannot size %s\n", name.c_str());
        close(fd);
        return false;
    }
    void* view = mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (view == MAP_FAILED) {
        std::fprintf(stderr, "fake-camera: cannot map %s\n", name.c_str());
        close(fd);
        return false;
    }
    // Holders of the ring keep a shared lock on it while they have it open
    // (the player removes a ring it made only when nobody else holds it).
    flock(fd, LOCK_SH);
    ringFd = fd;
    ring = static_cast<uint8_t*>(view);
    return true;
}

bool writeShot(float x, float y) {
    auto deadline = Clock::now() + std::chrono::milliseconds(fullTimeoutMs);
    for (;;) {
        uint32_t w = loadIndex(kOffsetWrite) % kEntries;
        uint32_t r = loadIndex(kOffsetRead) % kEntries;
        uint32_t next = (w + 1) % kEntries;
        if (next != r) {
            std::memcpy(ring + kOffsetX + 4 * w, &x, 4);
            std::memcpy(ring + kOffsetY + 4 * w, &y, 4);
            int32_t number = shotCounter.load() + 1;
            std::memcpy(ring + kOffsetInt + 4 * w, &number, 4);
            int64_t stamp = std::chrono::duration_cast<std::chrono::microseconds>(
                                Clock::now().time_since_epoch()).count();
            std::memcpy(ring + kOffsetWide + 8 * w, &stamp, 8);
            storeIndex(kOffsetWrite, next);  // the entry is complete before the index passes it
            shotCounter.fetch_add(1);
            return true;
        }
        if (Clock::now() >= deadline) {
            std::fprintf(stderr, "fake-camera: the ring stayed full\n");
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

template <typename Pred>
bool waitFor(Pred pred, int ms) {
    auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (!pred()) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void serve(int listener) {
    while (!serverStop.load()) {
        pollfd p{listener, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        int c = accept(listener, nullptr, nullptr);
        if (c < 0) continue;
        timeval tv{0, 200000};
        setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        uint8_t in[4];
        size_t got = 0;
        while (got < 4) {
            ssize_t n = recv(c, in + got, 4 - got, 0);
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        if (got == 4) {
            uint32_t code = uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
            int32_t answer = 0;
            if (code == player::kCameraShotCountRequest) answer = shotCounter.load();
            else if (code == player::kCameraResetCountRequest) answer = shotCounter.exchange(0);
            uint32_t a = static_cast<uint32_t>(answer);
            uint8_t out[4] = {uint8_t(a), uint8_t(a >> 8), uint8_t(a >> 16), uint8_t(a >> 24)};
            (void)!send(c, out, 4, MSG_NOSIGNAL);
        }
        close(c);
    }
}

// A whole number from a command word, held within [lo, hi] (so that any word,
// however large, converts safely); fallback when the word is not a number.
long wholeNumber(const char* text, long fallback, long lo, long hi) {
    char* end = nullptr;
    double v = std::strtod(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(v)) return fallback;
    if (v < static_cast<double>(lo)) return lo;
    if (v > static_cast<double>(hi)) return hi;
    return static_cast<long>(v);
}

int runCommand(const std::vector<std::string>& words) {
    if (words.empty()) return 0;
    const std::string& c = words[0];
    auto num = [&](size_t i, double fallback) {
        if (i >= words.size()) return fallback;
        char* end = nullptr;
        double v = std::strtod(words[i].c_str(), &end);
        return (end && *end == '\0') ? v : fallback;  // "nan" and "inf" are allowed: bad shots for tests
    };
    // Counts and times in milliseconds: at most a million shots, a day of waiting.
    auto whole = [&](size_t i, long fallback) {
        return i < words.size() ? wholeNumber(words[i].c_str(), fallback, 0, 86400000L) : fallback;
    };
    if (c == "shot" && words.size() >= 3) {
        return writeShot(float(num(1, 0)), float(num(2, 0))) ? 0 : 3;
    }
    if (c == "burst" && words.size() >= 4) {
        long n = std::min(whole(1, 0), 1000000L);
        float x = float(num(2, 0)), y = float(num(3, 0));
        float dx = float(num(4, 0)), dy = float(num(5, 0));
        for (long i = 0; i < n; ++i)
            if (!writeShot(x + dx * static_cast<float>(i), y + dy * static_cast<float>(i))) return 3;
        return 0;
    }
    if (c == "pause" && words.size() >= 2) {
        std::this_thread::sleep_for(std::chrono::milliseconds(whole(1, 0)));
        return 0;
    }
    if (c == "wait-enabled") {
        bool ok = waitFor([] { return __atomic_load_n(ring + kOffsetEnable, __ATOMIC_ACQUIRE) == 1; },
                          int(whole(1, 10000)));
        if (!ok) std::fprintf(stderr, "fake-camera: the ring was not enabled\n");
        return ok ? 0 : 2;
    }
    if (c == "wait-drained") {
        bool ok = waitFor([] { return loadIndex(kOffsetRead) == loadIndex(kOffsetWrite); }, int(whole(1, 10000)));
        if (!ok) std::fprintf(stderr, "fake-camera: the shots were not taken\n");
        return ok ? 0 : 2;
    }
    if (c == "enable" && words.size() >= 2) {
        __atomic_store_n(ring + kOffsetEnable, uint8_t(num(1, 0) != 0 ? 1 : 0), __ATOMIC_RELEASE);
        storeIndex(kOffsetWrite, 0);
        storeIndex(kOffsetRead, 0);
        return 0;
    }
    std::fprintf(stderr, "fake-camera: unknown command '%s'\n", c.c_str());
    return 1;
}

std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) {
        if (w[0] == '#') break;
        words.push_back(w);
    }
    return words;
}

}  // namespace

int main(int argc, char** argv) {
    const char* envRing = std::getenv("TESS_CAMERA_RING");
    std::string ringName = (envRing && envRing[0] == '/') ? envRing : kDefaultName;
    std::string socketPath = player::kDefaultCameraSocket;
    std::string script;
    int holdMs = 0;
    std::string doneFile;
    std::vector<std::vector<std::string>> commands;
    std::vector<std::string> current;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--ring" && i + 1 < argc) ringName = argv[++i];
        else if (a == "--socket" && i + 1 < argc) socketPath = argv[++i];
        else if (a == "--script" && i + 1 < argc) script = argv[++i];
        else if (a == "--count" && i + 1 < argc) shotCounter = int32_t(wholeNumber(argv[++i], 0, INT32_MIN, INT32_MAX));
        else if (a == "--full-timeout" && i + 1 < argc) fullTimeoutMs = int(wholeNumber(argv[++i], 10000, 0, 86400000L));
        else if (a == "--hold" && i + 1 < argc) holdMs = int(wholeNumber(argv[++i], 0, 0, 86400000L));
        else if (a == "--done" && i + 1 < argc) doneFile = argv[++i];
        else if (a == ",") {
            commands.push_back(current);
            current.clear();
        } else current.push_back(a);
    }
    if (!current.empty()) commands.push_back(current);
    if (!script.empty()) {
        std::ifstream in(script);
        if (!in) {
            std::fprintf(stderr, "fake-camera: cannot read %s\n", script.c_str());
            return 1;
        }
        std::string line;
        while (std::getline(in, line)) commands.push_back(split(line));
    }
    if (!openRing(ringName)) return 1;

    int listener = -1;
    std::thread server;
    if (!socketPath.empty()) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (socketPath.size() < sizeof(address.sun_path)) {
            std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
            listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            unlink(socketPath.c_str());
            if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
                listen(listener, 8) != 0) {
                std::fprintf(stderr, "fake-camera: cannot listen on %s: %s\n", socketPath.c_str(),
                             std::strerror(errno));
                if (listener >= 0) close(listener);
                listener = -1;
            } else {
                server = std::thread(serve, listener);
            }
        }
    }

    int rc = 0;
    for (const auto& words : commands) {
        rc = runCommand(words);
        if (rc != 0) break;
    }
    if (rc == 0 && !doneFile.empty()) std::ofstream(doneFile) << "done\n";
    if (rc == 0 && holdMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
    serverStop = true;
    if (server.joinable()) server.join();
    if (listener >= 0) {
        close(listener);
        unlink(socketPath.c_str());
    }
    munmap(ring, kSize);
    // The last holder removes the ring, as a mapping goes with its last handle.
    if (flock(ringFd, LOCK_EX | LOCK_NB) == 0) shm_unlink(ringName.c_str());
    close(ringFd);
    return rc;
}
