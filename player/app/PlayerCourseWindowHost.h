#pragma once
// The course window's view of the player: what its thread may read, and the
// effects its queued actions have on the main thread.
#include "presentation/menu/CourseWindowHost.h"

namespace player {

class PlayerCourseWindowHost : public CourseWindowHost {
public:
    std::string language() override;
    std::string translate(const std::string& key) override;
    std::string versionText() override;
    uintptr_t ownerWindow() override;
    void pointerSeen(int x, int y, bool down) override;

    void setShooterCount(int n) override;
    std::shared_ptr<ProgramSettings> programSettings() override;
    void setReviewAfterStage(bool on) override;
    void setStartTone(int delaySeconds, bool disabled) override;
    void requestCourse(const std::string& category, const std::string& name, const std::string& path) override;
    void openZeroing() override;
    void clearLauncherFlag() override;
    void setCameraEnabled(bool on) override;
    void setOwnerEnabled(bool on) override;
};

// The copy of the program settings a course window opens with (main thread).
CourseWindowSettings courseWindowSettings();

// Installs the real course window (an X window made from the skin) and the
// source of its settings copy in the menu manager.
void installCourseWindow();

}  // namespace player
