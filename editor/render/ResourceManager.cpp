/*
 * Decodes image files into textures and keeps them in two separate caches, one for loadImage() and
 * one for loadTargetImage(). Either load looks the path up first, and only a miss reads and
 * decodes the file, wraps the pixels in a QImage without copying, picks an id and records path,
 * owner and entry together. The ids belong to the cache that issued them: getTexture() knows
 * nothing of an id from loadTargetImage(). Failures return -1 and leave no entry, so the next call
 * for that path tries again.
 */
#include "editor/render/ResourceManager.h"

#include <utility>

#include "common/File.h"
#include "common/Log.h"
#include "common/Strings.h"
#include "editor/render/EditorHooks.h"
#include "editor/render/OffscreenRenderer.h"
#include "platform/image/DecodedPicture.h"

namespace editor {

namespace {
constexpr unsigned kFileNotFound = 0x80070002u;
constexpr unsigned kNotDecodable = 0x88982F50u;  // no decoder for the file's format
constexpr unsigned kOutOfMemory = 0x8007000Eu;

struct Decoded {
    std::shared_ptr<const uint8_t> pixels;
    int width = 0;
    int height = 0;
};

// 0 on success, else the error code for the log.
unsigned decodeFile(const std::string& path, Decoded& out) {
    std::string bytes;
    if (!readFileWhole(path, bytes)) return kFileNotFound;
    DecodedPicture picture = decodePicture(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    // The reason for the refusal is logged here because callers receive only the code.
    if (!picture.pixels) {
        Log::error("Unable to decode image %s: %s", path.c_str(), picture.refusal.c_str());
        return picture.tooLarge ? kOutOfMemory : kNotDecodable;
    }
    out.pixels = std::shared_ptr<const uint8_t>(std::move(picture.pixels));
    out.width = picture.width;
    out.height = picture.height;
    return 0;
}

// Drops one reference, not the pixels themselves: a CachedImage holding the same pixels keeps them
// alive after its texture is gone.
void releasePixels(void* info) { delete static_cast<std::shared_ptr<const uint8_t>*>(info); }

// A texture over the decoded pixels (no copy); the pixels live as long as it does.
std::shared_ptr<const QImage> makeTexture(const Decoded& d) {
    auto* keep = new std::shared_ptr<const uint8_t>(d.pixels);
    // The width is widened before the multiplication so the row length is not computed in int; a
    // 640-pixel row takes 2560 bytes.
    auto image = std::make_shared<QImage>(d.pixels.get(), d.width, d.height, static_cast<qsizetype>(d.width) * 4,
                                          QImage::Format_RGBA8888, releasePixels, keep);
    if (image->isNull()) {
        delete keep;  // a null image never calls its cleanup function
        return nullptr;
    }
    return image;
}

bool rendererReady() {
    auto renderer = getOffscreenRenderer();
    return renderer && renderer->hasDevice();
}
}  // namespace

std::shared_ptr<ResourceManager> ResourceManager::create() {
    return std::shared_ptr<ResourceManager>(new ResourceManager());
}

ResourceManager::~ResourceManager() {
    textures.clear();
    targetImages.clear();
}

// The unsigned hash is reinterpreted as int, so valid ids can be negative: 0xFFFFFFFE becomes -2.
// Test for failure with == -1, not < 0.
int ResourceManager::textureIdOf(const std::string& path) { return static_cast<int>(hashString(path)); }

int ResourceManager::idForPath(const std::map<std::string, int>& byPath, const std::map<int, std::string>& owners,
                               const std::string& path) const {
    auto known = byPath.find(path);
    if (known != byPath.end()) return known->second;
    // Kept unsigned so that ++id wraps instead of overflowing. With ids 7 and 8 owned by other
    // paths, a path hashing to 7 gets 9; a hash of 0xFFFFFFFF would be -1, the failure value, so
    // it moves on to 0.
    uint32_t id = hashString(path);
    // A hash already owned by another path: take the next free id (never -1).
    while (static_cast<int>(id) == -1 || owners.count(static_cast<int>(id))) ++id;
    return static_cast<int>(id);
}

int ResourceManager::loadImage(const std::string& path) {
    auto known = texturePaths_.find(path);
    if (known != texturePaths_.end()) return known->second;
    // Checked after the lookup, so a path already cached still yields its id when the renderer has
    // no device.
    if (!rendererReady()) return -1;
    Decoded d;
    unsigned code = decodeFile(path, d);
    std::shared_ptr<const QImage> texture;
    if (code == 0) {
        ++decodes_;
        texture = makeTexture(d);
        if (!texture) code = kOutOfMemory;
    }
    if (code != 0) {
        Log::error("Error loading image %s %08X.", path.c_str(), code);
        return -1;
    }
    const int id = idForPath(texturePaths_, textureOwners_, path);
    textures[id] = texture;
    texturePaths_[path] = id;
    textureOwners_[id] = path;
    return id;
}

std::shared_ptr<const QImage> ResourceManager::getTexture(int id) const {
    auto it = textures.find(id);
    return it == textures.end() ? nullptr : it->second;
}

// Fills out only on full success. The texture and out.pixels share one buffer, so keeping both
// costs no second copy.
bool ResourceManager::loadPixelsAndTexture(const std::string& path, CachedImage& out) {
    if (!rendererReady()) return false;
    Decoded d;
    if (decodeFile(path, d) != 0) {
        Log::error("Unable to load texture image %s.", path.c_str());
        return false;
    }
    ++decodes_;
    auto texture = makeTexture(d);
    if (!texture) {
        Log::error("Error loading image %s %08X.", path.c_str(), kOutOfMemory);
        return false;
    }
    out.texture = texture;
    out.pixels = d.pixels;
    out.width = static_cast<uint32_t>(d.width);
    out.height = static_cast<uint32_t>(d.height);
    return true;
}

int ResourceManager::loadTargetImage(const std::string& path) {
    auto known = targetPaths_.find(path);
    if (known != targetPaths_.end()) return known->second;
    CachedImage image;
    if (!loadPixelsAndTexture(path, image)) return -1;
    const int id = idForPath(targetPaths_, targetOwners_, path);
    targetImages[id] = image;
    targetPaths_[path] = id;
    targetOwners_[id] = path;
    return id;
}

std::shared_ptr<const QImage> ResourceManager::getTargetTexture(int id) const {
    auto it = targetImages.find(id);
    return it == targetImages.end() ? nullptr : it->second.texture;
}

const CachedImage* ResourceManager::findTargetImage(int id) const {
    auto it = targetImages.find(id);
    // The pointer stays valid while other images load, since std::map does not move its nodes and
    // entries are removed only in the destructor. It must not outlive the manager.
    return it == targetImages.end() ? nullptr : &it->second;
}

}  // namespace editor
