#pragma once
// The largest picture any image load decodes. A compressed file of a few
// hundred kilobytes can declare a picture that needs gigabytes once decoded, and
// such files can arrive in a course archive; every loader reads the picture's
// size from its header first and refuses one beyond these limits.
#include <cstdint>
#include <string>

constexpr int kMaxImageSide = 8192;
constexpr uint64_t kMaxImageBytes = 128ull * 1024 * 1024;  // decoded, four bytes a pixel (8192 x 4096)

// Empty when a picture of width x height may be decoded, else why not.
inline std::string imageSizeRefusal(int width, int height) {
    if (width <= 0 || height <= 0) return "empty image";
    const uint64_t bytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4;
    if (width > kMaxImageSide || height > kMaxImageSide || bytes > kMaxImageBytes) {
        return "picture of " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels is larger than the limit of " + std::to_string(kMaxImageSide) + " x " +
               std::to_string(kMaxImageSide) + " pixels and " + std::to_string(kMaxImageBytes >> 20) + " MiB";
    }
    return std::string();
}
