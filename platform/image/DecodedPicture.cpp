/*
 * Turns the bytes of a picture file into RGBA pixels, or into a picture that carries only the
 * reason it was refused. The format checks come first, then the size in the header is held against
 * the limits, and only then does the decoder allocate and fill the pixels.
 */
#include "platform/image/DecodedPicture.h"

#include <utility>

#include <stb_image.h>

#include "platform/image/EncodedImage.h"
#include "platform/image/ImageLimits.h"

// The pixels come from the decoder's own allocator, so they go back through it and not through
// delete.
void FreeDecodedPixels::operator()(uint8_t* pixels) const { stbi_image_free(pixels); }

namespace {

DecodedPicture refused(std::string why, bool tooLarge = false) {
    DecodedPicture picture;
    picture.refusal = std::move(why);
    picture.tooLarge = tooLarge;
    return picture;
}

std::string decoderFailure() { return stbi_failure_reason() ? stbi_failure_reason() : "unknown format"; }

}  // namespace

DecodedPicture decodePicture(const uint8_t* data, size_t size) {
    // The decoder takes its length as an int, so the size must fit one before the cast below.
    if (!data || size == 0 || size > 0x7FFFFFFF) return refused("no data");
    const std::string damaged = encodedImageRefusal(data, size);
    if (!damaged.empty()) return refused(damaged);
    const int length = static_cast<int>(size);
    int w = 0, h = 0, n = 0;
    // The header first, so that a hostile one cannot make the decoder allocate gigabytes.
    if (!stbi_info_from_memory(data, length, &w, &h, &n)) return refused(decoderFailure());
    const std::string beyond = imageSizeRefusal(w, h);
    if (!beyond.empty()) return refused(beyond, true);
    DecodedPicture picture;
    // The 4 asks for RGBA whatever the file holds, so 100 x 50 pixels take 20000 bytes; n still
    // gets the file's own channel count.
    picture.pixels.reset(stbi_load_from_memory(data, length, &w, &h, &n, 4));
    if (!picture.pixels) return refused(decoderFailure());
    // The decoder's own size must agree with what its header said.
    const std::string decoded = imageSizeRefusal(w, h);
    if (!decoded.empty()) return refused(decoded, true);
    picture.width = w;
    picture.height = h;
    return picture;
}
