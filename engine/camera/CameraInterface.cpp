#include "engine/camera/CameraInterface.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "common/File.h"
#include "common/IniReader.h"
#include "common/Log.h"

namespace player {

namespace camera_ring {
std::string ringName() {
    const char* env = std::getenv("TESS_CAMERA_RING");
    if (env && env[0] == '/' && env[1] != '\0') return env;
    return kDefaultName;
}
}  // namespace camera_ring

using namespace camera_ring;

namespace {

// Positions are window pixels; anything this far off any window is not a shot
// (and would not survive the conversion to whole pixels).
constexpr float kMaxPosition = 1.0e6f;

bool isValidPosition(float v) { return std::isfinite(v) && std::fabs(v) <= kMaxPosition; }

uint32_t loadIndex(const uint8_t* view, size_t offset) {
    return __atomic_load_n(reinterpret_cast<const uint32_t*>(view + offset), __ATOMIC_ACQUIRE);
}

void storeIndex(uint8_t* view, size_t offset, uint32_t value) {
    __atomic_store_n(reinterpret_cast<uint32_t*>(view + offset), value, __ATOMIC_RELEASE);
}

}  // namespace

std::shared_ptr<CameraInterface> CameraInterface::create() { return create(ringName()); }

std::shared_ptr<CameraInterface> CameraInterface::create(const std::string& name) {
    std::shared_ptr<CameraInterface> camera(new CameraInterface());
    bool created = false;
    int fd = shm_open(name.c_str(), O_RDWR, 0);
    if (fd < 0 && errno == ENOENT) {
        fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
        if (fd >= 0) {
            created = true;
        } else if (errno == EEXIST) {
            fd = shm_open(name.c_str(), O_RDWR, 0);  // the driver made it meanwhile
        }
    }
    if (fd < 0) {
        Log::error("CameraInterface: cannot open shared memory %s: %s", name.c_str(), strerror(errno));
        return nullptr;
    }
    camera->fd_ = fd;
    // A block left by an earlier run, or one that its maker has not sized yet,
    // may be shorter than the layout: grow it before mapping, never map past its end.
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        Log::error("CameraInterface: cannot read the size of %s: %s", name.c_str(), strerror(errno));
        return nullptr;
    }
    if (static_cast<size_t>(st.st_size) < kSize) {
        if (!created && st.st_size > 0) {
            Log::error("CameraInterface: shared memory %s is %lld bytes, expected %zu; resizing it",
                       name.c_str(), static_cast<long long>(st.st_size), kSize);
        }
        if (ftruncate(fd, static_cast<off_t>(kSize)) != 0) {
            Log::error("CameraInterface: cannot size shared memory %s: %s", name.c_str(), strerror(errno));
            return nullptr;
        }
        if (fstat(fd, &st) != 0 || static_cast<size_t>(st.st_size) < kSize) {
            Log::error("CameraInterface: shared memory %s is too small", name.c_str());
            return nullptr;
        }
    }
    void* view = mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (view == MAP_FAILED) {
        Log::error("CameraInterface: cannot map shared memory %s: %s", name.c_str(), strerror(errno));
        return nullptr;
    }
    camera->view_ = static_cast<uint8_t*>(view);
    if (created) {
        camera->view_[kOffsetEnable] = 0;
        storeIndex(camera->view_, kOffsetWrite, 0);
        storeIndex(camera->view_, kOffsetRead, 0);
    }
    return camera;
}

CameraInterface::~CameraInterface() {
    if (view_) munmap(view_, kSize);
    if (fd_ >= 0) close(fd_);
}

void CameraInterface::setEnabled(bool on) {
    if (!view_) return;
    __atomic_store_n(view_ + kOffsetEnable, static_cast<uint8_t>(on ? 1 : 0), __ATOMIC_RELEASE);
    storeIndex(view_, kOffsetWrite, 0);
    storeIndex(view_, kOffsetRead, 0);
    lastBadRead_ = lastBadWrite_ = 0;
}

bool CameraInterface::isEnabled() const {
    if (!view_) return false;
    return __atomic_load_n(view_ + kOffsetEnable, __ATOMIC_ACQUIRE) == 1;
}

bool CameraInterface::next(float& x, float& y, int32_t& intValue, int64_t& wideValue) {
    if (!view_) return false;
    for (size_t tries = 0; tries < kEntries; ++tries) {
        uint32_t r = loadIndex(view_, kOffsetRead);
        uint32_t w = loadIndex(view_, kOffsetWrite);
        if (r >= kEntries || w >= kEntries) {
            // Indices come from another process: refuse them, and say so once per bad pair.
            if (r != lastBadRead_ || w != lastBadWrite_) {
                Log::error("CameraInterface: ring index out of range (read %u, write %u)", r, w);
                lastBadRead_ = r;
                lastBadWrite_ = w;
            }
            return false;
        }
        lastBadRead_ = lastBadWrite_ = 0;
        if (r == w) return false;
        float fx, fy;
        int32_t iv;
        int64_t wv;
        std::memcpy(&fx, view_ + kOffsetX + 4 * r, 4);
        std::memcpy(&fy, view_ + kOffsetY + 4 * r, 4);
        std::memcpy(&iv, view_ + kOffsetInt + 4 * r, 4);
        std::memcpy(&wv, view_ + kOffsetWide + 8 * r, 8);
        uint32_t nextRead = (r + 1 == kEntries) ? 0 : r + 1;
        storeIndex(view_, kOffsetRead, nextRead);
        if (!isValidPosition(fx) || !isValidPosition(fy)) {
            Log::error("CameraInterface: entry %u has no valid position", r);
            continue;
        }
        x = fx;
        y = fy;
        intValue = iv;
        wideValue = wv;
        return true;
    }
    return false;
}

std::string cameraDriverSocketPath() {
    if (fileExists(kCameraDriverSettings, true)) {
        auto settings = Settings::create(kCameraDriverSettings, true);
        if (settings) {
            std::string path = settings->getString("", "socket", "");
            if (!path.empty()) return path;
        }
    }
    return kDefaultCameraSocket;
}

int32_t sendCameraDriverRequest(const std::string& socketPath, uint32_t code, int timeoutMs) {
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (socketPath.empty() || socketPath.size() >= sizeof(address.sun_path)) return 0;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    timeval tv {timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    int32_t answer = 0;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        uint8_t out[4] = {static_cast<uint8_t>(code), static_cast<uint8_t>(code >> 8),
                          static_cast<uint8_t>(code >> 16), static_cast<uint8_t>(code >> 24)};
        if (send(fd, out, sizeof out, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof out)) {
            uint8_t in[4];
            size_t got = 0;
            while (got < sizeof in) {
                ssize_t n = recv(fd, in + got, sizeof in - got, 0);
                if (n <= 0) break;
                got += static_cast<size_t>(n);
            }
            if (got == sizeof in) {
                uint32_t v = uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 |
                             uint32_t(in[3]) << 24;
                answer = static_cast<int32_t>(v);
            }
        }
    }
    close(fd);
    return answer;
}

}  // namespace player
