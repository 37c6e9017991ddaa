/*
 * Ties an image name from the course file to a loaded texture and a brush that paints it over the
 * scene. create() makes the brush, readXml() takes the name and loadImage() turns it into
 * textureId_, where -1 means that nothing is loaded. draw() needs the brush and the texture, while
 * write() needs only the name.
 */
#include "coursefile/Background.h"

#include "common/CourseXml.h"
#include "common/Log.h"
#include "coursefile/CourseFileFormat.h"
#include "coursefile/DocumentHooks.h"
#include "coursefile/SceneCanvas.h"
#include "coursefile/SceneImages.h"

namespace editor {

std::shared_ptr<Background> Background::create() {
    // The brush comes first, so a scene canvas must exist before a background can be created or
    // read.
    std::shared_ptr<Background> background(new Background());
    if (!background->initBrush()) return nullptr;
    return background;
}

std::shared_ptr<Background> Background::createFromXml(const tinyxml2::XMLElement* element) {
    std::shared_ptr<Background> background = create();
    if (!background || !background->readXml(element)) return nullptr;
    return background;
}

Background::~Background() = default;

bool Background::initBrush() {
    std::shared_ptr<SceneCanvas> canvas = getSceneCanvas();
    if (!canvas) {
        Log::error("Unable to get offscreen renderer");
        return false;
    }
    brush_ = canvas->createBrush(false);
    return brush_ != nullptr;
}

bool Background::readXml(const tinyxml2::XMLElement* element) {
    if (!element) return false;
    // Each "Image" child is loaded in turn and the last one stays; one that fails to load fails
    // the whole element. Without such a child the result is still true, with an empty name that
    // write() refuses and nothing for draw() to paint.
    for (const tinyxml2::XMLElement* child = firstCourseChild(element); child; child = nextCourseChild(child)) {
        if (!courseNameIs(child, "Image")) continue;
        imageName_ = courseText(child);
        // loadImage() can return before it assigns an id; without this reset the earlier picture
        // would then stay under the new name.
        textureId_ = -1;
        if (!loadImage()) {
            Log::error("Unable to load background image %s", imageName_.c_str());
            return false;
        }
    }
    return true;
}

bool Background::loadImage() {
    const std::string path = std::string(kFolder) + imageName_;
    std::shared_ptr<SceneImages> images = getSceneImages();
    if (!images) {
        Log::error("Resource Manager is invalid");
        return false;
    }
    textureId_ = images->loadImage(path);
    if (textureId_ == -1) {
        Log::error("Unable add background to resource manager");
        return false;
    }
    if (!images->hasImage(textureId_)) {
        Log::error("Unable to get texture resource");
        return false;
    }
    // Set only after a successful load; until then the rectangle is all zeros.
    destination_ = DestinationRect{0, 0, SceneCanvas::kWidth, SceneCanvas::kHeight};
    return true;
}

bool Background::write(CourseOutput out, const std::string& indentation) const {
    if (imageName_.empty()) return false;
    return catchAndLog([&] {
        writeOpenTag(out, indentation, "Background");
        writeTextValue(out, indentation + "\t", "Image", imageName_);
        writeCloseTag(out, indentation, "Background");
    });
}

bool Background::draw() const {
    if (!brush_ || textureId_ == -1) return false;
    // The store is asked at each draw, so an id it no longer holds draws nothing.
    std::shared_ptr<SceneImages> images = getSceneImages();
    if (!images || !images->hasImage(textureId_)) return false;
    return brush_->drawImage(textureId_, false, destination_.left, destination_.top, destination_.right,
                             destination_.bottom);
}

}  // namespace editor
