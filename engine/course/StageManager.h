#pragma once
// The stages of the player's course (small form: the stage list and the flags
// the display and the review controls read; see Course.h).
#include <memory>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

namespace player {

class Stage;

class StageManager {
public:
    static std::shared_ptr<StageManager> create();
    static std::shared_ptr<StageManager> createFromXml(const tinyxml2::XMLElement* stages);

    void startStage();
    void nextStage();
    void completeStage();
    void abortCourse();
    bool onShot(float x, float y);
    bool onKey(int key, int modifiers);
    bool onRemoteKey(int key);
    void updateAndDraw(float dt);
    void layoutLanes();

    int getStageCount() const { return static_cast<int>(stages_.size()); }
    std::shared_ptr<Stage> getStage(int index) const;
    std::shared_ptr<Stage> getCurrentStage() const { return getStage(current_); }
    int currentIndex() const { return current_; }
    bool isFinished() const { return finished_; }
    bool isReviewShown() const { return reviewShown_; }
    bool isStageComplete() const { return stageComplete_; }

    bool stoppedByStation = false;

private:
    StageManager() = default;
    std::vector<std::shared_ptr<Stage>> stages_;
    int current_ = 0;
    bool finished_ = false;
    bool reviewShown_ = false;
    bool stageComplete_ = false;
};

class Stage {
public:
    static std::shared_ptr<Stage> create(const tinyxml2::XMLElement* stage);

    void setState(int state) { state_ = state; }
    int getState() const { return state_; }
    bool stop();
    bool isAnyShooterActive() const { return false; }
    const std::string& name() const { return name_; }

    int reviewTarget = 0;
    int targetCount = 0;

private:
    Stage() = default;
    std::string name_;
    int state_ = 0;
};

}  // namespace player
