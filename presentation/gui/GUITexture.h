#pragma once
// An OpenGL texture of the GUI toolkit, made from an image file or from a
// buffer of RGBA pixels.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gl/Texture.h"

namespace player {

class GUITexture {
public:
    // From an image file (first image row at the top); empty when the file cannot
    // be read or decoded or the texture cannot be made.
    static std::shared_ptr<GUITexture> create(const std::string& path);
    // width x height RGBA pixels (4 bytes each) in OpenGL row order: the buffer's
    // first row is the bottom row of the picture as source rectangles see it.
    // Logs "Input texture buffer is invalid" for a null buffer and "Unable to
    // create texture" when the texture cannot be made; both answer empty.
    static std::shared_ptr<GUITexture> create(int width, int height, const uint8_t* pixels);

    // The OpenGL texture name, or -1 without a texture.
    int getId() const;
    int getWidth() const;
    int getHeight() const;
    const std::shared_ptr<platform::Texture>& getTexture() const { return texture; }

private:
    GUITexture() = default;
    std::shared_ptr<platform::Texture> texture;
};

}  // namespace player
