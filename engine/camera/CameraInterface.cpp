#include "engine/camera/CameraInterface.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "common/File.h"
#include "common/IniReader.h"
#include "common/Log.h"
#include "platform/sys/SharedMemory.h"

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
    std::string error;
    // A driver may have the ring open without holding it (it maps it and
    // starts writing), so an existing ring is kept as the driver has it; only
    // one of another size, which no driver of this layout made, is replaced.
    camera->block_ = platform::SharedMemory::open(name, kSize, error, true);
    if (!camera->block_) {
        Log::error("CameraInterface: %s", error.c_str());
        return nullptr;
    }
    // The name goes at the end only with a ring this run made and nobody else holds.
    camera->block_->setRemoveWhenLast(camera->block_->created());
    if (camera->block_->replacedSize() > 0) {
        Log::error("CameraInterface: shared memory %s is %lld bytes, expected %zu; it is made anew", name.c_str(),
                   camera->block_->replacedSize(), kSize);
    }
    if (camera->block_->grownFrom() > 0) {
        Log::error("CameraInterface: shared memory %s is %lld bytes, expected %zu; resizing it", name.c_str(),
                   camera->block_->grownFrom(), kSize);
    }
    camera->view_ = camera->block_->data();
    if (camera->block_->created()) {
        camera->view_[kOffsetEnable] = 0;
        storeIndex(camera->view_, kOffsetWrite, 0);
        storeIndex(camera->view_, kOffsetRead, 0);
    }
    return camera;
}

CameraInterface::~CameraInterface() = default;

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
    uint32_t answer = 0;
    if (!platform::exchangeWord(socketPath, code, answer, timeoutMs)) return 0;
    return static_cast<int32_t>(answer);
}

}  // namespace player
