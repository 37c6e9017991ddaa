/*
 * Builds a pixel's word from its bytes whatever the machine's byte order: R 1, G 2, B 3, A 255
 * give 0xFF030201.
 */
#include "coursefile/ImagePixels.h"

namespace editor {

uint32_t ImagePixels::wordAt(uint32_t column, uint32_t row) const {
    const uint8_t* p = pixels.get() + (static_cast<size_t>(row) * width + column) * 4;
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace editor
