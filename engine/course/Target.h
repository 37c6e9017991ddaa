#pragma once
// One target of one lane of a stage while a course runs: a picture of
// "Targets/" placed in the stage's 1280 x 720 layout at a simulated distance,
// shown after an initial delay for a show time, optionally moved by a motion,
// hit through its picture's opaque pixels and scored by the zones of its
// catalogue record. A target marked as an object ("TargetType" "Object") is a
// picture of "Objects/" that stays up for the whole stage and takes no hits.
#include <memory>
#include <string>

#include "common/TargetMotion.h"
#include "engine/course/CourseTypes.h"

template <typename Owner>
class CourseElementTable;

namespace tinyxml2 {
class XMLElement;
}
class TargetScale;

namespace player {

class TargetAction;
class TargetRenderer;

class Target {
public:
    static constexpr const char* kTargetFolder = "Targets/";
    static constexpr const char* kObjectFolder = "Objects/";
    static constexpr const char* kOutlinePath = "res/Textures/Outline.png";
    enum State { Waiting = 0, Shown = 1, Finished = 2 };

    // Read for lane 0 from a "Target" element; empty on failure (logged).
    static std::shared_ptr<Target> createFromXml(const tinyxml2::XMLElement* element);
    // A copy of source for a lane, sharing source's picture, record and scale
    // (never changed once read); empty on failure (logged).
    static std::shared_ptr<Target> createCopy(const Target& source, int lane);
    ~Target();
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    // x, y in the stage layout, already shifted by ballisticOffset. True when
    // the target takes the shot (onImage then tells a pass-through from a take).
    bool hitTest(float x, float y, bool& done, int& zoneValue, int& pixelX, int& pixelY, bool& inBox, bool& onImage);
    // The shift to add to a shot of that lane before it is tested: the drop of
    // the lane's own ammunition at the target's distance, in target pixels.
    void ballisticOffset(float& dx, float& dy, int lane) const;
    // Advances and, while shown, draws the target; answers done.
    bool update(float dt, const LaneArea& laneArea);
    void reset();
    bool isDone() const { return done_; }
    bool isObject() const { return object_; }

    // The review pictures: the target at its place in the lane (when selected)
    // and enlarged into its review rectangle.
    void drawReview(const LaneArea& laneArea, bool selected);
    void layoutReview(const LaneArea& laneArea);

    // Read access.
    float x() const { return x_; }
    float y() const { return y_; }
    const FloatRect& drawnRect() const { return drawnRect_; }
    const FloatRect& reviewRect() const { return reviewRect_; }
    float hitWidth() const { return hitWidth_; }
    float hitHeight() const { return hitHeight_; }
    int hits() const { return hits_; }
    int score() const { return score_; }
    int passThroughs() const { return passThroughs_; }
    float sizeScale() const { return sizeScale_; }
    int imageWidth() const { return imageWidth_; }
    int imageHeight() const { return imageHeight_; }
    int textureId() const { return textureId_; }
    int imageId() const { return imageId_; }
    int outlineTextureId() const { return outlineTextureId_; }
    int state() const { return state_; }
    float timer() const { return timer_; }
    float distance() const { return distance_; }
    int units() const { return units_; }
    float initialDelay() const { return initialDelay_; }
    float showTime() const { return showTime_; }
    int hitsToDisable() const { return hitsToDisable_; }
    int motionCode() const { return motionCode_; }
    bool repeatAction() const { return repeatAction_; }
    bool noShoot() const { return noShoot_; }
    bool disableScoring() const { return disableScoring_; }
    int lane() const { return lane_; }
    const std::string& image() const { return image_; }
    const std::string& scoreToken() const { return scoreToken_; }
    const std::string& hitSound() const { return hitSound_; }
    const std::string& faceSound() const { return faceSound_; }
    const std::shared_ptr<TargetAction>& motion() const { return motion_; }
    const std::shared_ptr<TargetScale>& scale() const { return scale_; }
    const std::shared_ptr<TargetRenderer>& renderer() const { return renderer_; }

private:
    Target() = default;
    bool createRenderer();
    bool loadOutline();
    bool readXml(const tinyxml2::XMLElement* element);
    // How the target element's children are read.
    static const CourseElementTable<Target>& readRules();
    bool copyFrom(const Target& source);
    void createAction();
    bool loadImage(const std::string& name);
    bool createTargetScale(const std::string& baseName);
    void updateDrawnRect();
    void readZoneScale();
    // Shown from now for the show time (the motion restarts, the face sound is due).
    void show();
    // The motion leaves for good.
    void leave();
    void endByHits(bool& doneOut);

    std::shared_ptr<TargetScale> scale_;
    std::shared_ptr<TargetRenderer> renderer_;
    std::string image_;
    std::string scoreToken_;
    std::string faceSound_;
    std::string hitSound_ = "None";
    int textureId_ = -1;
    int imageId_ = -1;
    int outlineTextureId_ = -1;
    float x_ = 0.0f, y_ = 0.0f;
    int imageWidth_ = 0, imageHeight_ = 0;
    float sizeScale_ = 1.0f;
    int units_ = 1;
    float distance_ = 0.0f;
    int imageArea_[4] = {0, 0, 0, 0};
    FloatRect drawnRect_;
    FloatRect reviewRect_;
    float drawnWidth_ = 0.0f, drawnHeight_ = 0.0f;
    float hitWidth_ = 0.0f, hitHeight_ = 0.0f;
    float initialDelay_ = 0.0f;
    float timer_ = 0.0f;
    float showTime_ = 5.0f;
    float repeatActionDelay_ = 0.0f;
    float minDistance_ = kUnsetDistance, maxDistance_ = kUnsetDistance;
    float minScale_ = 0.0f, maxScale_ = 0.0f;
    int hitsToDisable_ = 0;
    int hits_ = 0;
    int passThroughs_ = 0;
    int score_ = 0;
    int motionCode_ = MotionNone;  // as read: a MotionCode, any other number is no motion
    std::shared_ptr<TargetAction> motion_;
    int state_ = Waiting;
    bool disableScoring_ = false, repeatAction_ = false, noShoot_ = false;
    bool done_ = false;
    bool faceSoundPending_ = false;
    bool object_ = false;
    int lane_ = 0;
};

}  // namespace player
