#include "platform/gl/Image.h"

#include <cstring>

#include <stb_image.h>
#include <stb_image_write.h>

#include "common/File.h"
#include "platform/image/ImageLimits.h"
#include "platform/image/EncodedImage.h"
#include "common/Log.h"

namespace platform {

bool Image::decode(const void* data, size_t size, Image& out, std::string* reason) {
    out = Image();
    if (!data || size == 0 || size > 0x7FFFFFFF) {
        if (reason) *reason = "no data";
        return false;
    }
    const std::string damaged = encodedImageRefusal(static_cast<const uint8_t*>(data), size);
    if (!damaged.empty()) {
        if (reason) *reason = damaged;
        return false;
    }
    int w = 0, h = 0, n = 0;
    if (!stbi_info_from_memory(static_cast<const stbi_uc*>(data), static_cast<int>(size), &w, &h, &n)) {
        if (reason) *reason = stbi_failure_reason() ? stbi_failure_reason() : "unknown format";
        return false;
    }
    const std::string refusal = imageSizeRefusal(w, h);
    if (!refusal.empty()) {
        if (reason) *reason = refusal;
        return false;
    }
    stbi_uc* px = stbi_load_from_memory(static_cast<const stbi_uc*>(data), static_cast<int>(size), &w, &h, &n, 4);
    if (!px) {
        if (reason) *reason = stbi_failure_reason() ? stbi_failure_reason() : "unknown format";
        return false;
    }
    if (w <= 0 || h <= 0) {
        stbi_image_free(px);
        if (reason) *reason = "empty image";
        return false;
    }
    out.width = w;
    out.height = h;
    out.pixels.assign(px, px + static_cast<size_t>(w) * h * 4);
    stbi_image_free(px);
    return true;
}

bool Image::load(const std::string& path, Image& out) {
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
void appendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}
}  // namespace

bool Image::savePng(const std::string& path) const {
    if (empty() || pixels.size() < static_cast<size_t>(width) * height * 4) return false;
    std::string bytes;
    if (!stbi_write_png_to_func(appendBytes, &bytes, width, height, 4, pixels.data(), width * 4)) return false;
    return writeFileWhole(path, bytes);
}

void Image::flipRows() {
    const size_t stride = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> row(stride);
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = pixels.data() + y * stride;
        uint8_t* b = pixels.data() + (height - 1 - y) * stride;
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
}

}  // namespace platform
