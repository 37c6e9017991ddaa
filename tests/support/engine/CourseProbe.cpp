/*
 * Steps a running course to its shooting state and looks up its parts, each lookup building on the
 * one above it and passing on null when that is missing.
 */
#include "tests/support/engine/CourseProbe.h"

#include <gtest/gtest.h>


using namespace player;

namespace enginetest {

void CourseProbe::frames(int n, float dt) {
    for (int i = 0; i < n; ++i) frame(dt);
}

void CourseProbe::startShooting(int maxFrames) {
    // The stage is fetched anew at each step, as a frame may change it. Space goes out only in the
    // two states named here; in others a frame simply passes.
    for (int i = 0; i < maxFrames && stage() && stage()->getState() != StageShooting; ++i) {
        const int s = stage()->getState();
        if (s == StageInstructions || s == StagePrompt) key(32);
        frame();
    }
    // A fatal assertion leaves only this function, so the calling test still runs on.
    ASSERT_TRUE(stage());
    ASSERT_EQ(stage()->getState(), StageShooting);
}

std::shared_ptr<StageManager> CourseProbe::stages() const {
    auto c = course();
    return c ? c->stageManager() : nullptr;
}

std::shared_ptr<Stage> CourseProbe::stage() const {
    auto s = stages();
    return s ? s->getCurrentStage() : nullptr;
}

std::shared_ptr<TargetManager> CourseProbe::lane(int i) const {
    auto s = stage();
    return s ? s->targetManager(i) : nullptr;
}

std::shared_ptr<Target> CourseProbe::target(int laneIndex, int index) const {
    auto l = lane(laneIndex);
    return l ? l->target(index) : nullptr;
}

int CourseProbe::soundCount(const std::string& name) const {
    int n = 0;
    for (const auto& s : sounds) n += s == name ? 1 : 0;
    return n;
}

}  // namespace enginetest
