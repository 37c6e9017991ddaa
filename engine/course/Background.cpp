/*
 * Keeps a course's picture and paints each lane's strip of it. Image names are first recorded as
 * pending; the next draw loads the pending one, takes its texture and forgets the name, so a
 * change from setImage or restoreDefault shows up only there. The first name received stays the
 * default.
 */
#include "engine/course/Background.h"

#include <tinyxml2.h>

#include "common/CourseXml.h"
#include "common/File.h"
#include "engine/app/ProgramState.h"
#include "engine/course/Stage.h"
#include "platform/gl/Draw.h"
#include "platform/gl/Texture.h"

namespace player {

std::shared_ptr<Background> Background::create() { return std::shared_ptr<Background>(new Background()); }

std::shared_ptr<Background> Background::createFromXml(const tinyxml2::XMLElement* element) {
    auto background = create();
    if (!element) return background;
    for (const tinyxml2::XMLElement* child = firstCourseChild(element); child; child = nextCourseChild(child)) {
        if (!courseNameIs(child, "Image")) continue;
        background->pendingName_ = courseText(child);
        if (background->defaultName_.empty()) background->defaultName_ = background->pendingName_;
        // A picture that fails to load drops the whole background; with several, the last stays
        // pending for the first draw.
        if (!background->loadImage()) return nullptr;
    }
    return background;
}

bool Background::loadImage() {
    auto resources = getResourceManager();
    // Without a resource manager this succeeds with index and loaded name unchanged.
    if (!resources) return true;
    const std::string path = pathInFolder(kFolder, pendingName_);
    const int index = path.empty() ? -1 : resources->loadTexture(path);
    if (index == -1) return false;
    textureIndex_ = index;
    loadedName_ = pendingName_;
    return true;
}

bool Background::setImage(const std::string& name) {
    pendingName_ = name;
    if (defaultName_.empty()) defaultName_ = name;
    return true;
}

void Background::restoreDefault() {
    if (!defaultName_.empty()) pendingName_ = defaultName_;
}

void Background::draw(int lane) {
    if (!pendingName_.empty()) {
        auto resources = getResourceManager();
        if (loadImage() && resources) {
            if (auto texture = resources->getTexture(textureIndex_)) texture_ = texture;
        }
        // Cleared even after a failed load, so a bad name is tried once rather than every frame,
        // and the previous texture stays.
        pendingName_.clear();
    }
    if (!texture_) return;
    const int n = settingLaneCount();
    const int w = texture_->width();
    const int h = texture_->height();
    const float strip = static_cast<float>(w) / static_cast<float>(n);
    // A picture 1000 wide with 5 lanes has strips of 200: x1 = 500 - 100 = 400, x2 = 600.
    sourceArea_.x1 = static_cast<int>(static_cast<float>(w / 2) - strip * 0.5f);
    sourceArea_.x2 = static_cast<int>(static_cast<float>(sourceArea_.x1) + strip);
    sourceArea_.y1 = 0;
    sourceArea_.y2 = h;
    targetRect_.x1 = static_cast<float>(lane) * static_cast<float>(kVirtualWidth) / static_cast<float>(n);
    targetRect_.x2 = targetRect_.x1 + static_cast<float>(kVirtualWidth) / static_cast<float>(n);
    targetRect_.y1 = 0.0f;
    targetRect_.y2 = static_cast<float>(kVirtualHeight);
    // Both rectangles are already recorded here, even when no context is alive.
    if (!platform::contextAlive()) return;
    platform::drawTexture(*texture_,
                          platform::Rectf(float(sourceArea_.x1), float(sourceArea_.y1), float(sourceArea_.x2),
                                          float(sourceArea_.y2)),
                          platform::Rectf(targetRect_.x1, targetRect_.y1, targetRect_.x2, targetRect_.y2));
}

}  // namespace player
