#pragma once
// Runs the stages of one course: the course background, the stages in file
// order and one set of shot markers per lane. Every shot of the course becomes
// a lane shot with that lane's offset applied and goes to the current stage;
// the manager moves from stage to stage, shows the after-action review between
// stages and at the end, and draws the screen bars and the texts over the frame.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "common/VirtualScreen.h"
#include "engine/course/CourseTypes.h"
#include "engine/course/Stage.h"

template <typename Owner>
class CourseElementTable;

namespace tinyxml2 {
class XMLElement;
}

namespace player {

class Background;
class ShotManager;
class TextInterface;
class TextLayout;

class StageManager {
public:
    static constexpr int kLanes = 5;
    static constexpr const char* kBarTexturePath = "res/Textures/Bar.png";

    static std::shared_ptr<StageManager> create();
    static std::shared_ptr<StageManager> createFromXml(const tinyxml2::XMLElement* stagesElement);
    ~StageManager();

    bool init();
    bool load(const tinyxml2::XMLElement* stagesElement);
    void startStage();
    // On to the next stage, or the end of the course after the last one; only
    // from a completed stage, and nothing once the course is over.
    void nextStage();
    void completeStage();
    void abortCourse();
    bool onShot(float x, float y);
    bool onKey(int key, int modifiers);
    bool onRemoteKey(int key);
    void updateAndDraw(float dt);
    void layoutLanes();
    void setStageBackground(const std::string& name);
    void clearStageBackground();
    void hideTargetMarkers(int lane, int target);

    int getStageCount() const { return static_cast<int>(stages_.size()); }
    std::shared_ptr<Stage> getStage(int index) const;
    std::shared_ptr<Stage> getCurrentStage() const { return getStage(current_); }
    int currentIndex() const { return current_; }
    int laneHits(int lane) const;
    int laneMisses(int lane) const;
    int laneScore(int lane) const;
    bool isFinished() const { return finished_; }
    // The same flag under the name the review controls use.
    bool isStageComplete() const { return finished_; }
    bool isReviewShown() const { return reviewShown_; }
    bool isCompletePending() const { return completePending_; }
    float reviewDelay() const { return reviewDelay_; }
    const std::shared_ptr<Background>& background() const { return background_; }
    std::shared_ptr<ShotManager> shotManager(int lane) const;
    const std::array<float, 3>& tint() const { return tint_; }
    const LaneArea& barSource(int i) const { return barSources_[static_cast<size_t>(i)]; }
    const FloatRect& barTarget(int i) const { return barTargets_[static_cast<size_t>(i)]; }
    // The texts drawn over the frame in the last pass, in drawing order (for tests).
    const std::vector<std::string>& lastTexts() const { return lastTexts_; }
    // The time-stamp text for a results name.
    static std::string timestampText(const std::string& resultsName);

    bool stoppedByStation = false;

private:
    StageManager() = default;
    // How the stages element's children are read.
    static const CourseElementTable<StageManager>& readRules();
    // The lane count that shots are divided by: the current stage's, else the setting.
    int laneCount() const;
    void prepareCurrentStage();
    void drawBars();
    void drawText(const std::string& text, float x, float y, float size, int flags);
    // The lane's "Hits N Misses M", laid out again only when a count, the place
    // or the text interface changed.
    void drawLaneText(int lane, int hits, int misses, float x, float y);
    int reviewedStageIndex() const;

    std::array<std::shared_ptr<ShotManager>, kLanes> shotManagers_;
    std::array<LaneArea, 6> barSources_{};
    std::array<FloatRect, 6> barTargets_{};
    std::shared_ptr<Background> background_;
    std::vector<std::shared_ptr<Stage>> stages_;
    int barTexture_ = -1;
    FloatRect barTextureSize_;
    std::array<float, 3> tint_{{1.0f, 1.0f, 1.0f}};
    float reviewDelay_ = 0.5f;
    int current_ = 0;
    float scaleX_ = 1.0f, scaleY_ = 1.0f;
    float windowWidth_ = float(kVirtualWidth), windowHeight_ = float(kVirtualHeight);
    bool finished_ = false;
    bool completePending_ = false;
    bool reviewShown_ = false;
    bool showStageName_ = true;
    std::vector<std::string> lastTexts_;
    struct LaneText {
        int hits = -1, misses = -1;
        float x = 0.0f, y = 0.0f;
        const TextInterface* font = nullptr;
        std::string text;
        std::shared_ptr<TextLayout> shadow, face;
    };
    std::array<LaneText, kLanes> laneTexts_;
};

}  // namespace player
