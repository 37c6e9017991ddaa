#pragma once
// CPU images: 8-bit RGBA pixels, first row at the top of the picture.
// Decoded with stb_image; written as PNG with stb_image_write.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes, row 0 = top row

    bool empty() const { return width <= 0 || height <= 0; }
    // The four bytes of pixel (x, y), y measured from the top; no range check.
    const uint8_t* pixel(int x, int y) const { return pixels.data() + (static_cast<size_t>(y) * width + x) * 4; }
    uint8_t* pixel(int x, int y) { return pixels.data() + (static_cast<size_t>(y) * width + x) * 4; }

    // Reads and decodes an image file (path through resolvePath). A file that is
    // missing, unreadable or not a decodable image gives false and a log entry
    // "Unable to decode image %s: %s"; out is then empty.
    static bool load(const std::string& path, Image& out);
    // Decodes an image held in memory; false (and an empty out) on failure, not logged.
    static bool decode(const void* data, size_t size, Image& out, std::string* reason = nullptr);
    // Writes the image as PNG through writeFileWhole; false on failure.
    bool savePng(const std::string& path) const;
    // Turns the rows upside down (GL row order <-> picture order).
    void flipRows();
};

}  // namespace platform
