/*
 * Runs one stage as a state machine: nextStageState picks the state that follows, stageUiFlags
 * tells what a state shows and accepts, and setState applies this to the display, the run and the
 * stage manager. Frame updates, shots and keys call advance when a state is over. Each lane has
 * its own area, targets, shot count and active flag, in arrays indexed by lane; the run ends when
 * the last active lane's targets are done. The lanes must be laid out before the XML is read,
 * because the targets are copied once per lane.
 */
#include "engine/course/Stage.h"

#include <tinyxml2.h>

#include "common/CourseElementTable.h"
#include "common/CourseXml.h"
#include "common/Strings.h"
#include "common/Options.h"
#include "common/Timer.h"
#include "common/StationCodes.h"
#include "engine/app/ProgramState.h"
#include "engine/course/Course.h"
#include "engine/course/CourseSounds.h"
#include "engine/course/StageManager.h"
#include "engine/course/StationReports.h"
#include "engine/course/Instructions.h"
#include "engine/course/TargetManager.h"
#include "engine/results/RunData.h"
#include "platform/gl/Keys.h"

namespace player {

namespace {

// The course's current stage is its first one (also without a course).
bool atFirstStage() {
    auto course = getCourse();
    if (!course || !course->stageManager()) return true;
    return course->currentStageIndex() == 0;
}

bool reviewOn() { return sharedValue(&SharedValues::aarAfterStage); }

bool shootToStart() {
    auto options = getOptions();
    return options && options->shootToStart;
}

void reportActiveStage() {
    auto course = getCourse();
    reportToStation(reports::kStageActive, std::to_string(course ? course->currentStageIndex() : -1));
}

void playSound(int slot) { playSystemSound(slot); }

std::shared_ptr<StageManager> currentStageManager() {
    auto course = getCourse();
    return course ? course->stageManager() : nullptr;
}

}  // namespace

// More than a lookup: it also sends the station's reports, so call it once per real transition. A
// first stage without instructions goes from new through prompt, start delay, shooting, complete
// and finishing to idle.
int nextStageState(int state, const Stage& stage) {
    int next = StageAutoStart;
    switch (state) {
    case StageNew:
        if (stage.instructions()) {
            next = StageInstructions;
        } else {
            // Only the first stage, or any stage while review is on, waits at the prompt. Later
            // stages start by themselves.
            next = (reviewOn() || atFirstStage()) ? StagePrompt : StageAutoStart;
            reportActiveStage();
        }
        break;
    case StageInstructions: next = (reviewOn() || atFirstStage()) ? StagePrompt : StageAutoStart; break;
    case StagePrompt: next = StageStartDelay; break;
    case StageMedia: next = StageInstructions; break;
    case StageStartDelay: next = StageShooting; break;
    case StageShooting: next = StageComplete; break;
    case StageComplete: next = StageFinishing; break;
    case StageFinishing: next = StageIdle; break;
    case StageIdle: next = StageAutoStart; break;
    // Network mode without review skips the start delay, and with it the start tone.
    case StageAutoStart: next = (isNetworkMode() && !reviewOn()) ? StageShooting : StageStartDelay; break;
    default: next = StageAutoStart; break;
    }
    switch (next) {
    case StageInstructions: reportToStation(reports::kInstructions); break;
    case StagePrompt: reportToStation(reports::kShootPrompt); break;
    case StageStartDelay: reportToStation(reports::kStartDelay); break;
    case StageComplete: reportToStation(reports::kStageComplete); break;
    default: break;
    }
    return next;
}

// Entering the instructions state also reports the active stage. nextStageState does that itself
// for a new stage without instructions, so either way the station is told.
StageUiFlags stageUiFlags(int state, const Stage& stage) {
    (void)stage;
    StageUiFlags f;
    switch (state) {
    case StageInstructions:
        f.showInstructions = true;
        f.shotStarts = true;
        f.showPrompt = reviewOn() || atFirstStage();
        reportActiveStage();
        break;
    case StagePrompt:
        f.showPrompt = true;
        f.shotStarts = true;
        break;
    case StageShooting:
        f.startsRun = true;
        f.acceptShots = true;
        break;
    case StageComplete:
        // This flag and endsStage are exact opposites. Either the completion text is shown and the
        // finishing state ends the stage later, or the stage ends at once without a text.
        f.showComplete = !isNetworkMode() || reviewOn();
        f.endsStage = isNetworkMode() && !reviewOn();
        break;
    case StageFinishing: f.endsStage = true; break;
    default: break;
    }
    return f;
}

Stage::~Stage() = default;

std::shared_ptr<Stage> Stage::create(const tinyxml2::XMLElement* stageElement) {
    std::shared_ptr<Stage> stage(new Stage());
    stage->flags_ = stageUiFlags(StageNew, *stage);
    // Sets laneCount_, which the targets rule loops over; loading first would leave the lanes
    // without their targets.
    stage->layoutLanes();
    if (!stage->load(stageElement)) return nullptr;
    return stage;
}

// Widths are whole pixels, so lanes may leave gaps. Three lanes are 426 wide and start at 0, 426
// and 853, which leaves columns 852 and 1279 in no lane. Lanes not in use get an empty area that
// contains no column.
void Stage::layoutLanes() {
    const int n = settingLaneCount();
    laneCount_ = n;
    const int width = kVirtualWidth / n;
    for (int i = 0; i < kLanes; ++i) {
        LaneArea& area = laneAreas_[static_cast<size_t>(i)];
        if (i < n) {
            area.x1 = laneStart(i, n);
            area.x2 = area.x1 + width;
            area.y1 = 0;
            area.y2 = kVirtualHeight;
        } else {
            area = LaneArea();
        }
    }
}

const CourseElementTable<Stage>& Stage::readRules() {
    using Rules = CourseElementTable<Stage>;
    static const Rules rules{
        Rules::field("Name", &Stage::name_, courseText),
        Rules::field("ParTime", &Stage::parTime_, courseInt),
        Rules::field("RoundLimit", &Stage::roundLimit_, courseInt),
        Rules::field("BackgroundName", &Stage::backgroundName_, courseText),
        // A list without lines is no list: the stage then shows the instruction dialog.
        Rules::custom("Instructions",
                      [](Stage& stage, const tinyxml2::XMLElement* child) {
                          auto list = Instructions::create(child);
                          if (!list) return false;
                          stage.instructions_ = list->lineCount() > 0 ? list : nullptr;
                          return true;
                      }),
        // Lane 0 reads the targets; every lane gets its copy of them.
        Rules::custom("Targets",
                      [](Stage& stage, const tinyxml2::XMLElement* child) {
                          auto lane0 = TargetManager::createFromXml(child, 0);
                          if (!lane0) return false;
                          for (int i = 0; i < stage.laneCount_; ++i) {
                              auto manager = TargetManager::createForLane(i, *lane0);
                              if (!manager) return false;
                              stage.targetManagers_[static_cast<size_t>(i)] = manager;
                          }
                          // Targets per lane, not the sum over all lanes.
                          stage.targetCount = static_cast<int>(lane0->targets().size());
                          return true;
                      }),
    };
    return rules;
}

bool Stage::load(const tinyxml2::XMLElement* stageElement) {
    if (stageElement && !readRules().read(*this, stageElement)) return false;
    if (!instructions_) {
        // Removes the text an earlier stage may have left in the display.
        if (auto display = getDisplay()) display->clearInstructionText();
    }
    // At least one lane is always laid out, so a stage without a "Targets" element, or a null
    // element, fails here.
    for (int i = 0; i < laneCount_; ++i)
        if (!targetManagers_[static_cast<size_t>(i)]) return false;
    return true;
}

// Tests the laid-out areas, so a column in a gap between lanes gives -1, while laneOfShot gives it
// to the lane on the left.
int Stage::laneAt(int x) const {
    for (int i = 0; i < laneCount_; ++i)
        if (laneAreas_[static_cast<size_t>(i)].containsX(x)) return i;
    return -1;
}

// An empty background name clears the stage background, so the one of the stage before does not
// stay.
void Stage::start() {
    if (auto stages = currentStageManager()) {
        if (!backgroundName_.empty()) stages->setStageBackground(backgroundName_);
        else stages->clearStageBackground();
    }
    advance();
}

void Stage::advance() { setState(nextStageState(state_, *this)); }

// The state and flags are stored before anything else is called, so code reached through
// completeStage already sees the new state.
void Stage::setState(int s) {
    state_ = s;
    flags_ = stageUiFlags(s, *this);
    auto display = getDisplay();
    // A stage with its own list shows and dims through it. Without one the display's dialog is
    // switched directly and never dimmed.
    if (instructions_) {
        instructions_->show(flags_.showInstructions);
        if (display) display->setInstructionDim(flags_.showInstructions);
    } else if (display) {
        display->showInstructionDialog(flags_.showInstructions);
        display->setInstructionDim(false);
    }
    if (flags_.showPrompt) {
        if (display) {
            display->setTextDialogText(shootToStart() ? "PressSpaceOrShoot" : "PressSpace");
            display->showTextDialog(true);
        }
    } else if (flags_.showComplete) {
        // Restarted on each entry to the completion text; update counts this second down and then
        // moves on.
        completeTimer_ = 1.0f;
        if (display) {
            display->setTextDialogText(reviewOn() ? "StageComplete" : "StageCompleteNoAAR");
            display->showTextDialog(true);
        }
    } else if (display) {
        display->showTextDialog(false);
    }
    if (flags_.endsStage) {
        if (auto stages = currentStageManager()) stages->completeStage();
    }
    if (flags_.startsRun) beginRun();
}

void Stage::beginRun() {
    // A stage under review never starts its run again.
    if (completed_) return;
    reportToStation(reports::kRunStarted);
    // Covers the unused lanes too, which become inactive, so no flag from an earlier run is left
    // set.
    for (int i = 0; i < kLanes; ++i) active_[static_cast<size_t>(i)] = i < laneCount_;
    if (auto timer = getTimer()) timer->reset();
}

// Handles the states that end by time. Prompt, instructions, media and idle do nothing here: they
// wait for a key, a shot, updateTargets or the stage manager.
void Stage::update(float dt) {
    if (completed_) {
        // Completed: the state machine only settles from finishing to idle.
        if (state_ == StageFinishing) advance();
        return;
    }
    switch (state_) {
    case StageStartDelay:
        // reset leaves the delay at 0, so a stage that starts by itself goes on at the first
        // update. Only leaving the prompt by key loads the configured delay.
        startDelay_ -= dt;
        if (startDelay_ <= 0.0f) {
            // Without review, a later stage with no par time starts without the tone.
            if (!sharedValue(&SharedValues::startToneDisabled) && (reviewOn() || atFirstStage() || parTime_ != 0))
                playSound(SoundInterface::StartTone);
            advance();
        }
        break;
    case StageShooting:
        if (active_[0]) {
            const float before = shootingTime_;
            shootingTime_ += dt;
            const float par = static_cast<float>(parTime_);
            // True only in the frame that crosses the par time, so the sound plays once. With a
            // par of 5, a frame of 0.02 starting at 4.99 plays it; the next starts at 5.01 and
            // does not.
            if (parTime_ != 0 && before < par && par <= before + dt) playSound(SoundInterface::ParSound);
        }
        break;
    case StageComplete:
        completeTimer_ -= dt;
        if (completeTimer_ <= 0.0f) advance();
        break;
    case StageFinishing:
    case StageAutoStart: advance(); break;
    default: break;
    }
}

void Stage::updateTargets(float dt) {
    if (state_ == StageShooting || state_ == StageComplete) {
        for (int i = 0; i < laneCount_; ++i) {
            auto& manager = targetManagers_[static_cast<size_t>(i)];
            if (!manager) continue;
            const bool active = active_[static_cast<size_t>(i)];
            // Lanes that have finished are still updated, but with no time passing, while the
            // others shoot on and during the completion text.
            manager->update(active ? dt : 0.0f, laneAreas_[static_cast<size_t>(i)]);
            // startsRun is set only while shooting. Once advance has left that state, the lanes
            // still to come in this loop cannot end the run a second time.
            if (manager->allDone() && flags_.startsRun && active) {
                active_[static_cast<size_t>(i)] = false;
                if (!isAnyShooterActive()) {
                    reportToStation(reports::kRunEnded);
                    advance();
                }
            }
        }
    }
    if (flags_.showInstructions && instructions_) {
        // Compared before and after, so the stage moves on only in the frame in which the
        // countdown hides the list.
        const bool wasShown = instructions_->visible;
        instructions_->update(dt);
        if (wasShown && !instructions_->visible) advance();
    }
}

// Takes screen coordinates and, while shots are accepted, rewrites x for the lane's targets. The
// caller gets the changed x back even when the round limit refuses the shot.
int Stage::onShot(int lane, float& x, float& y) {
    if (flags_.acceptShots) {
        if (lane < 0 || lane >= laneCount_) {
            x = 0.0f;
            return kNotTaken;
        }
        const LaneArea& area = laneAreas_[static_cast<size_t>(lane)];
        // Moves the shot to where it would be if its lane stood in the middle of the screen, so
        // every lane's targets can use the same coordinates. With two lanes, a shot at 700 in lane
        // 1 becomes 700 - 640 + 320 = 380.
        x = x - static_cast<float>(area.x1) +
            static_cast<float>(kVirtualWidth - kVirtualWidth / laneCount_) * 0.5f;
        int& count = shotCounts_[static_cast<size_t>(lane)];
        // A limit of 0 means no limit. A refused shot plays the empty sound and is not counted.
        if (roundLimit_ != 0 && count >= roundLimit_) {
            playSound(SoundInterface::Empty);
            return kNotTaken;
        }
        ++count;
        auto& manager = targetManagers_[static_cast<size_t>(lane)];
        if (!manager) return kNotTaken;
        return manager->onShot(x, y);
    }
    // The shot that starts the stage is used up by that: it is neither counted nor passed to a
    // target.
    if (flags_.shotStarts && shootToStart()) {
        advance();
        return kNotTaken;
    }
    return kNotTaken;
}


// Space and Page Down count as handled in every state, though they only act on instructions and
// the prompt.
bool Stage::onKey(int key) {
    if (key == platform::KeySpace || key == platform::KeyPageDown) {
        if (state_ == StageInstructions) {
            advance();
        } else if (state_ == StagePrompt) {
            startDelay_ = static_cast<float>(sharedValue(&SharedValues::startToneDelay));
            advance();
        }
        return true;
    }
    if (key == platform::KeyEscape || key == platform::KeyPeriod) return stop();
    return false;
}

bool Stage::stop() {
    auto course = getCourse();
    auto stages = course ? course->stageManager() : nullptr;
    if (!stages) return false;
    // Stopping during media closes the viewer and goes on to the instructions. In any other state
    // the stage itself is completed.
    if (state_ == StageMedia) {
        course->closeMedia();
        advance();
    } else {
        reviewTarget = 0;
        stages->completeStage();
    }
    return true;
}

// Leaves state_ and flags_ alone: the counters, targets and timers start over, but the state
// machine stays where it is.
void Stage::reset() {
    shootingTime_ = 0.0f;
    shotCounts_.fill(0);
    active_.fill(false);
    for (auto& manager : targetManagers_)
        if (manager) manager->reset();
    startDelay_ = 0.0f;
    completeTimer_ = 0.0f;
    completed_ = false;
    if (instructions_) instructions_->restartDelay();
}

void Stage::recordResults() {
    // In network mode nothing is written to the run data here.
    if (isNetworkMode()) return;
    auto runData = getRunData();
    if (!runData) return;
    // The lanes' shots have to be stored between beginRun and endRun, and they go in by rising
    // lane number.
    runData->beginRun(laneCount_, name_);
    for (int i = 0; i < laneCount_; ++i)
        if (auto& manager = targetManagers_[static_cast<size_t>(i)]) manager->storeShots();
    runData->endRun();
}

// One reviewTarget serves all lanes, so they all show the result of the same target index.
void Stage::drawReview(float dt) {
    for (int i = 0; i < laneCount_; ++i)
        if (auto& manager = targetManagers_[static_cast<size_t>(i)])
            manager->drawTargetResult(dt, laneAreas_[static_cast<size_t>(i)], reviewTarget);
}

void Stage::drawTotals() {
    for (int i = 0; i < laneCount_; ++i)
        if (auto& manager = targetManagers_[static_cast<size_t>(i)])
            manager->drawCourseResult(laneAreas_[static_cast<size_t>(i)]);
}

bool Stage::isAnyShooterActive() const {
    for (int i = 0; i < laneCount_; ++i)
        if (active_[static_cast<size_t>(i)]) return true;
    return false;
}

// Null for an index out of range and for a lane without targets; the hit, miss and score getters
// turn that into 0.
std::shared_ptr<TargetManager> Stage::targetManager(int lane) const {
    if (lane < 0 || lane >= kLanes) return nullptr;
    return targetManagers_[static_cast<size_t>(lane)];
}

int Stage::laneHits(int lane) const {
    auto manager = targetManager(lane);
    return manager ? manager->hitCount() : 0;
}

int Stage::laneMisses(int lane) const {
    auto manager = targetManager(lane);
    return manager ? manager->missCount() : 0;
}

int Stage::laneScore(int lane) const {
    auto manager = targetManager(lane);
    return manager ? manager->scoreSum() : 0;
}

int Stage::shotCount(int lane) const {
    if (lane < 0 || lane >= kLanes) return 0;
    return shotCounts_[static_cast<size_t>(lane)];
}

bool Stage::isLaneActive(int lane) const {
    if (lane < 0 || lane >= kLanes) return false;
    return active_[static_cast<size_t>(lane)];
}

// Held to 1 through kLanes, which keeps the division in layoutLanes and the lane array indexes
// valid.
int settingLaneCount() {
    const int n = sharedValue(&SharedValues::shooterCount);
    return n < 1 ? 1 : (n > Stage::kLanes ? Stage::kLanes : n);
}

int laneStart(int lane, int laneCount) {
    if (laneCount < 1) laneCount = 1;
    // Repeated single-precision addition of 1280 / N, truncated.
    const float step = static_cast<float>(kVirtualWidth) / static_cast<float>(laneCount);
    // The fraction is kept while adding and cut only at the end. For three lanes the sums 426.67
    // and 853.33 give 426 and 853, where adding whole widths would give 852.
    float x = 0.0f;
    for (int i = 0; i < lane; ++i) x += step;
    return static_cast<int>(x);
}

int laneOfShot(float x, int laneCount) {
    if (laneCount < 1) laneCount = 1;
    if (laneCount > Stage::kLanes) laneCount = Stage::kLanes;
    // Written as a negated comparison so that NaN is turned away as well.
    if (!(x >= 0.0f) || x >= static_cast<float>(kVirtualWidth)) return -1;
    // Each lane reaches from its own start to the next lane's, so every column
    // a lane shows is that lane's, and the columns between the laid-out lanes
    // (under the screen bars) go to the lane on their left.
    const int column = static_cast<int>(x);
    // Climbs while the next lane's start has been reached. With three lanes, column 852 is past
    // 426 but short of 853, so it belongs to lane 1; column 1279 belongs to lane 2.
    int lane = 0;
    while (lane + 1 < laneCount && column >= laneStart(lane + 1, laneCount)) ++lane;
    return lane;
}

}  // namespace player
