/*
 * Moves RGBA pictures between encoded bytes, files and memory. load reads the whole file and hands
 * it to decode, which copies the decoder's pixels into the image's own vector; savePng goes the
 * other way, encoding into a string before anything is written.
 */
#include "platform/gl/Image.h"

#include <cstring>

#include <stb_image_write.h>

#include "common/File.h"
#include "common/Log.h"
#include "platform/image/DecodedPicture.h"

namespace platform {

bool Image::decode(const void* data, size_t size, Image& out, std::string* reason) {
    out = Image();
    DecodedPicture picture = decodePicture(static_cast<const uint8_t*>(data), size);
    if (!picture.pixels) {
        if (reason) *reason = picture.refusal;
        return false;
    }
    out.width = picture.width;
    out.height = picture.height;
    const uint8_t* first = picture.pixels.get();
    // Widening before the multiplication keeps the byte count out of int range; a 2 by 3 picture
    // copies 24 bytes.
    out.pixels.assign(first, first + static_cast<size_t>(picture.width) * picture.height * 4);
    return true;
}

bool Image::load(const std::string& path, Image& out) {
    // Cleared here as well as in decode, because a failed read returns before decode runs.
    out = Image();
    std::string bytes;
    if (!readFileWhole(path, bytes)) {
        Log::error("Unable to decode image %s: %s", path.c_str(), "cannot read the file");
        return false;
    }
    std::string reason;
    if (!decode(bytes.data(), bytes.size(), out, &reason)) {
        Log::error("Unable to decode image %s: %s", path.c_str(), reason.c_str());
        return false;
    }
    return true;
}

namespace {
// The PNG writer's callback: context is savePng's string, and each call adds to its end, so output
// in several pieces stays in order.
void appendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}
}  // namespace

bool Image::savePng(const std::string& path) const {
    // Too few pixels for the stated size would make the encoder read past the vector; surplus
    // bytes are ignored.
    if (empty() || pixels.size() < static_cast<size_t>(width) * height * 4) return false;
    std::string bytes;
    if (!stbi_write_png_to_func(appendBytes, &bytes, width, height, 4, pixels.data(), width * 4)) return false;
    return writeFileWhole(path, bytes);
}

void Image::flipRows() {
    const size_t stride = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> row(stride);
    // Swaps rows from both ends towards the middle: with height 5, rows 0 and 4, then 1 and 3,
    // while row 2 stays. Calling it twice restores the picture.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = pixels.data() + y * stride;
        uint8_t* b = pixels.data() + (height - 1 - y) * stride;
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
}

}  // namespace platform
