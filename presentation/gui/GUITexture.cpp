/*
 * Wraps a platform texture made from an image file or from raw pixels. Both create functions make
 * the texture before the wrapper, so a failure leaves no half-built object behind.
 */
#include "presentation/gui/GUITexture.h"

#include "common/Log.h"
#include "platform/gl/Image.h"

namespace player {

std::shared_ptr<GUITexture> GUITexture::create(const std::string& path) {
    platform::Image image;
    if (!platform::Image::load(path, image)) return nullptr;  // the image layer logs the reason
    auto t = platform::Texture::create(image);
    if (!t) return nullptr;
    std::shared_ptr<GUITexture> g(new GUITexture());
    g->texture = t;
    return g;
}

// The caller guarantees the buffer's length: 64 x 32 pixels take 8192 bytes.
std::shared_ptr<GUITexture> GUITexture::create(int width, int height, const uint8_t* pixels) {
    if (!pixels) {
        Log::error("Input texture buffer is invalid");
        return nullptr;
    }
    auto t = platform::Texture::create(width, height, pixels);
    if (!t) {
        Log::error("Unable to create texture");
        return nullptr;
    }
    std::shared_ptr<GUITexture> g(new GUITexture());
    g->texture = t;
    return g;
}

// -1 keeps a missing texture apart from 0, which is OpenGL's default texture name.
int GUITexture::getId() const { return texture ? static_cast<int>(texture->id()) : -1; }
int GUITexture::getWidth() const { return texture ? texture->width() : 0; }
int GUITexture::getHeight() const { return texture ? texture->height() : 0; }

}  // namespace player
