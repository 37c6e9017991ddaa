/*
 * Runs the targets of one lane: it offers each shot to them in turn, records the outcome and draws
 * the results. onShot() appends to shots_, which the counts, the stored run data and the review
 * pictures all read, so reset() must clear it before a new run. Targets that end, by a hit in
 * onShot() or by time in update(), are queued in finished_, and update() passes them to the stage
 * manager and empties the queue. A target is known by its index in targets_, in the shots as well
 * as in that queue.
 */
#include "engine/course/TargetManager.h"

#include <cstdio>
#include <string>

#include <tinyxml2.h>

#include "common/CourseXml.h"
#include "common/Log.h"
#include "common/Rating.h"
#include "common/Strings.h"
#include "common/Timer.h"
#include "common/StationCodes.h"
#include "engine/app/ProgramState.h"
#include "engine/course/Course.h"
#include "engine/course/Shot.h"
#include "engine/course/StageManager.h"
#include "engine/course/StationReports.h"
#include "engine/course/Target.h"
#include "engine/course/TargetRenderer.h"
#include "engine/results/RunData.h"

namespace player {

namespace {

constexpr float kTextSize = 33.0f;

}  // namespace

bool TargetManager::makeMarker() {
    marker_ = Shot::create(true);
    if (!marker_) {
        Log::error("Unable to create shot marker");
        return false;
    }
    return true;
}

// All or nothing: one target that fails to load fails the whole list, as does an element without
// targets. Children of other names are skipped.
std::shared_ptr<TargetManager> TargetManager::createFromXml(const tinyxml2::XMLElement* element, int lane) {
    std::shared_ptr<TargetManager> manager(new TargetManager());
    manager->lane_ = lane;
    if (!manager->makeMarker()) return nullptr;
    for (const tinyxml2::XMLElement* child = element ? firstCourseChild(element) : nullptr; child;
         child = nextCourseChild(child)) {
        if (!courseNameIs(child, "Target")) continue;
        auto target = Target::createFromXml(child);
        if (!target) return nullptr;
        manager->targets_.push_back(target);
    }
    if (manager->targets_.empty()) return nullptr;
    return manager;
}

std::shared_ptr<TargetManager> TargetManager::createForLane(int lane, const TargetManager& source) {
    std::shared_ptr<TargetManager> manager(new TargetManager());
    manager->lane_ = lane;
    // The marker's sprite is the same for every lane; only its placing is the lane's.
    if (source.marker_) manager->marker_ = Shot::createSharing(*source.marker_);
    else if (!manager->makeMarker()) return nullptr;
    // Copies keep the source's order, so a target index means the same target in every lane.
    for (const auto& target : source.targets_) {
        auto copy = Target::createCopy(*target, lane);
        if (!copy) return nullptr;
        manager->targets_.push_back(copy);
    }
    if (manager->targets_.empty()) return nullptr;
    return manager;
}

// Tries the targets from index 0 up and stops at the first that takes the shot; one crossed at a
// transparent spot lets it go on to the next. On a take x and y come back shifted by the drop, on
// a miss unchanged. Returns the target's index or -1.
int TargetManager::onShot(float& x, float& y) {
    LaneShot record;
    // The record keeps the position before the drop is added; only u and v below are worked out
    // from the shifted one.
    record.x = x;
    record.y = y;
    int taken = -1;
    int zone = 0;
    float dx = 0.0f, dy = 0.0f;
    for (size_t i = 0; i < targets_.size(); ++i) {
        targets_[i]->ballisticOffset(dx, dy, lane_);
        bool done = false, inBox = false, onImage = false;
        int pixelX = 0, pixelY = 0;
        const bool took = targets_[i]->hitTest(x + dx, y + dy, done, zone, pixelX, pixelY, inBox, onImage);
        if (took && onImage) {
            // Only queued here; the markers are hidden at the next update().
            if (done) finished_.push_back(static_cast<int>(i));
            taken = static_cast<int>(i);
            break;
        }
    }
    record.targetIndex = taken;
    if (taken != -1) {
        // The loop stopped at the target that took the shot, so dx and dy still hold that target's
        // shift.
        x += dx;
        y += dy;
        const FloatRect& r = targets_[static_cast<size_t>(taken)]->drawnRect();
        // Position as a fraction of the drawn picture, so it can be placed in a picture of any
        // size: x = 640 in a rectangle from 565 to 715 gives 0.5. It can leave 0..1 when the hit
        // box is larger than the picture: a zone factor of 1.5 allows up to 1.25.
        record.u = r.width() != 0.0f ? (x - r.x1) / r.width() : 0.0f;
        record.v = r.height() != 0.0f ? (y - r.y1) / r.height() : 0.0f;
        record.score = zone;
    }
    auto timer = getTimer();
    record.time = timer ? timer->elapsed(false) : 0.0f;
    shots_.push_back(record);

    // reportToStation() checks the mode too; testing it here saves building the text when offline.
    if (isNetworkMode()) reportToStation(reports::kShot, shotReport(lane_, record));
    return taken;
}

// The order and number of fields are what the receiver has to split by. A miss is sent as well,
// with target index -1.
std::string TargetManager::shotReport(int lane, const LaneShot& s) {
    // "%d %f %f %f %f %d %d %0.2f" joined by 0x01, written without the user's locale.
    const char sep = '\x01';
    return std::to_string(lane) + sep + formatDouble(double(s.u), 6) + sep + formatDouble(double(s.v), 6) + sep +
           formatDouble(double(s.x), 6) + sep + formatDouble(double(s.y), 6) + sep + std::to_string(s.targetIndex) +
           sep + std::to_string(s.score) + sep + formatDouble(double(s.time), 2);
}

// Goes from the last target to the first, so index 0 is drawn last, on top of the others, matching
// onShot(), which tries it first.
void TargetManager::update(float dt, const LaneArea& laneArea) {
    TargetRenderer::LanePass pass(laneArea);
    // Starts as true and is cleared by any target still running, so a lane with nothing but
    // scenery is done at its first update.
    allDone_ = true;
    for (size_t n = targets_.size(); n-- > 0;) {
        // Target::update() keeps answering true after the end, so a finished target is queued
        // again in each later update and hideTargetMarkers() is called again for it.
        if (targets_[n]->update(dt, laneArea)) finished_.push_back(static_cast<int>(n));
        // Scenery never holds a lane's run open.
        if (!targets_[n]->isDone() && !targets_[n]->isObject()) allDone_ = false;
        if (!finished_.empty()) {
            auto course = getCourse();
            auto stages = course ? course->stageManager() : nullptr;
            if (stages)
                for (int index : finished_) stages->hideTargetMarkers(lane_, index);
            // Emptied even without a course or stage manager, so the queue cannot grow.
            finished_.clear();
        }
    }
}

void TargetManager::reset() {
    for (auto& target : targets_) target->reset();
    shots_.clear();
    finished_.clear();
    allDone_ = false;
}

// shots_ is kept, so a second call for the same run would add the same shots again.
void TargetManager::storeShots() const {
    auto runData = getRunData();
    if (!runData) return;
    for (const LaneShot& s : shots_) runData->addShot(lane_, s.u, s.v, s.x, s.y, s.targetIndex, s.score, s.time);
}

// Counts each shot a target stopped, including those whose zone did not count, so it can be higher
// than the targets' own hits() together.
int TargetManager::hitCount() const {
    int n = 0;
    for (const LaneShot& s : shots_) n += s.targetIndex != -1 ? 1 : 0;
    return n;
}

int TargetManager::missCount() const { return static_cast<int>(shots_.size()) - hitCount(); }

int TargetManager::scoreSum() const {
    int sum = 0;
    for (const LaneShot& s : shots_) sum += s.score;
    return sum;
}

std::shared_ptr<Target> TargetManager::target(int index) const {
    if (index < 0 || index >= static_cast<int>(targets_.size())) return nullptr;
    return targets_[static_cast<size_t>(index)];
}

void TargetManager::drawLines(const std::vector<std::string>& lines, float x, float y, float step) {
    // Remembered before the font check, so the lines are known even when no text can be drawn.
    lastLines_ = lines;
    auto font = getTextInterface();
    if (!font || !font->hasFont()) return;
    for (const std::string& line : lines) {
        // A black copy first and a white one two pixels up and to the left give the text a shadow
        // that keeps it readable on any background.
        font->drawTextTopLeft(line, x, y, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), kTextSize);
        font->drawTextTopLeft(line, x - 2.0f, y - 2.0f, glm::vec4(1.0f, 1.0f, 1.0f, 1.0f), kTextSize);
        y += step;
    }
}

// With reviewTarget -1 shows all targets and all shots of the lane, misses included; with an
// index, only that target enlarged, its own shots and the totals.
void TargetManager::drawTargetResult(float dt, const LaneArea& laneArea, int reviewTarget) {
    const int count = static_cast<int>(targets_.size());
    // A selector below -1 is treated like one beyond the list: nothing is drawn.
    if (reviewTarget < -1 || reviewTarget >= count) return;
    for (int i = 0; i < count; ++i)
        if (reviewTarget == -1 || reviewTarget == i) targets_[static_cast<size_t>(i)]->drawReview(laneArea, reviewTarget == i);
    if (!marker_) return;
    if (reviewTarget == -1) {
        const int cx = laneArea.x1 + (laneArea.x2 - laneArea.x1) / 2;
        const int cy = laneArea.y1 + (laneArea.y2 - laneArea.y1) / 2;
        for (const LaneShot& s : shots_) {
            // Moves the layout's centre (640, 360) to the lane's centre: in a lane from x 0 to
            // 640, cx is 320 and a shot at x 700 is marked at 380.
            marker_->place(static_cast<float>(truncToInt(s.x + float(cx) - 640.0f)),
                           static_cast<float>(truncToInt(s.y + float(cy) - 360.0f)), s.targetIndex, 1.0f);
            marker_->draw(0.0f, false);
        }
        return;
    }
    const Target& t = *targets_[static_cast<size_t>(reviewTarget)];
    // Laid out by the selected drawReview() call above, so the drawing has to come before the
    // markers.
    const FloatRect& r = t.reviewRect();
    for (const LaneShot& s : shots_) {
        if (s.targetIndex != reviewTarget) continue;
        // The stored fraction carries over to the enlarged picture: u = 0.5 in a rectangle
        // starting at 490 and 300 wide gives 640.
        marker_->place(static_cast<float>(truncToInt(r.x1 + r.width() * s.u)),
                       static_cast<float>(truncToInt(r.y1 + r.height() * s.v)), reviewTarget, 1.25f);
        marker_->draw(dt, false);
    }
    std::vector<std::string> lines = {"Target Hits = " + std::to_string(t.hits()),
                                      "Target Score = " + std::to_string(t.score())};
    auto font = getTextInterface();
    if (!font || !font->hasFont()) return;
    drawLines(lines, r.x1, r.y2, 30.0f);
    if (isNetworkMode()) return;
    auto course = getCourse();
    if (!course) return;
    std::vector<std::string> totals = {"Course Hits = " + std::to_string(course->courseHits(lane_)),
                                       "Course Misses = " + std::to_string(course->courseMisses(lane_)),
                                       "Course Score = " + std::to_string(course->courseScore(lane_))};
    // The two target lines stand at r.y2 and 30 below it; starting 90 below leaves one empty row
    // between the blocks.
    drawLines(totals, r.x1, r.y2 + 30.0f + 60.0f, 30.0f);
    // The second drawLines() replaced lastLines_ with the totals, so the target's lines are put
    // back in front of them.
    lastLines_.insert(lastLines_.begin(), lines.begin(), lines.end());
}

void TargetManager::drawCourseResult(const LaneArea& laneArea) {
    if (targets_.empty()) return;
    auto font = getTextInterface();
    if (!font || !font->hasFont()) return;
    Target& first = *targets_.front();
    // Called only for the left edge of the text; no picture is drawn here.
    first.layoutReview(laneArea);
    const float x = first.reviewRect().x1;
    const float y = static_cast<float>(laneArea.y1) + static_cast<float>(laneArea.y2 - laneArea.y1) * 0.5f;
    auto course = getCourse();
    std::vector<std::string> lines;
    if (course) {
        const int hits = course->courseHits(lane_);
        const int misses = course->courseMisses(lane_);
        const int score = course->courseScore(lane_);
        lines.push_back("Course Hits = " + std::to_string(hits));
        lines.push_back("Course Misses = " + std::to_string(misses));
        lines.push_back("Course Score = " + std::to_string(score));
        const int condition = course->scoreCondition();
        // Zero gives no verdict, 1 compares the hits and 2 the score with the passing score. Any
        // other value matches neither and prints "Fail".
        if (condition != 0) {
            bool pass = false;
            if (condition == 1) pass = hits >= course->passingScore();
            else if (condition == 2) pass = score >= course->passingScore();
            lines.push_back(pass ? "Pass" : "Fail");
        }
        const int ratingCondition = course->ratingCondition();
        // Numbered differently from the score condition: here 0 rates the hits and 1 the score,
        // and other values print no rating.
        if (ratingCondition == 0 || ratingCondition == 1) {
            const int value = ratingCondition == 0 ? hits : score;
            for (const auto& rating : course->ratings()) {
                // Both bounds are inclusive and the first match wins: with bands 0 to 50 and 50 to
                // 100, a value of 50 gets the band listed first.
                if (rating && rating->LowerScore <= value && value <= rating->UpperScore) {
                    lines.push_back(rating->Name);
                    break;
                }
            }
        }
    }
    drawLines(lines, x, y, 30.0f);
}

}  // namespace player
