#pragma once
// One stage of the running course: name, par time, round limit, background
// name, instruction list and one target manager per lane, and the state
// machine of ten states that takes it from its instructions through the start
// prompt, the start delay and the shooting to its completion.
//
// States: 0 new, 1 instructions, 2 start prompt, 3 instruction media,
// 4 start delay, 5 shooting, 6 complete, 7 finishing, 8 idle, 9 automatic start.
#include <array>
#include <memory>
#include <string>

#include "engine/course/CourseTypes.h"

template <typename Owner>
class CourseElementTable;

namespace tinyxml2 {
class XMLElement;
}

namespace player {

class Instructions;
class TargetManager;

// What a state shows and accepts.
struct StageUiFlags {
    bool showInstructions = false;
    bool showPrompt = false;
    bool showComplete = false;
    bool startsRun = false;
    bool acceptShots = false;
    bool shotStarts = false;
    bool endsStage = false;
};

class Stage;

enum StageState {
    StageNew = 0,
    StageInstructions = 1,
    StagePrompt = 2,
    StageMedia = 3,
    StageStartDelay = 4,
    StageShooting = 5,
    StageComplete = 6,
    StageFinishing = 7,
    StageIdle = 8,
    StageAutoStart = 9,
};

// The number of lanes in use: the shooterCount setting held to 1 to 5.
int settingLaneCount();
// Left edge of a lane laid out for laneCount lanes: trunc(lane * 1280 / N),
// 1280 / N added up in single precision.
int laneStart(int lane, int laneCount);
// The lane of a shot that arrives at x of the virtual screen: the width 0 to
// 1279 split into laneCount lanes, each from its own left edge to the next
// one's; -1 outside 0 to 1279.
int laneOfShot(float x, int laneCount);

// The state that follows; reports the next state to the station.
int nextStageState(int state, const Stage& stage);
// The switches of a state (computing state 1's reports "SACT").
StageUiFlags stageUiFlags(int state, const Stage& stage);

class Stage {
public:
    static constexpr int kLanes = 5;
    // Shot answers.
    static constexpr int kNotTaken = -2;
    static constexpr int kMiss = -1;

    static std::shared_ptr<Stage> create(const tinyxml2::XMLElement* stageElement);
    ~Stage();

    bool load(const tinyxml2::XMLElement* stageElement);
    void layoutLanes();
    int laneAt(int x) const;
    void start();
    void advance();
    void setState(int s);
    void update(float dt);
    void updateTargets(float dt);
    // The shot of a lane, at (x, y) of the virtual screen with the lane's offset
    // applied; x is rewritten into the course layout. The lane was decided by
    // the stage manager when the shot arrived and is kept whatever the offset
    // did. -2 not taken, -1 miss, else the index of the target hit.
    int onShot(int lane, float& x, float& y);
    bool onKey(int key);
    bool stop();
    void beginRun();
    void reset();
    void recordResults();
    void drawReview(float dt);
    void drawTotals();
    bool isAnyShooterActive() const;
    int laneHits(int lane) const;
    int laneMisses(int lane) const;
    int laneScore(int lane) const;

    // The stage manager marks the stage completed; until the next reset a
    // completed stage neither begins a run nor completes again.
    void markCompleted() { completed_ = true; }
    bool isCompleted() const { return completed_; }

    int getState() const { return state_; }
    const StageUiFlags& flags() const { return flags_; }
    const std::string& name() const { return name_; }
    const std::string& backgroundName() const { return backgroundName_; }
    int parTime() const { return parTime_; }
    int roundLimit() const { return roundLimit_; }
    float shootingTime() const { return shootingTime_; }
    float startDelay() const { return startDelay_; }
    float completeTimer() const { return completeTimer_; }
    int shotCount(int lane) const;
    bool isLaneActive(int lane) const;
    const LaneArea& laneArea(int lane) const { return laneAreas_[static_cast<size_t>(lane)]; }
    std::shared_ptr<TargetManager> targetManager(int lane) const;
    const std::shared_ptr<Instructions>& instructions() const { return instructions_; }
    // The lane count the stage was laid out for.
    int laneCount() const { return laneCount_; }

    // Selected target of the after-action review; the review controls and the
    // station write it.
    int reviewTarget = 0;
    // Targets of lane 0 (bounds the review target).
    int targetCount = 0;

private:
    Stage() = default;
    // How the stage element's children are read.
    static const CourseElementTable<Stage>& readRules();
    std::array<std::shared_ptr<TargetManager>, kLanes> targetManagers_;
    float shootingTime_ = 0.0f;
    std::array<LaneArea, kLanes> laneAreas_{};
    std::array<int, kLanes> shotCounts_{};
    std::array<bool, kLanes> active_{};
    std::string name_;
    std::string backgroundName_;
    std::shared_ptr<Instructions> instructions_;
    int state_ = StageNew;
    StageUiFlags flags_;
    float startDelay_ = 0.0f;
    float completeTimer_ = 0.0f;
    int parTime_ = 0;
    int roundLimit_ = 0;
    int laneCount_ = 1;
    bool completed_ = false;
};

}  // namespace player
