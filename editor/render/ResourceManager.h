#pragma once
// The course editor's texture cache: background, target and object images
// decoded once each (stb_image, four 8-bit channels) and kept under a texture id
// for the life of the program; target and object images also keep their decoded
// pixels for the pick test.
//
// Ids are the djb2 hash of the path text exactly as passed (bytes as signed
// 8-bit values). Entries are cached by path: a second path whose hash is already
// taken by another path gets the next free id instead, so two paths never share
// a texture.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <QImage>

#include "coursefile/ImagePixels.h"
#include "coursefile/SceneImages.h"

namespace editor {

struct CachedImage : ImagePixels {
    // The texture, drawn by the sprite batch (Format_RGBA8888, shares the pixels).
    std::shared_ptr<const QImage> texture;
};

class ResourceManager : public SceneImages {
public:
    static std::shared_ptr<ResourceManager> create();
    ~ResourceManager() override;
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // Background image: texture id, -1 on failure ("Error loading image %s %08X.").
    int loadImage(const std::string& path) override;
    // The texture stored under the id by loadImage, null when absent.
    std::shared_ptr<const QImage> getTexture(int id) const;
    bool hasImage(int id) const override { return getTexture(id) != nullptr; }

    // Target or object image: texture id, -1 on failure ("Unable to load texture
    // image %s." or "Error loading image %s %08X.").
    int loadTargetImage(const std::string& path) override;
    // The texture stored under a target-image id, null when absent.
    std::shared_ptr<const QImage> getTargetTexture(int id) const;
    // The cache record of a target-image id, null when absent.
    const CachedImage* findTargetImage(int id) const override;
    // Alias of findTargetImage (the cache record under any target-image id).
    const CachedImage* findTexture(int id) const { return findTargetImage(id); }

    // The djb2 hash of the path text (the id a path asks for first).
    static int textureIdOf(const std::string& path);

    // How many files were decoded so far (for tests of the cache).
    int decodeCount() const { return decodes_; }

private:
    ResourceManager() = default;
    bool loadPixelsAndTexture(const std::string& path, CachedImage& out);
    int idForPath(const std::map<std::string, int>& byPath, const std::map<int, std::string>& owners,
                  const std::string& path) const;

    std::map<int, std::shared_ptr<const QImage>> textures;
    std::map<int, CachedImage> targetImages;
    std::map<std::string, int> texturePaths_, targetPaths_;
    std::map<int, std::string> textureOwners_, targetOwners_;
    int decodes_ = 0;
};

}  // namespace editor
