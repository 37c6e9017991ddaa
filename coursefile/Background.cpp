#include "coursefile/Background.h"

#include "common/CourseXml.h"
#include "common/Log.h"
#include "coursefile/CourseFileFormat.h"
#include "coursefile/EditorHooks.h"
#include "coursefile/render/OffscreenRenderer.h"
#include "coursefile/render/ResourceManager.h"
#include "coursefile/render/SpriteBatch.h"

namespace editor {

std::shared_ptr<Background> Background::create() {
    std::shared_ptr<Background> background(new Background());
    if (!background->initSpriteBatch()) return nullptr;
    return background;
}

std::shared_ptr<Background> Background::createFromXml(const tinyxml2::XMLElement* element) {
    std::shared_ptr<Background> background = create();
    if (!background || !background->readXml(element)) return nullptr;
    return background;
}

Background::~Background() = default;

bool Background::initSpriteBatch() {
    std::shared_ptr<OffscreenRenderer> renderer = getOffscreenRenderer();
    if (!renderer) {
        Log::error("Unable to get offscreen renderer");
        return false;
    }
    if (!renderer->context()) {
        Log::error("Unable to get offscreen renderer device context");
        return false;
    }
    spriteBatch_ = SpriteBatch::create(renderer);
    if (!spriteBatch_) {
        Log::error("Unable to create background sprite batch.");
        return false;
    }
    return true;
}

bool Background::readXml(const tinyxml2::XMLElement* element) {
    if (!element) return false;
    for (const tinyxml2::XMLElement* child = firstCourseChild(element); child; child = nextCourseChild(child)) {
        if (!courseNameIs(child, "Image")) continue;
        imageName_ = courseText(child);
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
    std::shared_ptr<ResourceManager> resources = getResourceManager();
    if (!resources) {
        Log::error("Resource Manager is invalid");
        return false;
    }
    textureId_ = resources->loadImage(path);
    if (textureId_ == -1) {
        Log::error("Unable add background to resource manager");
        return false;
    }
    if (!resources->getTexture(textureId_)) {
        Log::error("Unable to get texture resource");
        return false;
    }
    destination_ = DestinationRect{0, 0, OffscreenRenderer::kWidth, OffscreenRenderer::kHeight};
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
    if (!spriteBatch_ || textureId_ == -1) return false;
    std::shared_ptr<ResourceManager> resources = getResourceManager();
    if (!resources) return false;
    std::shared_ptr<const QImage> texture = resources->getTexture(textureId_);
    if (!texture) return false;
    if (!spriteBatch_->begin(true)) return false;
    const QRect dest(destination_.left, destination_.top, destination_.right - destination_.left,
                     destination_.bottom - destination_.top);
    spriteBatch_->draw(*texture, dest, QColor(255, 255, 255, 255));
    spriteBatch_->end();
    return true;
}

}  // namespace editor
