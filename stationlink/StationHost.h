#pragma once
// What the station's commands do to the rest of the player, as the link sees
// it. The player's shell implements it over its app core, engine and screens;
// tests put a recording host in its place. Every operation runs on the main
// thread, except quitRequested and requestQuit, which the client thread also
// calls and which only touch the program's quit flag.
#include <string>
#include <vector>

namespace player {

enum class MediaCommand { Previous, Next, Play, Pause, Exit };

class StationHost {
public:
    virtual ~StationHost() = default;

    // The program's quit flag.
    virtual bool quitRequested() const = 0;
    virtual void requestQuit() = 0;
    // The word after "NetworkMode" on the command line, empty without one.
    virtual std::string screenNameArgument() const = 0;
    // A modal error box owned by the application window; returns when dismissed.
    virtual void showErrorBox(const std::string& text, const std::string& caption) = 0;

    // The course window: close it (exit also ends the program) or ask for a request code.
    virtual void closeCourseWindow(bool exit) = 0;
    virtual void requestMenu(int code) = 0;

    // Lanes, review and display switches.
    virtual void setShooterCount(int count) = 0;
    virtual void setAarAfterStage(bool on) = 0;
    virtual void setLaneNames(const std::vector<std::string>& names) = 0;
    virtual void setReviewStage(int index) = 0;
    // The target count of the stage the review shows, -1 when it shows none.
    virtual int reviewedStageTargetCount() const = 0;
    virtual void setReviewTarget(int target) = 0;
    // True when zoom took effect (the current stage is shooting).
    virtual bool setTargetZoom(bool on) = 0;
    virtual void setShowShots(bool on) = 0;

    // Courses.
    virtual void requestCourse(const std::string& category, const std::string& name, const std::string& path,
                               bool start) = 0;
    virtual void requestDefaultCourse(bool start) = 0;
    // False when no course was loaded before.
    virtual bool restartCourse() = 0;
    // Gives the lane the named ammunition (the name is a plain file name).
    virtual void reloadAmmunition(int lane, const std::string& name) = 0;
    virtual bool hasCourse() const = 0;
    virtual bool hasStageManager() const = 0;
    virtual void startCourse() = 0;
    // A key of the station for the stage manager (Space 32, Escape 27).
    virtual void remoteKey(int key) = 0;
    // Hides the instruction and text dialogs.
    virtual void hideDialogs() = 0;
    // Ends the current stage as stopped by the station and shows its review.
    virtual void stopStage() = 0;
    virtual void mediaCommand(MediaCommand command) = 0;

    // The zeroing screen.
    virtual bool zeroingActive() const = 0;
    virtual void setZeroingMode(bool on) = 0;
    virtual void resetZeroingLane(int lane) = 0;
    virtual void setZeroingProne(bool on) = 0;
    virtual void saveZeroing() = 0;
    virtual void cancelZeroing() = 0;

    // The camera driver's shot counter and the run's counts.
    virtual int cameraShotCount() = 0;
    virtual void resetCameraShotCount() = 0;
    virtual int runStartShotCount() const = 0;
    virtual int runEndShotCount() const = 0;
};

}  // namespace player
