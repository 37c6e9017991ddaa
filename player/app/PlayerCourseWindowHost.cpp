/*
 * Bridges the course window, which reads from its own thread, and the player's shared state on the
 * main thread. Most methods only forward to a getter, a shared value or the application, and those
 * that need an object tolerate its absence. Installation hands the menu manager a settings copier
 * and a factory, so a window starts from a snapshot and not from the live settings.
 */
#include "player/app/PlayerCourseWindowHost.h"

#include "common/Launcher.h"
#include "common/ProgramSettings.h"
#include "common/Strings.h"
#include "common/Translations.h"
#include "engine/app/ProgramState.h"
#include "player/app/Main.h"
#include "engine/camera/CameraInterface.h"
#include "presentation/menu/LoadCourse.h"
#include "presentation/menu/MenuManager.h"
#include "presentation/menu/XCourseWindowView.h"

namespace player {

std::string PlayerCourseWindowHost::language() { return getLanguage(); }

std::string PlayerCourseWindowHost::translate(const std::string& key) {
    auto translations = getTranslations();
    return translations ? translations->translate(key) : key;
}

std::string PlayerCourseWindowHost::versionText() { return wideToUtf8(fileVersionString()); }

uintptr_t PlayerCourseWindowHost::ownerWindow() { return getWindowHandle(); }

// The position matters only for movement; a press is reported without it. The extra info is 0, so
// none of the touch or pen bits are set.
void PlayerCourseWindowHost::pointerSeen(int x, int y, bool down) {
    Main* app = getApp();
    if (!app) return;
    if (down) app->onForeignMouseDown(0);
    else app->onForeignMouseMove(x, y, 0);
}

// The qualifier is required: a plain setShooterCount would find this member and call itself
// without end.
void PlayerCourseWindowHost::setShooterCount(int n) { player::setShooterCount(n); }

std::shared_ptr<ProgramSettings> PlayerCourseWindowHost::programSettings() { return getProgramSettings(); }

void PlayerCourseWindowHost::setReviewAfterStage(bool on) { setSharedValue(&SharedValues::aarAfterStage, on); }

void PlayerCourseWindowHost::setStartTone(int delaySeconds, bool disabled) {
    setSharedValue(&SharedValues::startToneDelay, delaySeconds);
    setSharedValue(&SharedValues::startToneDisabled, disabled);
}

void PlayerCourseWindowHost::requestCourse(const std::string& category, const std::string& name,
                                           const std::string& path) {
    player::requestCourse(category, name, path, false);
}

void PlayerCourseWindowHost::openZeroing() { setZeroingMode(true); }

void PlayerCourseWindowHost::clearLauncherFlag() {
    // Clears one bit inside the change callback, so the other program flags keep their values.
    changeSharedValues([](SharedValues& shared) { shared.programFlags &= ~kFlagLauncher; });
}

void PlayerCourseWindowHost::setCameraEnabled(bool on) {
    if (auto camera = getCameraInterface()) camera->setEnabled(on);
}

void PlayerCourseWindowHost::setOwnerEnabled(bool on) {
    Main* app = getApp();
    if (app) app->setWindowEnabled(on);
}

// Without program settings the defaults come back and present is not set here, which is how a
// reader can tell them from a real copy.
CourseWindowSettings courseWindowSettings() {
    CourseWindowSettings copy;
    auto settings = getProgramSettings();
    if (!settings) return copy;
    copy.present = true;
    copy.category = settings->Category;
    copy.laneCount = settings->LaneCount;
    copy.startToneDelay = settings->StartToneDelay;
    copy.startToneDisabled = settings->StartToneDisabled;
    copy.aarAfterStage = settings->AARAfterStage;
    return copy;
}

void installCourseWindow() {
    auto host = std::make_shared<PlayerCourseWindowHost>();
    MenuManager::setSettingsSource(courseWindowSettings);
    // The lambda owns a reference to the host, so one host serves each window the factory makes
    // and lives at least as long as the factory.
    MenuManager::setCourseWindowFactory([host](MenuManager& menu) -> std::shared_ptr<CourseWindow> {
        return LoadCourse::create(menu, host, menu.settingsSnapshot(), std::make_unique<XCourseWindowView>());
    });
}

}  // namespace player
