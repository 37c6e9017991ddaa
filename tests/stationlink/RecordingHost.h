/*
 * Stands in for the station when commands are tested: operations become text lines kept in call
 * order, so a test can compare the list with what a command should have caused. Tests set the
 * public switches beforehand, and the query methods hand them back. FixedCatalog supplies a small
 * course list, where a category has to be selected before its courses can be listed or found. The
 * call list is guarded by a mutex and the quit flag is atomic, while the other switches have no
 * locking.
 */
#pragma once
// A station host that records what the commands do ("operation argument...")
// and answers its questions from a few switches.
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "stationlink/CourseCatalog.h"
#include "stationlink/StationHost.h"

namespace stationtest {

class RecordingHost : public player::StationHost {
public:
    bool course = false;
    bool stages = false;
    bool zeroing = false;
    // Lets a request to turn the zoom on succeed; turning it off returns false whatever this
    // holds.
    bool zoomTakes = false;
    bool restartWorks = true;
    int reviewTargets = -1;
    // cameraShotCount() keeps returning this value even after resetCameraShotCount(), which just
    // records the call.
    int shotCount = 7;
    std::string argument;
    std::atomic<bool> quit{false};

    // Returns a copy made under the lock, so the caller can walk it while other threads go on
    // recording.
    std::vector<std::string> calls() const {
        std::lock_guard<std::mutex> guard(lock_);
        return calls_;
    }
    // Empties the list alone; the switches and the quit flag keep their values.
    void clear() {
        std::lock_guard<std::mutex> guard(lock_);
        calls_.clear();
    }

    bool quitRequested() const override { return quit.load(); }
    // The flag goes up before the call is listed, so a thread that finds "requestQuit" in calls()
    // can rely on the flag having been set.
    void requestQuit() override {
        quit.store(true);
        note("requestQuit");
    }
    std::string screenNameArgument() const override { return argument; }
    // The message text is dropped, so a test can check the caption but not the message.
    void showErrorBox(const std::string&, const std::string& caption) override { note("showErrorBox " + caption); }
    void closeCourseWindow(bool exit) override { note("closeCourseWindow " + b(exit)); }
    void requestMenu(int code) override { note("requestMenu " + std::to_string(code)); }
    void setShooterCount(int count) override { note("setShooterCount " + std::to_string(count)); }
    void setAarAfterStage(bool on) override { note("setAarAfterStage " + b(on)); }
    // Names are joined with commas and without quoting: {"A", "B"} gives "setLaneNames A,B", and
    // an empty list leaves just the operation and a space.
    void setLaneNames(const std::vector<std::string>& names) override {
        std::string joined;
        for (const auto& n : names) joined += (joined.empty() ? "" : ",") + n;
        note("setLaneNames " + joined);
    }
    void setReviewStage(int index) override { note("setReviewStage " + std::to_string(index)); }
    int reviewedStageTargetCount() const override { return reviewTargets; }
    void setReviewTarget(int target) override { note("setReviewTarget " + std::to_string(target)); }
    // The request is recorded before the answer is worked out, so a refused zoom still shows in
    // the list.
    bool setTargetZoom(bool on) override {
        note("setTargetZoom " + b(on));
        return on && zoomTakes;
    }
    void setShowShots(bool on) override { note("setShowShots " + b(on)); }
    void requestCourse(const std::string& category, const std::string& name, const std::string& path,
                       bool start) override {
        // Bars part the fields because names and paths may hold spaces, as in "requestCourse
        // Samples|Basic Drill|Courses/Samples/Basic Drill.crs|1".
        note("requestCourse " + category + "|" + name + "|" + path + "|" + b(start));
    }
    void requestDefaultCourse(bool start) override { note("requestDefaultCourse " + b(start)); }
    bool restartCourse() override {
        note("restartCourse");
        return restartWorks;
    }
    void reloadAmmunition(int lane, const std::string& name) override {
        note("reloadAmmunition " + std::to_string(lane) + " " + name);
    }
    bool hasCourse() const override { return course; }
    bool hasStageManager() const override { return stages; }
    void startCourse() override { note("startCourse"); }
    void remoteKey(int key) override { note("remoteKey " + std::to_string(key)); }
    void hideDialogs() override { note("hideDialogs"); }
    void stopStage() override { note("stopStage"); }
    // Recorded as the enum's number, so expected strings change if the values of MediaCommand do.
    void mediaCommand(player::MediaCommand command) override {
        note("mediaCommand " + std::to_string(static_cast<int>(command)));
    }
    bool zeroingActive() const override { return zeroing; }
    void setZeroingMode(bool on) override { note("setZeroingMode " + b(on)); }
    void resetZeroingLane(int lane) override { note("resetZeroingLane " + std::to_string(lane)); }
    void setZeroingProne(bool on) override { note("setZeroingProne " + b(on)); }
    void saveZeroing() override { note("saveZeroing"); }
    void cancelZeroing() override { note("cancelZeroing"); }
    int cameraShotCount() override { return shotCount; }
    void resetCameraShotCount() override { note("resetCameraShotCount"); }
    int runStartShotCount() const override { return 0; }
    int runEndShotCount() const override { return 0; }

private:
    static std::string b(bool v) { return v ? "1" : "0"; }
    // Must not be called with lock_ already held: std::mutex is not recursive.
    void note(const std::string& call) {
        std::lock_guard<std::mutex> guard(lock_);
        calls_.push_back(call);
    }
    // Mutable so that the const calls() can lock it.
    mutable std::mutex lock_;
    std::vector<std::string> calls_;
};

// Two categories of fixed courses; the second holds a name with a separator.
class FixedCatalog : public player::CourseCatalog {
public:
    // The last name holds the control byte 0x01 and is listed although selectCategory() refuses
    // it.
    std::vector<std::string> categories() const override { return {"Samples", "Lane Drills", "Bad\x01Name"}; }
    // A refused name leaves the earlier selection in place, so courses() goes on listing the last
    // category accepted.
    bool selectCategory(const std::string& name) override {
        if (name != "Samples" && name != "Lane Drills") return false;
        current_ = name;
        return true;
    }
    // Empty until a category has been selected.
    std::vector<player::CatalogCourse> courses() const override {
        if (current_ == "Samples")
            return {{"Samples", "Basic Drill", "Two\x02stages", "Courses/Samples/Basic Drill.crs", 0},
                    {"Samples", "Steel", "", "Courses/Samples/Steel.crs", 1}};
        if (current_ == "Lane Drills")
            return {{"Lane Drills", "Odd\x01One", "", "Courses/Lane Drills/Odd.crs", 0},
                    {"Lane Drills", "Lane Drill", "Lanes", "Courses/Lane Drills/Lane Drill.crs", 1}};
        return {};
    }
    // Searches the selected category alone: "Steel" in "Samples" is not found while "Lane Drills"
    // is selected. out is written on a match and otherwise left as it was.
    bool findCourse(const std::string& category, const std::string& name, player::CatalogCourse& out) const override {
        for (const auto& c : courses())
            if (c.category == category && c.name == name) {
                out = c;
                return true;
            }
        return false;
    }

private:
    std::string current_;
};

}  // namespace stationtest
