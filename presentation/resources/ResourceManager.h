#pragma once
// The player's cache of image files: each file is loaded once, as an OpenGL
// texture for drawing and as a CPU image for pixel hit tests. Callers keep int
// handles (list indices, -1 none) that stay valid for the manager's whole life.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Interfaces.h"

namespace platform {
class Texture;
}

namespace player {

class ResourceManager : public ResourceInterface {
public:
    static std::shared_ptr<ResourceManager> create();
    ~ResourceManager() override;
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // The handle of the path's texture, loaded on first use; -1 when it cannot be loaded.
    int loadTexture(const std::string& path) override;
    // The same without mipmaps, for pictures drawn at their own size. A path
    // loaded either way before keeps the texture it has.
    int loadSpriteTexture(const std::string& path) override;
    // The handle of the path's CPU image; -1 when the file is missing (a folder
    // does not count) or cannot be decoded.
    int loadImage(const std::string& path) override;
    std::shared_ptr<platform::Texture> getTexture(int handle) const override;
    std::shared_ptr<CpuImage> getImage(int handle) const override;
    // Drops every entry of both lists.
    void clear() override;

    size_t textureCount() const override { return textureList.size(); }
    size_t imageCount() const override { return imageList.size(); }

private:
    ResourceManager() = default;
    int load(const std::string& path, bool mipmapped);
    struct TextureEntry {
        std::shared_ptr<platform::Texture> texture;
        int32_t key;
    };
    struct ImageEntry {
        std::shared_ptr<CpuImage> image;
        int32_t key;
    };
    std::vector<TextureEntry> textureList;
    std::vector<ImageEntry> imageList;
};

}  // namespace player
