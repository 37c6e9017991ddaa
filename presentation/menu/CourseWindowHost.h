#pragma once
// The program as the course window sees it, implemented by the player's shell.
// The window's own thread reads only the facts fixed when the window opens; every
// effect on the program is queued in the menu manager and carried out by the
// main thread, which alone calls the effect operations below.
#include <cstdint>
#include <memory>
#include <string>

class ProgramSettings;

namespace player {

// A copy of the program settings, taken on the main thread as the window opens.
struct CourseWindowSettings {
    bool present = false;  // false: the program had no settings object
    int category = 0;
    int laneCount = 1;
    int startToneDelay = 0;
    bool startToneDisabled = false;
    bool aarAfterStage = true;
};

class CourseWindowHost {
public:
    virtual ~CourseWindowHost() = default;

    // Window thread ---------------------------------------------------------------
    // The user-interface language name.
    virtual std::string language() = 0;
    // A text of the translations (the key itself without one).
    virtual std::string translate(const std::string& key) = 0;
    // The running program's version text.
    virtual std::string versionText() = 0;
    // The native window that owns the course window, 0 without one.
    virtual uintptr_t ownerWindow() = 0;
    // The pointer was seen over the course window: the hidden cursor of the
    // player's window comes back (the shell does so on its own thread).
    virtual void pointerSeen(int x, int y, bool down) = 0;

    // Main thread only ------------------------------------------------------------
    virtual void setShooterCount(int n) = 0;
    // The live program settings, empty without.
    virtual std::shared_ptr<ProgramSettings> programSettings() = 0;
    virtual void setReviewAfterStage(bool on) = 0;
    virtual void setStartTone(int delaySeconds, bool disabled) = 0;
    // A course for the next update pass (it starts once loaded).
    virtual void requestCourse(const std::string& category, const std::string& name, const std::string& path) = 0;
    virtual void openZeroing() = 0;
    // The launcher is not started when the program ends.
    virtual void clearLauncherFlag() = 0;
    virtual void setCameraEnabled(bool on) = 0;
    // The player's window takes input again (and the keyboard focus) or not.
    virtual void setOwnerEnabled(bool on) = 0;
};

}  // namespace player
