/*
 * Stands in for the engine's resource loader with pictures that a test registers by path. Loading
 * appends to a list and returns the index as the handle, which getImage() turns back into the
 * picture.
 */
#pragma once
// Pictures held in memory by path, handed out as CPU images for the hit tests;
// textures draw nothing. A path without a picture is not found.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Interfaces.h"

namespace enginetest {

class MemoryResources : public player::ResourceInterface {
public:
    void addPicture(const std::string& path, std::shared_ptr<player::CpuImage> picture) {
        // Replaces a picture already held under this path; handles loaded earlier keep the old
        // one.
        pictures[path] = std::move(picture);
    }
    int loadTexture(const std::string& path) override {
        if (!pictures.count(path)) return -1;
        textures.push_back(path);
        return static_cast<int>(textures.size() - 1);
    }
    int loadImage(const std::string& path) override {
        auto found = pictures.find(path);
        if (found == pictures.end()) return -1;
        // The same path loaded twice gives two handles to one shared picture.
        images.push_back(found->second);
        return static_cast<int>(images.size() - 1);
    }
    std::shared_ptr<platform::Texture> getTexture(int) const override { return nullptr; }
    std::shared_ptr<player::CpuImage> getImage(int handle) const override {
        // A failed load's -1 is answered with null here.
        if (handle < 0 || static_cast<size_t>(handle) >= images.size()) return nullptr;
        return images[static_cast<size_t>(handle)];
    }
    // The registered pictures stay and can be loaded again. Handles restart at 0, so an old one
    // must not be used afterwards.
    void clear() override {
        textures.clear();
        images.clear();
    }
    size_t textureCount() const override { return textures.size(); }
    size_t imageCount() const override { return images.size(); }

    std::map<std::string, std::shared_ptr<player::CpuImage>> pictures;
    std::vector<std::string> textures;
    std::vector<std::shared_ptr<player::CpuImage>> images;
};

}  // namespace enginetest
