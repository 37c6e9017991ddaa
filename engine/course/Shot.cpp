/*
 * Draws pulsing markers where shots landed and keeps a fixed pool of them. A marker is made
 * hidden, shown by place, and hidden again by hide or, for a miss, by its life running out in
 * draw. The pool hands out hidden markers, so draw has to be called every frame for misses to
 * become free again.
 */
#include "engine/course/Shot.h"

#include <algorithm>
#include <iterator>

#include "common/Log.h"
#include "engine/app/ProgramState.h"
#include "engine/course/CourseSounds.h"
#include "engine/weapons/WeaponManager.h"
#include "platform/gl/Draw.h"
#include "platform/gl/GL.h"
#include "platform/gl/Image.h"
#include "platform/gl/Texture.h"

namespace player {

namespace {
bool loadSprite(platform::Image& image) {
    if (platform::Image::load(Shot::kSpritePath, image)) return true;
    Log::error("Unable to load white image");
    return false;
}
}  // namespace

std::shared_ptr<Shot> Shot::create(bool reviewStamp) {
    platform::Image image;
    if (!loadSprite(image)) return nullptr;
    return create(reviewStamp, image);
}

std::shared_ptr<Shot> Shot::create(bool reviewStamp, const platform::Image& image) {
    std::shared_ptr<Shot> shot(new Shot());
    shot->blinkPeriod_ = reviewStamp ? 2.0f : 0.5f;
    shot->blinkRemaining_ = shot->blinkPeriod_;
    shot->texture_ = platform::Texture::create(image);
    // Without a GL context (a run with no screen) the marker only draws nothing.
    if (!shot->texture_ && platform::contextAlive()) {
        Log::error("Unable to load white shot sprite");
        return nullptr;
    }
    auto weapons = getWeaponManager();
    // Without a weapon manager the radius is 2 pixels.
    shot->radius_ = static_cast<float>(weapons ? weapons->shotRadius : 2);
    // The source rectangle covers the whole sprite; its size comes from the decoded image when
    // there is no texture.
    shot->source_[2] = shot->texture_ ? shot->texture_->width() : image.width;
    shot->source_[3] = shot->texture_ ? shot->texture_->height() : image.height;
    return shot;
}

std::shared_ptr<Shot> Shot::createSharing(const Shot& source) {
    std::shared_ptr<Shot> shot(new Shot());
    shot->blinkPeriod_ = source.blinkPeriod_;
    // The pulse starts a full period afresh, whatever point source has reached in its own.
    shot->blinkRemaining_ = shot->blinkPeriod_;
    shot->texture_ = source.texture_;
    shot->radius_ = source.radius_;
    std::copy(std::begin(source.source_), std::end(source.source_), std::begin(shot->source_));
    return shot;
}

void Shot::place(float x, float y, int targetIndex, float scale) {
    targetIndex_ = targetIndex;
    visible_ = true;
    const float r = radius_ * scale;
    destination_[0] = x - r;
    destination_[1] = y - r;
    destination_[2] = x + r;
    destination_[3] = y + r;
    // A hit is given no life. A hidden marker has a life of 0 or -1, so a hit placed on one stays
    // until it is hidden.
    if (targetIndex == -1) life_ = 0.5f;
}

void Shot::draw(float dt, bool highlighted) {
    if (!visible_) return;
    if (texture_) {
        blinkRemaining_ -= dt;
        if (blinkRemaining_ <= 0.0f) blinkRemaining_ = blinkPeriod_;
        const float elapsed = blinkPeriod_ - blinkRemaining_;
        const float half = blinkPeriod_ * 0.5f;
        // A triangle wave from 0 to 1 and back. With a period of 0.5 s the half is 0.25 s: elapsed
        // 0.125 gives 0.5, 0.25 gives 1 and 0.375 gives 0.5 again.
        const float f = elapsed < half ? elapsed / half : 1.0f - (elapsed - half) / half;
        glm::vec4 from, to;
        if (highlighted) {
            from = to = glm::vec4(1.0f, 1.0f, 0.0f, 1.0f);
        } else if (targetIndex_ != -1) {
            from = glm::vec4(0.0f, 1.0f, 0.0f, 1.0f);
            to = glm::vec4(1.0f, 0.0f, 0.0f, 1.0f);
        } else {
            from = glm::vec4(1.0f, 0.0f, 0.0f, 1.0f);
            to = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
        }
        // Worked out before the context test, so lastColour can be read without anything being
        // drawn.
        lastColour_ = from + (to - from) * f;
        if (platform::contextAlive()) {
            platform::ScopedColor colour(lastColour_);
            platform::drawTexture(*texture_,
                                  platform::Rectf(float(source_[0]), float(source_[1]), float(source_[2]),
                                                  float(source_[3])),
                                  platform::Rectf(destination_[0], destination_[1], destination_[2], destination_[3]));
        }
    }
    // Kept outside the texture block so that misses also expire without a texture; otherwise they
    // would fill the pool. It runs after drawing, so the marker is still drawn in the frame that
    // ends its life.
    if (life_ > 0.0f) {
        life_ -= dt;
        if (life_ <= 0.0f) {
            life_ = 0.0f;
            visible_ = false;
        }
    }
}

void Shot::hide() {
    visible_ = false;
    // Drops what is left of a miss's life; otherwise a hit placed here next would vanish after
    // that time.
    life_ = -1.0f;
    blinkRemaining_ = 0.5f;
}

std::shared_ptr<ShotManager> ShotManager::create() {
    std::shared_ptr<ShotManager> manager(new ShotManager());
    platform::Image sprite;
    if (!loadSprite(sprite)) return nullptr;
    for (auto& shot : manager->shots_) {
        shot = Shot::create(false, sprite);
        if (!shot) return nullptr;
    }
    return manager;
}

void ShotManager::addShot(float x, float y, int targetIndex) {
    for (auto& shot : shots_) {
        if (shot->visible()) continue;
        shot->place(x, y, targetIndex, 1.0f);
        playSystemSound(SoundInterface::Shot);
        return;
    }
}

// Misses carry index -1, so passing -1 hides all visible misses.
void ShotManager::hideTarget(int targetIndex) {
    for (auto& shot : shots_)
        if (shot->visible() && shot->targetIndex() == targetIndex) shot->hide();
}

// Hidden markers return at once, so their pulse stands still until they are placed again.
void ShotManager::draw(float dt) {
    for (auto& shot : shots_) shot->draw(dt, false);
}

void ShotManager::clear() {
    for (auto& shot : shots_) shot->hide();
}

int ShotManager::visibleCount() const {
    int n = 0;
    for (const auto& shot : shots_) n += shot->visible() ? 1 : 0;
    return n;
}

}  // namespace player
