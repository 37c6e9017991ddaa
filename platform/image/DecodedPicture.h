#pragma once
// The one way any program decodes a picture file's bytes: the checks of
// EncodedImage.h and ImageLimits.h first, then the image decoder, which knows
// only the formats of the data tree (PNG and JPEG pictures, BMP range-card
// pages). The player's pictures, the printed card pages and the course editor's
// textures all load through it, so a file gets the same answer everywhere,
// whatever its name says.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct FreeDecodedPixels {
    void operator()(uint8_t* pixels) const;
};
using DecodedPixels = std::unique_ptr<uint8_t, FreeDecodedPixels>;

struct DecodedPicture {
    // width x height x 4 bytes, R, G, B, A per pixel, rows from the top; null
    // when the picture was refused.
    DecodedPixels pixels;
    int width = 0;
    int height = 0;
    // Why the picture was refused; empty when it was decoded.
    std::string refusal;
    // Refused because it declares more pixels than any load takes.
    bool tooLarge = false;
};

DecodedPicture decodePicture(const uint8_t* data, size_t size);
