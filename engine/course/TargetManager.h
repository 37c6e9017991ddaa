#pragma once
// The targets of one lane of one stage: read from the stage's "Targets"
// element (or copied from the lane-0 template), offered every shot of the
// lane in course-file order, advanced every frame, and the record of every
// shot the lane fired for the review, the results file and the station.
#include <memory>
#include <string>
#include <vector>

#include "engine/course/CourseTypes.h"

namespace tinyxml2 {
class XMLElement;
}

namespace player {

class Shot;
class Target;

struct LaneShot {
    float u = 0.0f, v = 0.0f;  // inside the taken target's drawn rectangle, 0 for a miss
    float x = 0.0f, y = 0.0f;  // stage layout, lane offsets applied, ballistic shift not applied
    int targetIndex = -1;      // the target that took the shot, -1 for a miss
    // The zone value the taking target gave; 0 or below for a take in a zone
    // that counts no hit (such a take stays the target's, not a miss), 0 for a miss.
    int score = 0;
    float time = 0.0f;
};

class TargetManager {
public:
    static std::shared_ptr<TargetManager> createFromXml(const tinyxml2::XMLElement* element, int lane);
    static std::shared_ptr<TargetManager> createForLane(int lane, const TargetManager& source);

    // x, y in the stage layout; shifted by the taking target's ballistic offset.
    // The index of the target that took the shot, or -1.
    int onShot(float& x, float& y);
    void update(float dt, const LaneArea& laneArea);
    // The targets back to their start, and the lane's shots gone with their figures.
    void reset();
    void storeShots() const;
    // The lane's figures, all from the shot records, as the results file, the
    // range card and the station count them: a hit is a record with a target
    // (a take in a zone worth 0 or less included), a miss one without, and the
    // score adds every record's zone value. The targets' own hits() and score()
    // count only the hits their zones counted.
    int hitCount() const;
    int missCount() const;
    int scoreSum() const;
    std::shared_ptr<Target> target(int index) const;
    // The station's "RNSH" payload of a shot: lane, u, v, x, y, target index,
    // score and time, joined by the separator byte 0x01.
    static std::string shotReport(int lane, const LaneShot& shot);
    void drawTargetResult(float dt, const LaneArea& laneArea, int reviewTarget);
    void drawCourseResult(const LaneArea& laneArea);

    bool allDone() const { return allDone_; }
    int lane() const { return lane_; }
    const std::vector<std::shared_ptr<Target>>& targets() const { return targets_; }
    const std::vector<LaneShot>& shots() const { return shots_; }
    const std::shared_ptr<Shot>& marker() const { return marker_; }
    // The course-totals lines the last drawCourseResult showed (for the review tests).
    const std::vector<std::string>& lastResultLines() const { return lastLines_; }

private:
    TargetManager() = default;
    bool makeMarker();
    void drawLines(const std::vector<std::string>& lines, float x, float y, float step);

    std::vector<std::shared_ptr<Target>> targets_;
    std::shared_ptr<Shot> marker_;
    std::vector<int> finished_;
    std::vector<LaneShot> shots_;
    int lane_ = 0;
    bool allDone_ = false;
    std::vector<std::string> lastLines_;
};

}  // namespace player
