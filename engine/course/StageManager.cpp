/*
 * Carries a course from its stages element to its end and draws it frame by frame. Creation runs
 * init for the textures, shot markers and bar layout before load reads the background and the
 * stages; startStage then sets the current stage going. Shots and keys go to that stage until
 * finished_ is set, after which shots are refused and keys steer the review. A completion only
 * raises completePending_; the end of updateAndDraw picks it up and either stays in the review or
 * calls nextStage, so this path leaves current_ alone while a frame is being drawn.
 */
#include "engine/course/StageManager.h"

#include <tinyxml2.h>

#include "common/CourseElementTable.h"
#include "common/CourseXml.h"
#include "common/LightingConditions.h"
#include "common/Log.h"
#include "common/Options.h"
#include "common/Strings.h"
#include "common/Translations.h"
#include "common/StationCodes.h"
#include "engine/app/ProgramState.h"
#include "engine/course/Background.h"
#include "engine/course/Course.h"
#include "engine/course/Shot.h"
#include "engine/course/StationReports.h"
#include "engine/results/RunData.h"
#include "platform/gl/Draw.h"
#include "platform/gl/Keys.h"
#include "platform/gl/Texture.h"

namespace player {

namespace {

constexpr int kCentreTop = TextInterface::AlignCenter | TextInterface::AlignTop;
constexpr int kRightBottom = TextInterface::AlignRight | TextInterface::AlignBottom;

}  // namespace

StageManager::~StageManager() = default;

std::shared_ptr<StageManager> StageManager::create() {
    // The constructor is private, so make_shared could not reach it; the object is built with new
    // from inside the class. A failed init drops the half-built manager and gives null.
    std::shared_ptr<StageManager> manager(new StageManager());
    if (!manager->init()) return nullptr;
    return manager;
}

std::shared_ptr<StageManager> StageManager::createFromXml(const tinyxml2::XMLElement* stagesElement) {
    auto manager = create();
    if (!manager || !manager->load(stagesElement)) return nullptr;
    return manager;
}

bool StageManager::init() {
    setTargetZoom(false);
    // The review starts at the first stage of every course made, also while the
    // course being loaded is not yet the current one.
    programState().reviewStage = 0;
    // In network mode the local review controls are left alone here, as they are in completeStage
    // and nextStage.
    if (!isNetworkMode()) {
        if (auto display = getDisplay()) display->refreshAARControls();
    }
    auto options = getOptions();
    showStageName_ = options ? options->showStageName : true;
    windowWidth_ = static_cast<float>(getWindowWidth());
    windowHeight_ = static_cast<float>(getWindowHeight());
    scaleX_ = windowWidth_ / float(kVirtualWidth);
    scaleY_ = windowHeight_ / float(kVirtualHeight);
    const int n = settingLaneCount();
    // Only the lanes in use get a marker set. The remaining slots stay null, which is why the
    // loops over shotManagers_ test each pointer.
    for (int i = 0; i < n; ++i) {
        shotManagers_[static_cast<size_t>(i)] = ShotManager::create();
        if (!shotManagers_[static_cast<size_t>(i)]) {
            Log::error("Unable to create shot manager");
            return false;
        }
    }
    // A failed bar texture is remembered rather than returned at once: the lanes are still laid
    // out with whatever size is known, and init fails afterwards.
    bool barsOk = true;
    if (auto resources = getResourceManager()) {
        barTexture_ = resources->loadTexture(kBarTexturePath);
        if (barTexture_ == -1) {
            Log::error("Unable to load screen bars texture");
            barsOk = false;
        } else if (auto texture = resources->getTexture(barTexture_)) {
            barTextureSize_ = FloatRect{0.0f, 0.0f, float(texture->width()), float(texture->height())};
        } else if (auto picture = resources->getImage(resources->loadImage(kBarTexturePath))) {
            // No drawing (a run without a screen): the size of the decoded picture.
            barTextureSize_ = FloatRect{0.0f, 0.0f, float(picture->width), float(picture->height)};
        } else {
            Log::error("Unable to get screen bars texture");
            barsOk = false;
        }
    }
    layoutLanes();
    if (!barsOk) {
        Log::error("Unable to create shot zero bars");
        return false;
    }
    return true;
}

// Places the bars between and beside the lanes, in virtual screen units. Inner bars are centred on
// k * 1280 / n: with four lanes they stand at 320, 640 and 960, and bar 4 at 1280 runs half over
// the right edge. Slots above n are filled too, but drawBars stops at n. The result depends on the
// lane setting and the texture size, so it must be computed again when either changes.
void StageManager::layoutLanes() {
    const int n = settingLaneCount();
    const int w = static_cast<int>(barTextureSize_.width());
    const int h = static_cast<int>(barTextureSize_.height());
    const float halfW = barTextureSize_.width() / 2.0f;
    // The left edge shows only the right half of the picture. Integer halves keep both edge bars
    // equally wide in the source: a width of 33 gives columns 16 to 32 here and 0 to 16 for slot
    // 5.
    barSources_[0] = LaneArea{w / 2, 0, 2 * (w / 2), h};
    barTargets_[0] = FloatRect{0.0f, 0.0f, halfW, float(kVirtualHeight)};
    for (int k = 1; k <= 4; ++k) {
        const float line = static_cast<float>(k) * float(kVirtualWidth) / static_cast<float>(n);
        barSources_[static_cast<size_t>(k)] = LaneArea{0, 0, w, h};
        barTargets_[static_cast<size_t>(k)] = FloatRect{line - halfW, 0.0f, line + halfW, float(kVirtualHeight)};
    }
    // Slot 5 is reached only with five lanes and ends flush with the right edge, using the left
    // half of the picture.
    barSources_[5] = LaneArea{0, 0, w / 2, h};
    barTargets_[5] = FloatRect{float(kVirtualWidth) - halfW, 0.0f, float(kVirtualWidth), float(kVirtualHeight)};
}

// The table is built on the first call and shared by all managers; it holds no manager itself,
// since each rule is handed the one to fill. A background that cannot be made is answered with
// false, unlike a stage.
const CourseElementTable<StageManager>& StageManager::readRules() {
    using Rules = CourseElementTable<StageManager>;
    static const Rules rules{
        Rules::custom("Background",
                      [](StageManager& manager, const tinyxml2::XMLElement* child) {
                          manager.background_ = Background::createFromXml(child);
                          return manager.background_ != nullptr;
                      }),
        // A stage that cannot be read is left out.
        Rules::custom("Stage",
                      [](StageManager& manager, const tinyxml2::XMLElement* child) {
                          if (auto stage = Stage::create(child)) manager.stages_.push_back(stage);
                          return true;
                      }),
    };
    return rules;
}

bool StageManager::load(const tinyxml2::XMLElement* stagesElement) {
    // A null element skips the reading and still succeeds, which leaves a manager without stages
    // unless some were there before.
    if (stagesElement && !readRules().read(*this, stagesElement)) return false;
    current_ = 0;
    reviewDelay_ = 0.5f;
    stoppedByStation = false;
    reviewShown_ = false;
    for (auto& markers : shotManagers_)
        if (markers) markers->clear();
    // Resetting also lifts the completed mark, without which a stage could neither begin a run nor
    // complete again.
    for (auto& stage : stages_) stage->reset();
    finished_ = false;
    prepareCurrentStage();
    return true;
}

// Clears the markers of every lane, so the shots of the stage before do not show on this one, and
// opens onShot and the stage's keys again by lowering finished_.
void StageManager::prepareCurrentStage() {
    for (auto& markers : shotManagers_)
        if (markers) markers->clear();
    if (auto stage = getCurrentStage()) stage->reset();
    finished_ = false;
}

std::shared_ptr<Stage> StageManager::getStage(int index) const {
    // An index outside the list is an ordinary case: once the course is over current_ equals the
    // stage count, and getCurrentStage answers null through this test.
    if (index < 0 || index >= static_cast<int>(stages_.size())) return nullptr;
    return stages_[static_cast<size_t>(index)];
}

std::shared_ptr<ShotManager> StageManager::shotManager(int lane) const {
    if (lane < 0 || lane >= kLanes) return nullptr;
    return shotManagers_[static_cast<size_t>(lane)];
}

int StageManager::laneCount() const {
    if (auto stage = getCurrentStage()) return stage->laneCount();
    return settingLaneCount();
}

void StageManager::startStage() {
    // Lighting and the results session belong to the whole course, so they are set up with the
    // first stage only; tint_ then holds for the later ones. Without a known lighting condition
    // the index is -1 and the tint keeps its earlier value, white at first.
    if (current_ == 0) {
        auto course = getCourse();
        if (auto lighting = getLightingConditions()) {
            const int index = course ? lighting->indexOf(course->lightingCondition()) : -1;
            if (index != -1) {
                const LightingColour colour = lighting->colour(index);
                tint_ = {colour.red, colour.green, colour.blue};
            }
        }
        if (auto runData = getRunData()) runData->startSession();
    }
    if (auto stage = getCurrentStage()) {
        stage->start();
        setTargetZoom(false);
        reportToStation(reports::kTargetUnzoomed);
    }
}

void StageManager::nextStage() {
    // Once the course is over its end has been told and the course window
    // asked for; a later Space or "CONT" asks again for nothing.
    if (current_ >= getStageCount()) return;
    // A stage is left only after its completion recorded its results.
    auto stage = getCurrentStage();
    if (stage && !stage->isCompleted()) return;
    reviewShown_ = false;
    if (auto menu = getMenuManager()) {
        if (menu->activeRequest() != -1) menu->close(false);
    }
    // After the last of three stages current_ goes from 2 to 3. It then names no stage, so
    // getCurrentStage is null and updateAndDraw draws only the bars and texts.
    ++current_;
    if (current_ < getStageCount()) {
        startStage();
        prepareCurrentStage();
        if (!isNetworkMode()) setReviewStage(current_);
    } else {
        reportToStation(reports::kCourseComplete);
        if (auto menu = getMenuManager()) menu->request(0);
        finished_ = true;
    }
}

// Closes the current stage but does not move on. finished_ refuses further shots at once, while
// completePending_ leaves the choice between review and next stage to the end of updateAndDraw.
void StageManager::completeStage() {
    auto stage = getCurrentStage();
    // A stage completes once: nothing is recorded twice, and there is nothing
    // to complete once the course is over.
    if (!stage || stage->isCompleted()) return;
    stage->markCompleted();
    finished_ = true;
    completePending_ = true;
    const int count = getStageCount();
    // An index equal to the stage count selects the course totals, so a standalone course ends on
    // them and not on its last stage.
    if (current_ == count - 1 && !isNetworkMode()) setReviewStage(count);
    stage->recordResults();
    if (!isNetworkMode()) {
        if (auto display = getDisplay()) display->refreshAARControls();
    }
}

// Emptying the list makes the stage count 0, so whatever current_ holds, there is no current stage
// and nextStage returns at once. No results are recorded on this path.
void StageManager::abortCourse() {
    if (auto menu = getMenuManager()) menu->request(0);
    stages_.clear();
    reviewShown_ = false;
}

// Turns a shot on the virtual screen into a lane shot and marks it. True means a target was hit; a
// miss is marked but answered with false, like a shot that was not taken.
bool StageManager::onShot(float x, float y) {
    auto stage = getCurrentStage();
    if (finished_ || !stage) return false;
    // The lane is decided once, where the shot arrives; the offset may carry the
    // shot over a lane border, but it stays this lane's shot.
    const int lane = laneOfShot(x, stage->laneCount());
    if (lane < 0 || lane >= kLanes) return false;
    const float width = static_cast<float>(getWindowWidth());
    const float height = static_cast<float>(getWindowHeight());
    const auto& offsets = programState().shotOffsets;
    // Offsets are kept in window pixels, x at 2 * lane and y right after it, so lane 2 uses
    // entries 4 and 5. They are scaled to virtual units: 12 pixels in a window 1920 wide become 8.
    // A window without size skips the step and avoids the division by zero.
    if (width > 0.0f) x += offsets[static_cast<size_t>(2 * lane)] * float(kVirtualWidth) / width;
    if (height > 0.0f) y += offsets[static_cast<size_t>(2 * lane + 1)] * float(kVirtualHeight) / height;
    // The marker place is taken before the stage sees the shot, because Stage::onShot rewrites x
    // into the course layout and the marker belongs where the shot fell on the screen.
    const float markerX = static_cast<float>(truncToInt(x));
    const float markerY = static_cast<float>(truncToInt(y));
    const int result = stage->onShot(lane, x, y);
    auto& markers = shotManagers_[static_cast<size_t>(lane)];
    if (result == Stage::kNotTaken) return false;
    if (result >= 0) {
        if (markers) markers->addShot(markerX, markerY, result);
        return true;
    }
    // The flags are read after the stage has handled the shot, so they are those of the state it
    // left the stage in. A miss in a state that accepts no shots leaves no marker.
    if (stage->flags().acceptShots && markers) markers->addShot(markerX, markerY, -1);
    return false;
}

bool StageManager::onKey(int key, int modifiers) {
    (void)modifiers;
    // In network mode the local keyboard is ignored; onRemoteKey stays open and can be called
    // directly.
    if (isNetworkMode()) return false;
    return onRemoteKey(key);
}

bool StageManager::onRemoteKey(int key) {
    if (finished_) {
        if (key == platform::KeySpace) {
            // Space counts as handled even while the delay still runs, so an early press is
            // swallowed and does not skip the review.
            if (reviewDelay_ <= 0.0f) nextStage();
            return true;
        }
        if (key == platform::KeyEscape || key == platform::KeyPeriod) {
            abortCourse();
            return true;
        }
        return false;
    }
    if (auto stage = getCurrentStage()) return stage->onKey(key);
    return false;
}

void StageManager::setStageBackground(const std::string& name) {
    // A course read without a background gets one the first time a stage asks for its own picture.
    if (!background_) background_ = Background::create();
    background_->setImage(name);
}

void StageManager::clearStageBackground() {
    if (background_) background_->restoreDefault();
}

void StageManager::hideTargetMarkers(int lane, int target) {
    if (auto markers = shotManager(lane)) markers->hideTarget(target);
}

int StageManager::laneHits(int lane) const {
    int sum = 0;
    for (const auto& stage : stages_) sum += stage->laneHits(lane);
    return sum;
}

int StageManager::laneMisses(int lane) const {
    int sum = 0;
    for (const auto& stage : stages_) sum += stage->laneMisses(lane);
    return sum;
}

int StageManager::laneScore(int lane) const {
    int sum = 0;
    for (const auto& stage : stages_) sum += stage->laneScore(lane);
    return sum;
}

std::string StageManager::timestampText(const std::string& resultsName) {
    std::string label = "Timestamp: %s";
    if (auto translations = getTranslations()) label = translations->translate("TimestampLabel");
    // The label is text, never a format: only its first "%s" is replaced.
    const size_t at = label.find("%s");
    if (at != std::string::npos) label.replace(at, 2, resultsName);
    return label;
}

// Gives what the review shows: below the stage count a stage, equal to it the totals, above it
// nothing. With three stages, stages 0 and 1 review themselves; from stage 2 on the selector
// decides, and a selector of -1 gives 4, which matches neither case.
int StageManager::reviewedStageIndex() const {
    const int count = getStageCount();
    if (current_ < count - 1) return current_;
    // The program-wide selector is written from outside; one before the first
    // stage reviews nothing.
    const int index = programState().reviewStage;
    return index < 0 ? count + 1 : index;
}

void StageManager::drawBars() {
    auto resources = getResourceManager();
    if (!resources || barTexture_ == -1 || !platform::contextAlive()) return;
    auto texture = resources->getTexture(barTexture_);
    if (!texture) return;
    const int n = settingLaneCount();
    platform::ScopedColor white(glm::vec4(1.0f));
    // n lanes have n + 1 bars, both screen edges included. White keeps the lane tint off them.
    for (int i = 0; i <= n; ++i) {
        const LaneArea& s = barSources_[static_cast<size_t>(i)];
        const FloatRect& t = barTargets_[static_cast<size_t>(i)];
        platform::drawTexture(*texture, platform::Rectf(float(s.x1), float(s.y1), float(s.x2), float(s.y2)),
                              platform::Rectf(t.x1, t.y1, t.x2, t.y2));
    }
}

void StageManager::drawText(const std::string& text, float x, float y, float size, int flags) {
    // Recorded before the font is checked, so lastTexts_ is complete even where nothing can be
    // drawn.
    lastTexts_.push_back(text);
    auto font = getTextInterface();
    if (!font || !font->hasFont()) return;
    font->drawText(text, x, y, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), size, flags);
    font->drawText(text, x - 2.0f, y - 2.0f, glm::vec4(1.0f, 1.0f, 1.0f, 1.0f), size, flags);
}

void StageManager::drawLaneText(int lane, int hits, int misses, float x, float y) {
    LaneText& cached = laneTexts_[static_cast<size_t>(lane)];
    auto font = getTextInterface();
    if (!font || !font->hasFont()) {
        lastTexts_.push_back("Hits " + std::to_string(hits) + " Misses " + std::to_string(misses));
        return;
    }
    // The places are compared exactly, which works because the caller computes them the same way
    // in each frame. The font pointer is compared only for identity, and a layout that came back
    // null is tried again on the next call.
    if (cached.hits != hits || cached.misses != misses || cached.x != x || cached.y != y ||
        cached.font != font.get() || !cached.shadow || !cached.face) {
        cached.hits = hits;
        cached.misses = misses;
        cached.x = x;
        cached.y = y;
        cached.font = font.get();
        cached.text = "Hits " + std::to_string(hits) + " Misses " + std::to_string(misses);
        cached.shadow = font->layoutText(cached.text, x, y, 30.0f, kCentreTop);
        cached.face = font->layoutText(cached.text, x - 2.0f, y - 2.0f, 30.0f, kCentreTop);
    }
    lastTexts_.push_back(cached.text);
    if (cached.shadow) font->drawLayout(*cached.shadow, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    if (cached.face) font->drawLayout(*cached.face, glm::vec4(1.0f, 1.0f, 1.0f, 1.0f));
}

void StageManager::updateAndDraw(float dt) {
    auto display = getDisplay();
    if (!display) return;
    lastTexts_.clear();
    const int count = getStageCount();
    // Taken before the stage is updated, so the frame in which a stage completes still has the
    // tinted background; the review after it is drawn on plain white light.
    const bool running = current_ < count && !finished_ && !completePending_;
    const int n = settingLaneCount();

    display->beginFrame();
    display->clear();
    if (background_) {
        const glm::vec4 colour = running ? glm::vec4(tint_[0], tint_[1], tint_[2], 1.0f) : glm::vec4(1.0f);
        platform::ScopedColor scoped(colour);
        for (int lane = 0; lane < n; ++lane) background_->draw(lane);
    }

    if (current_ < count) {
        auto stage = stages_[static_cast<size_t>(current_)];
        // While a target is zoomed the stage gets no time and stands still. The zoom also takes
        // the review branch below, even in a stage that is not finished.
        if (!programState().targetZoom) stage->update(dt);
        if (!finished_ && !completePending_ && !programState().targetZoom) {
            {
                platform::ScopedColor scoped(glm::vec4(tint_[0], tint_[1], tint_[2], 1.0f));
                stage->updateTargets(dt);
            }
            if (programState().showShots) {
                // The stage keeps the lane count it was laid out for, while the setting may have
                // changed since; the smaller one is used.
                const int lanes = stage->laneCount() < n ? stage->laneCount() : n;
                for (int lane = 0; lane < lanes; ++lane)
                    if (auto& markers = shotManagers_[static_cast<size_t>(lane)]) markers->draw(dt);
            }
            // A completion during this frame's targets keeps the stage finished.
            if (stage->getState() == StageFinishing) {
                finished_ = true;
                stage->advance();
            }
        } else {
            const int reviewed = reviewedStageIndex();
            if (reviewed < count) {
                if (reviewDelay_ > 0.0f) reviewDelay_ -= dt;
                stages_[static_cast<size_t>(reviewed)]->drawReview(dt);
            } else if (reviewed == count) {
                if (reviewDelay_ > 0.0f) reviewDelay_ -= dt;
                if (!stages_.empty()) stages_.front()->drawTotals();
            }
        }
        // The test relies on the order of the state numbers: bars appear from shooting (5) up to
        // automatic start (9), and not with instructions, prompts or the start delay.
        if (stage->getState() >= StageShooting) drawBars();
        display->present();
        // Texts follow present and are placed in window pixels, not virtual units, hence the
        // window sizes and scaleY_. With four lanes in a window 1920 wide, lane 0 is centred at
        // 240.
        if (!finished_) {
            for (int i = 0; i < n; ++i) {
                if (!stage->targetManager(i)) continue;
                drawLaneText(i, stage->laneHits(i), stage->laneMisses(i),
                             (static_cast<float>(i) + 0.5f) * windowWidth_ / static_cast<float>(n), 28.0f * scaleY_);
            }
        } else {
            const int reviewed = reviewedStageIndex();
            std::string title;
            if (reviewed < count) title = stages_[static_cast<size_t>(reviewed)]->name();
            else if (reviewed == count) title = "Course Totals";
            if (!title.empty() && showStageName_) drawText(title, windowWidth_ / 2.0f, 28.0f * scaleY_, 30.0f, kCentreTop);
            if (!isNetworkMode()) {
                if (auto runData = getRunData())
                    drawText(timestampText(runData->resultsName), windowWidth_, windowHeight_, 20.0f, kRightBottom);
            }
        }
    } else {
        drawBars();
        display->present();
        if (isNetworkMode()) {
            auto client = getNetworkClient();
            std::string name = client ? client->screenName() : std::string();
            if (name.empty()) name = "Client";
            drawText(name, windowWidth_ / 2.0f, 28.0f * scaleY_, 30.0f, kCentreTop);
        }
    }

    if (isNetworkMode()) {
        for (int i = 0; i < n; ++i)
            drawText(getLaneName(i), (static_cast<float>(i) + 0.5f) * windowWidth_ / static_cast<float>(n),
                     4.0f * scaleY_, 30.0f, kCentreTop);
    }

    if (completePending_) {
        // The flag is lowered before nextStage can run, so a completion raised in there would be
        // kept for the next frame. reviewShown_ is likewise raised first, since nextStage lowers
        // it again.
        completePending_ = false;
        reviewShown_ = true;
        const bool last = current_ >= count - 1;
        if (isNetworkMode()) {
            if (sharedValue(&SharedValues::aarAfterStage) || last || stoppedByStation) {
                // Without a client nothing waits for the station.
                if (!reportToStation(reports::kReviewShown, boolToString(last || stoppedByStation))) nextStage();
            } else {
                nextStage();
            }
        } else if (sharedValue(&SharedValues::aarAfterStage) || last) {
            // Space may end this review at once. Without a review after each stage, a course of
            // three runs straight through stages 0 and 1 and stops only after stage 2.
            reviewDelay_ = 0.0f;
        } else {
            nextStage();
        }
    }
}

}  // namespace player
