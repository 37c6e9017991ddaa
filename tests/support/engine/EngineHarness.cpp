/*
 * Builds the engine's program-wide objects around recording fakes and drives them by hand. SetUp()
 * makes a working folder, installs the manual clock and fills programObjects(); writeCourse() and
 * load() then put a course there, and frame() moves everything one step. Shots wait in
 * pendingShots until the next frame. The engine state is global, so TearDown() has to clear it for
 * the next test.
 */
#include "tests/support/engine/EngineHarness.h"

#include <filesystem>

#include "common/File.h"
#include "common/GlobalSettings.h"
#include "common/Options.h"
#include "engine/course/CourseSounds.h"
#include "engine/results/RunData.h"
#include "engine/weapons/WeaponManager.h"
#include "platform/gl/Image.h"

using namespace player;

namespace enginetest {

namespace {

// The shipped data tree's working folder: pictures and target settings are
// read from there, never written.
std::string shippedPath(const std::string& path) { return std::string(TESS_WORKDIR) + "/" + path; }

}  // namespace

// The path is relative to the working folder: three levels up from Programs/Simulator/Bin is the
// root of the temporary tree, the same root that WeaponManager is given below.
void writeWeaponsWithoutDrop() {
    std::string weapons;
    for (int i = 1; i <= 5; ++i)
        weapons += "[Shooter" + std::to_string(i) + "]\nAmmunition = Disabled\nWeather = Disabled\n";
    testsupport::writeText("../../../Settings/WeaponInfo.ini", weapons);
}

bool makeEngineObjects(ProgramObjects& o) {
    o.globalSettings = GlobalSettings::create(GlobalSettings::defaultPath());
    o.options = Options::create(false);
    o.runData = RunData::create();
    o.weaponManager = WeaponManager::create("../../../");
    o.timer = Timer::create();
    return o.globalSettings && o.options && o.runData && o.weaponManager && o.timer;
}

void EngineHarness::SetUp() {
    work = dir.path() + "/Programs/Simulator/Bin";
    for (const char* folder : {"/Courses/Test", "/Targets", "/Objects"})
        std::filesystem::create_directories(work + folder);
    std::filesystem::create_directories(dir.path() + "/Settings");
    // From here on relative paths lead into the temporary tree; the copies below depend on it.
    cwd = std::make_unique<testsupport::ScopedCwd>(work);
    // The shot markers' picture, which the engine reads itself.
    copyShippedFile("res/Textures/WhiteShot.png");
    // The lane bars and the target outline, which the engine loads through its
    // resources.
    for (const char* picture : {"res/Textures/Bar.png", "res/Textures/Outline.png"}) addShippedPicture(picture);
    // The fixture keeps its own reference to the clock, since frame() advances it.
    clock = std::make_shared<ManualTimerClock>();
    setTimerClock(clock);
    resetEngineState();
    setSharedValue(&SharedValues::programFlags, kFlagTestMode);
    setWindowSize(windowWidth, windowHeight);
    setCourseSoundObserver([this](const std::string& s) { sounds.push_back(s); });
    testsupport::resetLog();
    // The settings must be written before makeEngineObjects(), which creates the weapon manager on
    // this tree.
    writeWeaponsWithoutDrop();
    ProgramObjects& o = programObjects();
    ASSERT_TRUE(makeEngineObjects(o));
    o.display = display;
    o.resourceManager = resources;
    o.text = text;
    o.soundSystem = soundSystem;
}

// The program's objects are released first, while the clock and the working folder still stand.
// The sound observer captures this fixture and must not outlive it.
void EngineHarness::TearDown() {
    programObjects() = ProgramObjects();
    setCourseSoundObserver(nullptr);
    resetEngineState();
    setTimerClock(nullptr);
    testsupport::resetLog();
    cwd.reset();
}

void EngineHarness::addShippedPicture(const std::string& path) {
    // A picture named by several targets is decoded once; one that a test added itself under this
    // path is kept.
    if (resources->pictures.count(path)) return;
    platform::Image decoded;
    ASSERT_TRUE(platform::Image::load(shippedPath(path), decoded)) << path;
    auto picture = std::make_shared<CpuImage>();
    picture->width = decoded.width;
    picture->height = decoded.height;
    picture->pixels = std::move(decoded.pixels);
    resources->addPicture(path, picture);
    // The settings share the picture's name: "Targets/Bullseye.png" goes with
    // "Targets/Bullseye.dat". Without such a file nothing is copied.
    copyShippedFile(path.substr(0, path.rfind('.')) + ".dat");
}

void EngineHarness::copyShippedFile(const std::string& path) {
    if (!fileExists(shippedPath(path), true)) return;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::filesystem::copy_file(shippedPath(path), path, std::filesystem::copy_options::overwrite_existing);
}

std::string EngineHarness::writeCourse(const courserun::CourseSpec& spec, const std::string& file) {
    // The target's type picks the folder: "Object" reads from Objects, other types from Targets.
    for (const auto& s : spec.stages)
        for (const auto& t : s.targets) addShippedPicture((t.type == "Object" ? "Objects/" : "Targets/") + t.image);
    const std::string path = "Courses/Test/" + file + ".crs";
    testsupport::writeText(path, courserun::courseXml(spec));
    return path;
}

bool EngineHarness::load(const std::string& path, int lanes) {
    setShooterCount(lanes);
    programState().lastCoursePath = path;
    ProgramObjects& o = programObjects();
    // The old course is let go before the new one is made, so a failed load leaves no course
    // behind.
    o.course.reset();
    display->showInstructionDialog(false);
    display->showTextDialog(false);
    o.course = Course::create(path);
    if (!o.course) return false;
    // With a station in place the course is made but not started here, so useStation() has to come
    // before load() for a networked run.
    if (!o.networkClient) o.course->start();
    return true;
}

void EngineHarness::frame(float dt) {
    // Time moves first, so that deferred work, messages and shots in this frame already see the
    // new time.
    clock->advanceSeconds(dt);
    runDeferredWork();
    ProgramObjects& o = programObjects();
    if (o.networkClient) o.networkClient->processMessages();
    // The list is emptied before the shots are handled: one queued meanwhile waits for the next
    // frame.
    const auto shots = std::exchange(pendingShots, {});
    // The display is asked first, in whole pixels (10.7 becomes 10); only a shot it does not take
    // reaches the course, with its fractions kept.
    for (const auto& shot : shots)
        if (!display->mouseDown(static_cast<int>(shot.first), static_cast<int>(shot.second)) && o.course)
            o.course->onMouseDown(shot.first, shot.second);
    display->update(dt);
    if (o.course) o.course->updateAndDraw(dt);
    bool complete = false;
    // Completion is not asked for while media is showing or before there is a stage manager; the
    // overlays then get false.
    if (o.course && o.course->stageManager() && !o.course->isMediaShowing()) complete = o.course->isCourseComplete();
    display->drawOverlays(complete);
}

void EngineHarness::key(int code) {
    if (auto c = course()) c->onKey(code, 0);
}

void EngineHarness::shoot(const std::vector<std::pair<float, float>>& points) {
    pendingShots.insert(pendingShots.end(), points.begin(), points.end());
}

void EngineHarness::shootAndFrame(float x, float y) {
    shoot({{x, y}});
    frame();
}

void EngineHarness::useStation() {
    // The flag is added to those already set, so test mode from SetUp() stays on.
    changeSharedValues([](SharedValues& shared) { shared.programFlags |= kFlagNetworkMode; });
    programObjects().networkClient = station;
}

}  // namespace enginetest
