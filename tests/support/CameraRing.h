#pragma once
// Shots written into the camera ring as the camera driver writes them, for the
// test and benchmark programs that link the run engine.
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/camera/CameraInterface.h"

namespace testsupport {

// Each position at the driver's index, which moves past the entry only once
// the entry is complete.
inline void writeRingShots(uint8_t* view, const std::vector<std::pair<float, float>>& points) {
    namespace ring = player::camera_ring;
    auto* write = reinterpret_cast<uint32_t*>(view + ring::kOffsetWrite);
    uint32_t w = __atomic_load_n(write, __ATOMIC_ACQUIRE);
    for (const auto& p : points) {
        std::memcpy(view + ring::kOffsetX + 4 * w, &p.first, 4);
        std::memcpy(view + ring::kOffsetY + 4 * w, &p.second, 4);
        w = (w + 1) % ring::kEntries;
        __atomic_store_n(write, w, __ATOMIC_RELEASE);
    }
}

inline void writeRingShot(uint8_t* view, float x, float y) { writeRingShots(view, {{x, y}}); }

}  // namespace testsupport
