/*
 * Connects the station client with the player in both directions. AppStationHost is what the
 * client calls: it turns the station's commands and questions into calls on the program state, the
 * course, the menus, the display and the zeroing screen. StationLink is the other way round, the
 * interface through which the app core pumps messages, sends and stops the client. Neither adapter
 * copies program state; the host looks objects up anew for each call, so a course replaced in
 * between is no problem.
 */
#include "player/app/AppStationHost.h"

#include "engine/app/ProgramState.h"
#include "player/app/Main.h"
#include "engine/course/Course.h"
#include "engine/course/Stage.h"
#include "engine/course/StageManager.h"
#include "engine/results/RunData.h"
#include "engine/weapons/WeaponManager.h"
#include "engine/zeroing/ShotOffset.h"
#include "presentation/display/Display.h"
#include "presentation/menu/MenuManager.h"
#include "stationlink/Client.h"

namespace player {

namespace {

// Null stands both for no course and for a course without a stage manager, so callers need a
// single test.
std::shared_ptr<StageManager> currentStages() {
    auto course = getCourse();
    return course ? course->stageManager() : nullptr;
}

// Has no fields. The methods that need an object fetch it as a local pointer and test it, so a
// command arriving before the object exists does nothing and a question gets a neutral answer.
class AppStationHost : public StationHost {
public:
    bool quitRequested() const override { return isQuitRequested(); }
    void requestQuit() override { setQuitRequested(true); }
    std::string screenNameArgument() const override { return programState().commandLineScreenName; }
    void showErrorBox(const std::string& text, const std::string& caption) override {
        // The qualification is needed here and in the methods below: inside the class the plain
        // name finds the member itself, which would call itself without end.
        player::showErrorBox(text, caption);
    }

    void closeCourseWindow(bool exit) override {
        // The menu manager decides what closing means while there is one. Without it, an exit
        // still has to end the player, and a plain close has nothing to do.
        if (auto menu = getMenuManager()) menu->close(exit);
        else if (exit) setQuitRequested(true);
    }
    void requestMenu(int code) override {
        if (auto menu = getMenuManager()) menu->request(code);
    }

    void setShooterCount(int count) override { player::setShooterCount(count); }
    void setAarAfterStage(bool on) override { setSharedValue(&SharedValues::aarAfterStage, on); }
    void setLaneNames(const std::vector<std::string>& names) override { player::setLaneNames(names); }
    void setReviewStage(int index) override { player::setReviewStage(index); }
    int reviewedStageTargetCount() const override {
        auto stage = reviewedStage();
        // -1 tells a missing review stage apart from a stage that has 0 targets.
        return stage ? stage->targetCount : -1;
    }
    void setReviewTarget(int target) override {
        if (auto stage = reviewedStage()) stage->reviewTarget = target;
    }
    bool setTargetZoom(bool on) override { return player::setTargetZoom(on); }
    // Writes the same switch that the S key toggles in the shell, so the latest of the two wins.
    void setShowShots(bool on) override { programState().showShots = on; }

    void requestCourse(const std::string& category, const std::string& name, const std::string& path,
                       bool start) override {
        player::requestCourse(category, name, path, start);
    }
    void requestDefaultCourse(bool start) override { player::requestDefaultCourse(start); }
    bool restartCourse() override { return player::restartCourse(); }
    void reloadAmmunition(int lane, const std::string& name) override {
        auto weapons = getWeaponManager();
        // Two lookups can fail, the weapon manager and its ballistics manager; in either case the
        // reload is dropped without a report.
        auto ballistics = weapons ? weapons->getBallisticsManager() : nullptr;
        if (ballistics) ballistics->reload(lane, "../../../", name);
    }
    bool hasCourse() const override { return getCourse() != nullptr; }
    // Can be false while hasCourse is true, since a course may have no stage manager.
    bool hasStageManager() const override { return currentStages() != nullptr; }
    void startCourse() override {
        if (auto course = getCourse()) course->start();
    }
    void remoteKey(int key) override {
        if (auto stages = currentStages()) stages->onRemoteKey(key);
    }
    void hideDialogs() override {
        if (auto display = getDisplay()) {
            display->showInstructionDialog(false);
            display->showTextDialog(false);
        }
    }
    void stopStage() override {
        auto stages = currentStages();
        if (!stages) return;
        // Set before completeStage, so that the flag is already in place while the stage is being
        // completed.
        stages->stoppedByStation = true;
        stages->completeStage();
    }
    void mediaCommand(MediaCommand command) override {
        auto course = getCourse();
        // Without a course there is no media to control and the command is dropped.
        if (!course) return;
        switch (command) {
        case MediaCommand::Previous: course->previousMedia(); break;
        case MediaCommand::Next: course->nextMedia(); break;
        case MediaCommand::Play: course->playMedia(); break;
        case MediaCommand::Pause: course->pauseMedia(); break;
        case MediaCommand::Exit: course->exitMedia(); break;
        }
    }

    // The zeroing commands below do not test this flag; they depend on the shot offset object
    // alone and do nothing without it.
    bool zeroingActive() const override { return sharedValue(&SharedValues::zeroingActive); }
    void setZeroingMode(bool on) override { player::setZeroingMode(on); }
    void resetZeroingLane(int lane) override {
        if (auto z = getShotOffset()) z->resetLane(lane);
    }
    void setZeroingProne(bool on) override {
        if (auto z = getShotOffset()) z->setProne(on);
    }
    void saveZeroing() override {
        if (auto z = getShotOffset()) z->save();
    }
    void cancelZeroing() override {
        if (auto z = getShotOffset()) z->cancel();
    }

    int cameraShotCount() override { return getCameraShotCount(); }
    void resetCameraShotCount() override { player::resetCameraShotCount(); }
    int runStartShotCount() const override {
        auto run = getRunData();
        // Before the run data exists, and after shutdown has released it, the count reads as 0;
        // runEndShotCount does the same.
        return run ? run->startShotCount : 0;
    }
    int runEndShotCount() const override {
        auto run = getRunData();
        return run ? run->endShotCount : 0;
    }

private:
    // The stage whose review is shown, when it names one of the course's stages.
    static std::shared_ptr<Stage> reviewedStage() {
        // The review index is kept in the program state apart from the course, so it may not fit
        // the course now loaded. With 3 stages, 0 to 2 give a stage, while -1 and 3 give null.
        auto stages = currentStages();
        const int index = programState().reviewStage;
        if (!stages || index < 0 || index >= stages->getStageCount()) return nullptr;
        return stages->getStage(index);
    }
};

}  // namespace

std::shared_ptr<StationHost> makeAppStationHost() { return std::make_shared<AppStationHost>(); }

namespace {

// Forwards to the client and shares its ownership with the client thread's lambda. The methods use
// client_ without a test, so it must not be null; makeStationInterface sees to that.
class StationLink : public StationInterface {
public:
    explicit StationLink(std::shared_ptr<Client> client) : client_(std::move(client)) {}
    void processMessages() override { client_->processMessages(); }
    void send(const std::string& code, const std::string& payload) override { client_->send(code, payload); }
    std::string screenName() const override { return client_->screenName(); }
    // Asks the client to shut down but does not wait for its thread; shutdownSystems joins that
    // afterwards.
    void stop() override { client_->shutdown(); }

private:
    std::shared_ptr<Client> client_;
};

}  // namespace

// A null client gives a null interface, which the app core treats as having no station.
std::shared_ptr<StationInterface> makeStationInterface(std::shared_ptr<Client> client) {
    if (!client) return nullptr;
    return std::make_shared<StationLink>(std::move(client));
}

}  // namespace player
