#pragma once
// The course background: one image from "Backgrounds/" stretched over the whole
// 1280 x 720 scene behind the targets of every stage.
#include <cstdint>
#include <memory>
#include <string>

#include "coursefile/CourseOutput.h"

namespace tinyxml2 {
class XMLElement;
}

namespace editor {

class SpriteBatch;
class OffscreenRenderer;

struct DestinationRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

class Background {
public:
    static constexpr const char* kFolder = "Backgrounds/";

    // A background with its sprite batch and no image; empty when the sprite
    // batch cannot be made (no offscreen renderer yet).
    static std::shared_ptr<Background> create();
    // A background filled by readXml(); empty when either step fails.
    static std::shared_ptr<Background> createFromXml(const tinyxml2::XMLElement* element);
    ~Background();

    bool initSpriteBatch();
    // Takes the "Image" child's name and loads it.
    bool readXml(const tinyxml2::XMLElement* element);
    // Loads "Backgrounds/" + the image name through the texture cache.
    bool loadImage();
    // "Background" with its "Image"; false (nothing written) when the name is empty.
    bool write(CourseOutput out, const std::string& indentation) const;
    // Draws the image into the scene when it is loaded; false when nothing was drawn.
    bool draw() const;

    const std::string& imageName() const { return imageName_; }
    void setImageName(const std::string& name) { imageName_ = name; }
    int32_t textureId() const { return textureId_; }
    void resetTexture() { textureId_ = -1; }
    const DestinationRect& destination() const { return destination_; }
    bool hasSpriteBatch() const { return spriteBatch_ != nullptr; }

private:
    Background() = default;

    std::unique_ptr<SpriteBatch> spriteBatch_;
    std::string imageName_;
    int32_t textureId_ = -1;
    DestinationRect destination_;
};

}  // namespace editor
