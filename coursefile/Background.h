#pragma once
// The course background: one image from "Backgrounds/" stretched over the whole
// 1280 x 720 scene behind the targets of every stage.
#include <cstdint>
#include <memory>
#include <string>

#include "coursefile/CourseOutput.h"
#include "coursefile/SceneCanvas.h"

namespace tinyxml2 {
class XMLElement;
}

namespace editor {

struct DestinationRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

class Background {
public:
    static constexpr const char* kFolder = "Backgrounds/";

    // A background with its brush in the scene and no image; empty when the
    // brush cannot be made (no scene picture yet).
    static std::shared_ptr<Background> create();
    // A background filled by readXml(); empty when either step fails.
    static std::shared_ptr<Background> createFromXml(const tinyxml2::XMLElement* element);
    ~Background();

    // The background's brush in the scene; false (logged) without one.
    bool initBrush();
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
    bool hasBrush() const { return brush_ != nullptr; }

private:
    Background() = default;

    std::unique_ptr<SceneCanvas::Brush> brush_;
    std::string imageName_;
    int32_t textureId_ = -1;
    DestinationRect destination_;
};

}  // namespace editor
