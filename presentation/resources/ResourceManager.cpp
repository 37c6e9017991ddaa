/*
 * Loads textures and images once per path key and hands out integer handles to them. A handle is
 * the position in textureList or imageList, so entries are appended and not removed singly; taking
 * one out would shift the handles after it. A failed load gives -1, which the getters answer with
 * null.
 */
#include "presentation/resources/ResourceManager.h"

#include <cstring>

#include "common/File.h"
#include "common/Strings.h"
#include "platform/gl/Image.h"
#include "platform/gl/Texture.h"

namespace player {

namespace {

// Whether the file's pixels carry alpha: a PNG of a colour type with alpha or
// with a transparency chunk; other formats (JPEG) have none.
bool fileHasAlpha(const std::string& bytes) {
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The 33 bytes are the 8-byte signature and the 25-byte IHDR chunk, whose colour type lies at
    // offset 25: 8 + 4 length + 4 type + 4 width + 4 height + 1 bit depth. Types 4 and 6 have an
    // alpha channel.
    if (bytes.size() < 33 || std::memcmp(bytes.data(), signature, 8) != 0) return false;
    const unsigned char colourType = static_cast<unsigned char>(bytes[25]);
    if (colourType == 4 || colourType == 6) return true;
    return bytes.find("tRNS") != std::string::npos;
}

}  // namespace

std::shared_ptr<ResourceManager> ResourceManager::create() {
    return std::shared_ptr<ResourceManager>(new ResourceManager());
}

ResourceManager::~ResourceManager() { clear(); }

// Handles given out before stop being valid and numbering starts again from 0; a texture or image
// still held elsewhere lives on through its shared pointer.
void ResourceManager::clear() {
    textureList.clear();
    imageList.clear();
}

int ResourceManager::loadTexture(const std::string& path) { return load(path, true); }

int ResourceManager::loadSpriteTexture(const std::string& path) { return load(path, false); }

int ResourceManager::load(const std::string& path, bool mipmapped) {
    const int32_t key = static_cast<int32_t>(hashString(path));
    for (size_t i = 0; i < textureList.size(); ++i)
        if (textureList[i].key == key) return static_cast<int>(i);
    platform::Image image;
    if (!platform::Image::load(path, image)) return -1;
    auto texture =
        platform::Texture::create(image, mipmapped ? platform::TextureFormat::mipmapped() : platform::TextureFormat());
    if (!texture) return -1;
    textureList.push_back({texture, key});
    return static_cast<int>(textureList.size() - 1);
}

int ResourceManager::loadImage(const std::string& path) {
    // Checked before the lookup, so even an image already loaded gives -1 once its file is no
    // longer found.
    if (!fileExists(path, true)) return -1;
    const int32_t key = static_cast<int32_t>(hashString(path));
    for (size_t i = 0; i < imageList.size(); ++i)
        if (imageList[i].key == key) return static_cast<int>(i);
    std::string bytes;
    if (!readFileWhole(path, bytes)) return -1;
    platform::Image decoded;
    if (!platform::Image::decode(bytes.data(), bytes.size(), decoded)) return -1;
    auto image = std::make_shared<CpuImage>();
    image->width = decoded.width;
    image->height = decoded.height;
    image->bytesPerPixel = 4;
    // Alpha is the last of the four bytes; -1 marks an image whose file carries none, though its
    // pixels still take four bytes.
    image->alphaOffset = fileHasAlpha(bytes) ? 3 : -1;
    image->pixels = std::move(decoded.pixels);
    imageList.push_back({image, key});
    return static_cast<int>(imageList.size() - 1);
}

std::shared_ptr<platform::Texture> ResourceManager::getTexture(int handle) const {
    if (handle < 0 || static_cast<size_t>(handle) >= textureList.size()) return nullptr;
    return textureList[static_cast<size_t>(handle)].texture;
}

std::shared_ptr<CpuImage> ResourceManager::getImage(int handle) const {
    if (handle < 0 || static_cast<size_t>(handle) >= imageList.size()) return nullptr;
    return imageList[static_cast<size_t>(handle)].image;
}

}  // namespace player
