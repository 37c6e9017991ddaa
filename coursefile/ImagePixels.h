#pragma once
// The decoded pixels of a target or object image, kept for the pick test.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace editor {

struct ImagePixels {
    // width x height x 4 bytes, R, G, B, A per pixel, rows from the top.
    std::shared_ptr<const uint8_t> pixels;
    uint32_t width = 0;
    uint32_t height = 0;

    // Alpha byte of the pixel at (column, row); both must lie inside the image.
    uint8_t alphaAt(uint32_t column, uint32_t row) const {
        return pixels.get()[(static_cast<size_t>(row) * width + column) * 4 + 3];
    }
    // The pixel as a little-endian 32-bit word (alpha in the most significant byte).
    uint32_t wordAt(uint32_t column, uint32_t row) const;
};

}  // namespace editor
