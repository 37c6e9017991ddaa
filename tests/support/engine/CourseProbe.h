#pragma once
// What a test of a running course looks at: the loaded course, its stages,
// lanes and targets, and the sounds it played, with the one step every such
// test takes (to the shooting state). A fixture that drives the course gives
// the key and frame passes.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/ProgramState.h"
#include "engine/course/Course.h"
#include "engine/course/Stage.h"
#include "engine/course/StageManager.h"
#include "engine/course/Target.h"
#include "engine/course/TargetManager.h"

namespace enginetest {

// Window position of a point of a lane-0 target given in fractions of its
// drawn rectangle (one lane: layout and window agree).
inline std::pair<float, float> at(const player::Target& t, float u, float v) {
    const player::FloatRect& r = t.drawnRect();
    return {r.x1 + r.width() * u, r.y1 + r.height() * v};
}

class CourseProbe {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    virtual ~CourseProbe() = default;
    // One update and one draw pass of dt.
    virtual void frame(float dt = kFrame) = 0;
    virtual void key(int code) = 0;

    void frames(int n, float dt = kFrame);
    // Space through instructions and prompt until the stage shoots (state 5).
    void startShooting(int maxFrames = 20);

    std::shared_ptr<player::Course> course() const { return player::getCourse(); }
    std::shared_ptr<player::StageManager> stages() const;
    std::shared_ptr<player::Stage> stage() const;
    std::shared_ptr<player::TargetManager> lane(int i) const;
    std::shared_ptr<player::Target> target(int laneIndex, int index) const;
    // How often the course played the sound (as the course sound observer names it).
    int soundCount(const std::string& name) const;

    std::vector<std::string> sounds;
};

}  // namespace enginetest
