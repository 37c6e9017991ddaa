#pragma once
// The picture behind a course's targets, an image of "Backgrounds/". Every
// lane shows the centre strip of the picture, 1 / N of its width, stretched
// over the lane. A stage may name another picture; a stage without one goes
// back to the first picture the background ever received.
#include <memory>
#include <string>

#include "engine/course/CourseTypes.h"

namespace tinyxml2 {
class XMLElement;
}
namespace platform {
class Texture;
}

namespace player {

class Background {
public:
    static constexpr const char* kFolder = "Backgrounds/";

    static std::shared_ptr<Background> create();
    // Empty when an "Image" of the element cannot be loaded.
    static std::shared_ptr<Background> createFromXml(const tinyxml2::XMLElement* element);

    bool loadImage();
    bool setImage(const std::string& name);
    void restoreDefault();
    // Draws lane i's strip with the current drawing colour.
    void draw(int lane);

    const std::string& loadedName() const { return loadedName_; }
    const std::string& pendingName() const { return pendingName_; }
    const std::string& defaultName() const { return defaultName_; }
    int textureIndex() const { return textureIndex_; }
    const std::shared_ptr<platform::Texture>& texture() const { return texture_; }
    // Where the last draw took its picture from and drew it to.
    const LaneArea& sourceArea() const { return sourceArea_; }
    const FloatRect& targetRect() const { return targetRect_; }

private:
    Background() = default;
    std::string loadedName_;
    std::string pendingName_;
    std::string defaultName_;
    int textureIndex_ = -1;
    std::shared_ptr<platform::Texture> texture_;
    LaneArea sourceArea_;
    FloatRect targetRect_;
};

}  // namespace player
