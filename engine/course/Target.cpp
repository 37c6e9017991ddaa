/*
 * Builds a lane's target, runs it through Waiting, Shown and Finished, and decides what a shot
 * does to it. The XML route and the copy route both end with the same prepared data: image ids and
 * size, a scale, the drawn rectangle and the hit size. reset() then loads the initial delay,
 * update() counts it down and after it the show time, and hitTest() takes shots while the target
 * is up. The timer or a hit can send the motion away; done_ follows once the motion has finished,
 * or at once when there is none.
 */
#include "engine/course/Target.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <tinyxml2.h>

#include "common/CourseElementTable.h"
#include "common/CourseXml.h"
#include "common/Strings.h"
#include "common/File.h"
#include "common/IniReader.h"
#include "common/Log.h"
#include "common/SoundList.h"
#include "engine/app/ProgramState.h"
#include "engine/ballistics/DistanceUnits.h"
#include "engine/course/Course.h"
#include "engine/course/CourseSounds.h"
#include "engine/course/TargetRenderer.h"
#include "geometry/TargetFileCache.h"
#include "geometry/TargetScale.h"
#include "engine/motion/TargetAction.h"
#include "engine/weapons/WeaponManager.h"
#include "platform/gl/Draw.h"
#include "platform/gl/Texture.h"

namespace player {

namespace {

std::shared_ptr<BallisticsManager> ballistics() {
    auto weapons = getWeaponManager();
    // Empty without a weapon manager; callers then skip the preparation or take the drop as zero.
    return weapons ? weapons->getBallisticsManager() : nullptr;
}

// Draws the texture's whole picture into rect (frame pixels), clipped to the lane's strip.
void drawInLane(const platform::Texture& texture, const FloatRect& rect, const LaneArea& laneArea) {
    if (!platform::contextAlive() || laneArea.width() <= 0) return;
    platform::ScopedViewport viewport(laneArea.x1, 0, laneArea.width(), kVirtualHeight);
    platform::ScopedMatrices matrices;
    platform::setMatricesWindow(laneArea.width(), kVirtualHeight, true);
    // rect is in frame pixels but the viewport starts at the strip's left edge, so that edge is
    // taken off: with x1 = 640, frame x 700 lands at 60.
    platform::translate(glm::vec3(-static_cast<float>(laneArea.x1), 0.0f, 0.0f));
    platform::drawTexture(texture, platform::Rectf(0.0f, 0.0f, float(texture.width()), float(texture.height())),
                          platform::Rectf(rect.x1, rect.y1, rect.x2, rect.y2));
}

}  // namespace

Target::~Target() = default;

std::shared_ptr<Target> Target::createFromXml(const tinyxml2::XMLElement* element) {
    std::shared_ptr<Target> target(new Target());
    // The renderer comes first because loadImage() calls it without a null check.
    if (!target->createRenderer() || !target->loadOutline() || !target->readXml(element)) return nullptr;
    return target;
}

std::shared_ptr<Target> Target::createCopy(const Target& source, int lane) {
    std::shared_ptr<Target> target(new Target());
    // Set before copyFrom(), which prepares the ballistics for lane_.
    target->lane_ = lane;
    if (!target->createRenderer() || !target->copyFrom(source)) return nullptr;
    return target;
}

bool Target::createRenderer() {
    renderer_ = TargetRenderer::create(this);
    if (!renderer_) {
        Log::error("Unable to create target renderer");
        return false;
    }
    return true;
}

bool Target::loadOutline() {
    // Having no resource manager is not a failure here: the id stays -1, and a copy takes its
    // source's id later.
    if (auto resources = getResourceManager()) {
        outlineTextureId_ = resources->loadTexture(kOutlinePath);
        if (outlineTextureId_ == -1) {
            Log::error("Unable to load outline image");
            return false;
        }
    }
    return true;
}

const CourseElementTable<Target>& Target::readRules() {
    using Rules = CourseElementTable<Target>;
    // One table serves all targets, built on the first call.
    static const Rules rules{
        // The image is loaded once every child is read (the folder follows the type).
        Rules::field("Image", &Target::image_, courseText),
        Rules::field("ScoreToken", &Target::scoreToken_, courseText),
        Rules::field("Sound", &Target::hitSound_, courseText),
        Rules::field("FaceSound", &Target::faceSound_, courseText),
        Rules::field("X", &Target::x_, courseReal),
        Rules::field("Y", &Target::y_, courseReal),
        Rules::field("Scale", &Target::sizeScale_, courseReal),
        Rules::field("Distance", &Target::distance_, courseReal),
        Rules::field("Units", &Target::units_, courseInt),
        Rules::field("InitialDelay", &Target::initialDelay_, courseReal),
        Rules::field("ShowTime", &Target::showTime_, courseReal),
        Rules::field("HitsToDisable", &Target::hitsToDisable_, courseInt),
        Rules::custom("TargetAction",
                      [](Target& target, const tinyxml2::XMLElement* child) {
                          // The code is kept even when createAction() knows no motion for it, so
                          // motionCode() still answers what was read.
                          target.motionCode_ = courseInt(child);
                          target.createAction();
                          return true;
                      }),
        Rules::field("RepeatAction", &Target::repeatAction_, courseBool),
        Rules::field("RepeatActionDelay", &Target::repeatActionDelay_, courseReal),
        Rules::field("NoShoot", &Target::noShoot_, courseBool),
        Rules::field("DisableScoring", &Target::disableScoring_, courseBool),
        Rules::field("TargetType", &Target::object_,
                     [](const tinyxml2::XMLElement* child) { return courseText(child) == "Object"; }),
    };
    return rules;
}

bool Target::readXml(const tinyxml2::XMLElement* element) {
    if (element) readRules().read(*this, element);
    const std::string image = image_;
    // Done after all children are read, so Distance and Units may come in either order. distance_
    // is overwritten while units_ keeps the value as read, so converting a second time would give
    // a wrong distance; copies take the converted value.
    distance_ = distanceInFeet(distance_, units_);
    if (object_) {
        // Scenery: no motion, no hits.
        motion_.reset();
        motionCode_ = MotionNone;
    } else if (auto manager = ballistics()) {
        // Prepares the same lane and distance that ballisticOffset() later asks the drop for.
        manager->prepare(lane_, distance_);
    }
    if (image.empty()) return false;
    if (!loadImage(image)) return false;
    // The next steps depend on this order: the distance sets the scale's pixel size,
    // updateDrawnRect() turns that into the drawn size, and readZoneScale() derives the hit size
    // from the drawn size.
    scale_->setDistance(distance_);
    // Repeating means leaving and coming back, which takes a motion; an unknown motion code also
    // ends up here.
    if (!motion_) repeatAction_ = false;
    updateDrawnRect();
    readZoneScale();
    return true;
}

// Replaces any earlier motion with a fresh one for motionCode_; a code outside the list leaves the
// target without motion.
void Target::createAction() {
    switch (motionCode_) {
    case MotionTurn: motion_ = Turn::create(); break;
    case MotionPopupBottom: motion_ = PopupBottom::create(); break;
    case MotionPopupTop: motion_ = PopupTop::create(); break;
    case MotionPopupLeft: motion_ = PopupLeft::create(); break;
    case MotionPopupRight: motion_ = PopupRight::create(); break;
    case MotionKnockDownBottom: motion_ = KnockDownBottom::create(); break;
    case MotionKnockDownTop: motion_ = KnockDownTop::create(); break;
    case MotionKnockDownLeft: motion_ = KnockDownLeft::create(); break;
    case MotionKnockDownRight: motion_ = KnockDownRight::create(); break;
    default: motion_.reset(); break;
    }
}

// Takes the source's settings first and its picture data last. A false answer makes createCopy()
// drop the half-filled target, so no partial copy gets out.
bool Target::copyFrom(const Target& source) {
    scoreToken_ = source.scoreToken_;
    hitSound_ = source.hitSound_;
    faceSound_ = source.faceSound_;
    x_ = source.x_;
    y_ = source.y_;
    sizeScale_ = source.sizeScale_;
    units_ = source.units_;
    distance_ = source.distance_;
    initialDelay_ = source.initialDelay_;
    showTime_ = source.showTime_;
    repeatActionDelay_ = source.repeatActionDelay_;
    minDistance_ = source.minDistance_;
    maxDistance_ = source.maxDistance_;
    minScale_ = source.minScale_;
    maxScale_ = source.maxScale_;
    hitsToDisable_ = source.hitsToDisable_;
    motionCode_ = source.motionCode_;
    disableScoring_ = source.disableScoring_;
    repeatAction_ = source.repeatAction_;
    noShoot_ = source.noShoot_;
    object_ = source.object_;
    // A new motion is made from the copied code instead of sharing the source's, because a motion
    // carries running state such as its delay and animate flag, and one lane's hit must not move
    // another lane's target.
    if (!object_) createAction();
    // Each lane's copy is shifted by the drop of that lane's own ammunition.
    if (!object_) {
        if (auto manager = ballistics()) manager->prepare(lane_, distance_);
    }
    if (source.image_.empty() || !source.scale_) return false;
    // The picture, its record and its size at this distance are the same in
    // every lane and never change once read, so the lanes share them; a lane
    // keeps only its own motion, timing and score.
    image_ = source.image_;
    textureId_ = source.textureId_;
    imageId_ = source.imageId_;
    outlineTextureId_ = source.outlineTextureId_;
    imageWidth_ = source.imageWidth_;
    imageHeight_ = source.imageHeight_;
    std::copy(std::begin(source.imageArea_), std::end(source.imageArea_), std::begin(imageArea_));
    scale_ = source.scale_;
    // Needs the position, size scale and shared scale copied above. The hit size is then copied
    // rather than computed, which spares reading the zone settings again.
    updateDrawnRect();
    hitWidth_ = source.hitWidth_;
    hitHeight_ = source.hitHeight_;
    return true;
}

// Loads the same file twice over: as a texture for drawing and as a decoded image whose alpha
// hitTest() reads. object_ must be settled before the call, since it picks the folder. image_ is
// set even when loading fails.
bool Target::loadImage(const std::string& name) {
    image_ = name;
    const std::string folder = object_ ? kObjectFolder : kTargetFolder;
    const std::string path = folder + name;
    // A picture beyond the folder is taken as missing, under the name as given.
    const std::string source = pathInFolder(folder, name);
    auto resources = getResourceManager();
    if (!resources) {
        Log::error("Resource manager is invalid");
        return false;
    }
    textureId_ = source.empty() ? -1 : resources->loadTexture(source);
    if (textureId_ == -1) {
        Log::error("Unable to load target texture %s", path.c_str());
        return false;
    }
    imageId_ = resources->loadImage(source);
    if (imageId_ == -1) {
        Log::error("Unable to load target image %s", path.c_str());
        return false;
    }
    if (!createTargetScale(fileBaseName(path))) {
        Log::error("Unable to load target settings %s", path.c_str());
        return false;
    }
    // The picture's size from its texture, or (with no drawing, as in a run
    // without a screen) from the decoded image of the same file.
    int width = 0, height = 0;
    if (auto texture = resources->getTexture(textureId_)) {
        width = texture->width();
        height = texture->height();
    } else if (auto picture = resources->getImage(imageId_)) {
        width = picture->width;
        height = picture->height;
    }
    // With no known size the fields keep their old values, zero for a new target, and hitTest()
    // then refuses shots instead of dividing by them.
    if (width > 0 && height > 0) {
        imageWidth_ = width;
        imageHeight_ = height;
        imageArea_[0] = 0;
        imageArea_[1] = 0;
        imageArea_[2] = imageWidth_;
        imageArea_[3] = imageHeight_;
        renderer_->pictureChanged();
    }
    return true;
}

bool Target::createTargetScale(const std::string& baseName) {
    // Dropped first, so a failed creation leaves no scale of an earlier picture behind.
    scale_.reset();
    scale_ = TargetScale::create(baseName, 0, object_ ? 1 : 0, 0, 1);
    if (!scale_) {
        Log::error("Unable to create target scale");
        return false;
    }
    return true;
}

// Centres the drawn rectangle on x_, y_. The size is the scale's pixel size, or the raw picture
// size without a scale, times sizeScale_. For example, 100 pixels at a size scale of 1.5 around x
// = 640 gives 150 pixels, from 565 to 715.
void Target::updateDrawnRect() {
    float w = static_cast<float>(imageWidth_), h = static_cast<float>(imageHeight_);
    if (scale_) {
        w = scale_->pixelWidth;
        h = scale_->pixelHeight;
    }
    drawnWidth_ = sizeScale_ * w;
    drawnHeight_ = sizeScale_ * h;
    drawnRect_.x1 = x_ - drawnWidth_ / 2;
    drawnRect_.y1 = y_ - drawnHeight_ / 2;
    drawnRect_.x2 = x_ + drawnWidth_ / 2;
    drawnRect_.y2 = y_ + drawnHeight_ / 2;
    if (renderer_) renderer_->pictureChanged();
}

namespace {
// A missing or unreadable file answers present = false, which readZoneScale() takes as a factor of
// 1. A key left out of the file gets an unset distance or a scale of 1.
TargetFileCache::ZoneScale readZoneScaleFile(const std::string& path) {
    TargetFileCache::ZoneScale z;
    if (!fileExists(path, true)) return z;
    auto settings = Settings::create(path, true);
    if (!settings) return z;
    z.present = true;
    z.minDistance = settings->getFloat("ZoneScale", "MinDistance", kUnsetDistance);
    z.minScale = settings->getFloat("ZoneScale", "MinScale", 1.0f);
    z.maxDistance = settings->getFloat("ZoneScale", "MaxDistance", kUnsetDistance);
    z.maxScale = settings->getFloat("ZoneScale", "MaxScale", 1.0f);
    return z;
}
}  // namespace

// Sets the hit size to the drawn size times a factor that depends on distance. With MinDistance 10
// at scale 1 and MaxDistance 30 at scale 2, a target at 20 has t = 0.5 and a factor of 1.5. The
// picture itself is drawn unchanged.
void Target::readZoneScale() {
    float f = 1.0f;
    const std::string base = image_.empty() ? std::string() : fileBaseName(image_);
    if (!base.empty()) {
        const std::string path = std::string(kTargetFolder) + base + ".ini";
        // Within a course load the file is read once for all its targets.
        TargetFileCache* cache = TargetFileCache::current();
        const TargetFileCache::ZoneScale z = cache ? cache->zoneScale(path, &readZoneScaleFile) : readZoneScaleFile(path);
        if (z.present) {
            minDistance_ = z.minDistance;
            minScale_ = z.minScale;
            maxDistance_ = z.maxDistance;
            maxScale_ = z.maxScale;
            // Nearer than the minimum distance the factor stays 1, not minScale_. Both distances
            // have to be set, or the factor also stays 1.
            if (minDistance_ != kUnsetDistance && maxDistance_ != kUnsetDistance && distance_ >= minDistance_) {
                // Tested before the division on purpose: when both distances are equal, any target
                // that got this far lands here, so the divisor below cannot be zero.
                if (distance_ >= maxDistance_) {
                    f = maxScale_;
                } else {
                    const float t = (distance_ - minDistance_) / (maxDistance_ - minDistance_);
                    f = t < kFloatEpsilon ? minScale_ : minScale_ + (maxScale_ - minScale_) * t;
                }
            }
        }
    }
    hitWidth_ = drawnWidth_ * f;
    hitHeight_ = drawnHeight_ * f;
}

// Converts the drop to pixels through the picture's height: 180 pixels standing for 6 feet with a
// drop of 0.5 feet gives dy = 15. dx stays zero. Without a scale, or with a height of zero, there
// is no shift.
void Target::ballisticOffset(float& dx, float& dy, int lane) const {
    dx = 0.0f;
    dy = 0.0f;
    if (!scale_) return;
    auto manager = ballistics();
    const float drop = manager ? manager->drop(lane, distance_) : 0.0f;
    const float feet = scale_->heightFeet();
    if (feet == 0.0f) return;
    dy = scale_->pixelHeight * drop / feet;
}

// Works from the outside in: is the target up, is the shot in the hit box, is the picture solid
// there, which zone is it. pixelX and pixelY are written only once the shot is within the box, so
// callers must give them a starting value.
bool Target::hitTest(float x, float y, bool& done, int& zoneValue, int& pixelX, int& pixelY, bool& inBox,
                     bool& onImage) {
    done = false;
    zoneValue = 0;
    inBox = false;
    onImage = false;
    if (object_) return false;
    // A shot counts only while the target is up and its motion, if it has one, stands at the
    // front; a target on its way in or out takes none.
    if (state_ != Shown || (motion_ && motion_->state != MotionAtFront) || done_) return false;
    if (hitWidth_ <= 0.0f || hitHeight_ <= 0.0f || imageWidth_ <= 0 || imageHeight_ <= 0) return false;
    // Maps the hit box to -1..1 around the centre, then to picture pixels. With x_ = 640 and a hit
    // width of 200, a shot at 690 gives nx = 0.5, which in a 400 pixel wide picture is pixel 300.
    const float nx = (x - x_) / (hitWidth_ * 0.5f);
    const float ny = (y - y_) / (hitHeight_ * 0.5f);
    // Written as a negated "inside" test so that a NaN coordinate, which fails every comparison,
    // is rejected too.
    if (!(std::fabs(nx) <= 1.0f && std::fabs(ny) <= 1.0f)) return false;
    const float halfW = static_cast<float>(imageWidth_) * 0.5f;
    const float halfH = static_cast<float>(imageHeight_) * 0.5f;
    pixelX = static_cast<int>(halfW * nx + halfW);
    pixelY = static_cast<int>(halfH * ny + halfH);
    // The far edges still pass the test above: nx = 1 in a 400 pixel wide picture gives pixel 400,
    // one past the last column, and is refused here.
    if (pixelX < 0 || pixelX >= imageWidth_ || pixelY < 0 || pixelY >= imageHeight_) return false;
    inBox = true;
    // If the decoded picture is missing, onImage stays false and the shot goes through.
    if (imageId_ != -1) {
        auto resources = getResourceManager();
        auto picture = resources ? resources->getImage(imageId_) : nullptr;
        if (picture) {
            // A negative offset means the picture has no alpha channel, so the whole rectangle is
            // solid.
            if (picture->alphaOffset < 0) {
                onImage = true;
            } else if (pixelX < picture->width && pixelY < picture->height) {
                // Rows lie one after another. At 400 pixels wide, 4 bytes per pixel and alpha
                // offset 3, pixel (10, 2) has its alpha at (2 * 400 + 10) * 4 + 3 = 3243.
                const size_t at = (static_cast<size_t>(pixelY) * static_cast<size_t>(picture->width) +
                                   static_cast<size_t>(pixelX)) * static_cast<size_t>(picture->bytesPerPixel) +
                                  static_cast<size_t>(picture->alphaOffset);
                // Faint edge pixels, with alpha up to 32, let the shot through. The size check
                // guards against a pixel buffer shorter than its stated dimensions.
                onImage = at < picture->pixels.size() && picture->pixels[at] > 32;
            }
        }
    }
    // The shot crossed a transparent part: it is counted as a pass-through, and the false answer
    // lets TargetManager::onShot() try the next target.
    if (!onImage) {
        ++passThroughs_;
        zoneValue = 0;
        return false;
    }
    const float u = static_cast<float>(pixelX) / static_cast<float>(imageWidth_);
    const float v = static_cast<float>(pixelY) / static_cast<float>(imageHeight_);
    int32_t value = 0;
    const bool counted = scale_ && scale_->zoneValue(u, v, value);
    zoneValue = value;
    // The target stops the shot although it does not count: no hit, no score and no sound, but no
    // target behind it is tried either.
    if (!counted) return true;
    ++hits_;
    score_ += zoneValue;
    // With a limit of 3 on a repeating target, hits 1 and 2 send it away to return and hit 3 ends
    // it. A limit of 0 means hits never end it.
    if (hitsToDisable_ > 0 && hits_ == hitsToDisable_) {
        endByHits(done);
    } else if (repeatAction_ && motion_ && motion_->state != MotionLeavingToReturn) {
        // Also reached with a negative limit, which ends a repeating target at its first counted
        // hit.
        if (hitsToDisable_ != 0 && hits_ >= hitsToDisable_) {
            endByHits(done);
        } else {
            // The delay is handed over with the state change, so the motion has it for this
            // departure.
            motion_->delay = repeatActionDelay_;
            motion_->state = MotionLeavingToReturn;
            motion_->animate = true;
        }
    }
    if (!hitSound_.empty()) playCourseSound(hitSound_);
    return true;
}

// Starts the full show time and restarts the motion. The face sound is only marked as due, because
// reset() can call this before time runs; update() plays it at the first step with dt above zero.
void Target::show() {
    timer_ = showTime_;
    state_ = Shown;
    if (motion_) {
        motion_->reset();
        motion_->animate = true;
    }
    faceSoundPending_ = !faceSound_.empty();
}

// motion_ must exist; both callers check it first.
void Target::leave() {
    motion_->state = MotionLeaving;
    motion_->animate = true;
}

// A target with a motion is usually still leaving when this returns, so doneOut stays as it was
// and a later update() finishes the target. Without a motion it is finished at once.
void Target::endByHits(bool& doneOut) {
    if (motion_) {
        leave();
        done_ = motion_->isDone();
        if (done_) {
            state_ = Finished;
            doneOut = true;
        }
    } else {
        done_ = true;
        state_ = Finished;
        doneOut = true;
    }
}

// Advances timer, drawing and state in that order. It answers true on each call after the end, not
// just on the first, so callers must cope with repeats.
bool Target::update(float dt, const LaneArea& laneArea) {
    if (object_) {
        // Scenery stays up for the whole stage and never finishes.
        if (state_ == Shown && renderer_) renderer_->update(dt, laneArea);
        return false;
    }
    if (state_ == Waiting) {
        if (timer_ > 0.0f) timer_ -= dt;
        // The same step also counts against the show time below: with a show time of 5 and dt =
        // 0.02, the call that shows the target leaves 4.98.
        if (timer_ <= 0.0f) show();
    }
    // A show time of zero or less skips this block, so such a target never times out and its face
    // sound is not played.
    if (state_ == Shown && timer_ > 0.0f) {
        if (dt > 0.0f && faceSoundPending_) {
            faceSoundPending_ = false;
            playCourseSound(faceSound_);
        }
        timer_ -= dt;
        if (timer_ <= 0.0f) {
            // Clamped to zero so this block is not entered again and the motion is told to leave
            // once.
            timer_ = 0.0f;
            if (motion_) leave();
        }
    }
    if (state_ == Shown) {
        // Runs before the done check, so the step in which the target ends still updates the
        // renderer.
        if (renderer_) renderer_->update(dt, laneArea);
        if (!done_) {
            if (motion_) {
                // With a motion the timer alone does not finish the target; it stays Shown until
                // the motion reports its end.
                done_ = motion_->isDone();
                if (done_) state_ = Finished;
            } else if (timer_ < kFloatEpsilon && showTime_ > 0.0f) {
                done_ = true;
                state_ = Finished;
            }
        }
    }
    return done_;
}

// Must run before a stage starts: a new target has a zero timer, so without this the first
// update() would show it with no initial delay. Scenery ignores the delay and is shown right away.
void Target::reset() {
    timer_ = initialDelay_;
    if (object_ || initialDelay_ < kFloatEpsilon) {
        show();
    } else {
        state_ = Waiting;
        faceSoundPending_ = false;
    }
    hits_ = 0;
    passThroughs_ = 0;
    score_ = 0;
    done_ = false;
}

// When selected, draws the picture in the lane and lays out reviewRect_ afresh. Otherwise it uses
// the rectangle left by layoutReview() or an earlier selected call, and draws nothing while that
// is empty.
void Target::drawReview(const LaneArea& laneArea, bool selected) {
    if (!renderer_) return;
    auto resources = getResourceManager();
    if (!resources) return;
    auto texture = resources->getTexture(textureId_);
    if (!texture || imageWidth_ <= 0 || imageHeight_ <= 0) return;
    if (selected) {
        // The picture where the shooter saw it in the lane.
        drawInLane(*texture, TargetRenderer::laneRect(drawnRect_, laneArea), laneArea);
        const int W = laneArea.width();
        const int H = static_cast<int>(static_cast<float>(laneArea.height()) * 0.5f);
        const float sw = static_cast<float>(W) / static_cast<float>(imageWidth_);
        const float sh = static_cast<float>(H) / static_cast<float>(imageHeight_);
        // The smaller ratio wins, so the whole picture fits the upper half. In a 1280 x 720 lane
        // at 0, 0 a 600 x 720 picture has sh = 0.5 and becomes 300 wide, from x 490 to 790 and y
        // 35 to 395.
        if (sw > sh) {
            const int width = static_cast<int>(static_cast<float>(imageWidth_) * sh);
            reviewRect_.x1 = static_cast<float>(laneArea.x1 + W / 2 - width / 2);
            reviewRect_.y1 = static_cast<float>(laneArea.y1 + 35);
            reviewRect_.x2 = reviewRect_.x1 + static_cast<float>(width);
            reviewRect_.y2 = static_cast<float>(laneArea.y1 + 35 + H);
        } else {
            // A wide picture fills the lane's width and is centred in the upper half: in a 640 x
            // 720 lane, 1280 x 400 becomes 640 x 200, from y 80 to 280.
            const int height = static_cast<int>(static_cast<float>(imageHeight_) * sw);
            reviewRect_.x1 = static_cast<float>(laneArea.x1);
            reviewRect_.y1 = static_cast<float>(laneArea.y1 + H / 2 - height / 2);
            reviewRect_.x2 = static_cast<float>(laneArea.x1 + W);
            reviewRect_.y2 = reviewRect_.y1 + static_cast<float>(height);
        }
    }
    if (reviewRect_.width() > 0.0f && reviewRect_.height() > 0.0f) drawInLane(*texture, reviewRect_, laneArea);
}

// Computes reviewRect_ without drawing, fitting the picture into the lane less 220 pixels at the
// bottom. In a 1280 x 720 lane at 0, 0 a 500 x 1000 picture becomes 250 x 500, from x 515 to 765.
// Without a texture or picture size the old rectangle stays.
void Target::layoutReview(const LaneArea& laneArea) {
    auto resources = getResourceManager();
    if (!resources || !resources->getTexture(textureId_) || imageWidth_ <= 0 || imageHeight_ <= 0) return;
    const float W = static_cast<float>(laneArea.width());
    const float H = static_cast<float>(laneArea.height() - 220);
    const float sw = W / static_cast<float>(imageWidth_);
    const float sh = H / static_cast<float>(imageHeight_);
    if (sw > sh) {
        const int width = static_cast<int>(static_cast<float>(imageWidth_) * sh);
        reviewRect_.x1 = static_cast<float>(laneArea.x1) + W * 0.5f - static_cast<float>(width) * 0.5f;
        reviewRect_.y1 = static_cast<float>(laneArea.y1);
        reviewRect_.x2 = reviewRect_.x1 + static_cast<float>(width);
        reviewRect_.y2 = static_cast<float>(laneArea.y1) + H;
    } else {
        const int height = static_cast<int>(static_cast<float>(imageHeight_) * sw);
        reviewRect_.x1 = static_cast<float>(laneArea.x1);
        reviewRect_.y1 = static_cast<float>(laneArea.y1) + H * 0.5f - static_cast<float>(height) * 0.5f;
        reviewRect_.x2 = static_cast<float>(laneArea.x1) + W;
        reviewRect_.y2 = reviewRect_.y1 + static_cast<float>(height);
    }
}

}  // namespace player
