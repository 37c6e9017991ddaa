// A whole stage scored by camera shots with no GL context: the program-wide
// objects are the test's own, among them a screen that only records what it is
// asked to show, images without textures and a timer that moves only with the
// frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "common/File.h"
#include "common/GlobalSettings.h"
#include "common/Options.h"
#include "common/Timer.h"
#include "engine/app/ProgramState.h"
#include "engine/camera/CameraInterface.h"
#include "engine/course/Course.h"
#include "engine/course/Stage.h"
#include "engine/course/StageManager.h"
#include "engine/course/Target.h"
#include "engine/course/TargetManager.h"
#include "geometry/TargetScale.h"
#include "engine/results/RunData.h"
#include "engine/weapons/WeaponManager.h"
#include "platform/gl/GL.h"
#include "platform/gl/Keys.h"
#include "player/app/AppCore.h"
#include "presentation/gui/GUIEnvironment.h"
#include "presentation/resources/ResourceManager.h"
#include "tests/player/CourseRunFixture.h"
#include "tests/support/CameraRing.h"
#include "tests/support/TestSupport.h"
#include "tests/support/engine/EngineHarness.h"
#include "tests/support/engine/RecordingDisplay.h"
#include "tests/support/engine/RecordingText.h"

using namespace player;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Decoded images for the hit tests and texture handles that draw nothing.
class ImagesOnly : public ResourceInterface {
public:
    int loadTexture(const std::string& path) override {
        if (!fileExists(path, true)) return -1;
        textures.push_back(path);
        return static_cast<int>(textures.size() - 1);
    }
    int loadImage(const std::string& path) override { return images->loadImage(path); }
    std::shared_ptr<platform::Texture> getTexture(int) const override { return nullptr; }
    std::shared_ptr<CpuImage> getImage(int handle) const override { return images->getImage(handle); }
    void clear() override {
        textures.clear();
        images->clear();
    }
    size_t textureCount() const override { return textures.size(); }
    size_t imageCount() const override { return images->imageCount(); }

    std::vector<std::string> textures;
    std::shared_ptr<ResourceManager> images = ResourceManager::create();
};

class HeadlessStage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(platform::contextAlive());
        ring = "/tess-headless-" + std::to_string(getpid());
        shm_unlink(ring.c_str());
        work = testsupport::copyDataTree(dir);
        cwd = std::make_unique<testsupport::ScopedCwd>(work);
        clock = std::make_shared<ManualTimerClock>();
        setTimerClock(clock);
        resetEngineState();
        setSharedValue(&SharedValues::programFlags, kFlagTestMode);
        setWindowSize(1280, 720);
        testsupport::resetLog();
        enginetest::writeWeaponsWithoutDrop();

        ProgramObjects& o = programObjects();
        o.cameraInterface = CameraInterface::create(ring);
        ASSERT_TRUE(o.cameraInterface);
        o.cameraInterface->setEnabled(true);
        ASSERT_TRUE(enginetest::makeEngineObjects(o));
        o.display = display;
        o.resourceManager = images;
        o.text = text;
    }

    void TearDown() override {
        programObjects() = ProgramObjects();
        resetEngineState();
        setSharedValue(&SharedValues::programFlags, 0);
        setTimerClock(nullptr);
        testsupport::resetLog();
        cwd.reset();
        shm_unlink(ring.c_str());
    }

    void frame() {
        clock->advanceSeconds(kFrame);
        ASSERT_TRUE(updateFrame(kFrame));
        drawFrame(kFrame);
    }

    // The stand-in driver writes one shot into the ring; the next pass takes it.
    void shoot(float x, float y) {
        auto driver = CameraInterface::create(ring);
        ASSERT_TRUE(driver);
        testsupport::writeRingShot(driver->view(), x, y);
        frame();
    }

    std::shared_ptr<Stage> stage() const {
        auto course = getCourse();
        return course && course->stageManager() ? course->stageManager()->getCurrentStage() : nullptr;
    }

    std::string ring;
    testsupport::TempDir dir;
    std::string work;
    std::unique_ptr<testsupport::ScopedCwd> cwd;
    std::shared_ptr<ManualTimerClock> clock;
    std::shared_ptr<enginetest::RecordingDisplay> display = std::make_shared<enginetest::RecordingDisplay>();
    std::shared_ptr<ImagesOnly> images = std::make_shared<ImagesOnly>();
    std::shared_ptr<enginetest::RecordingText> text = std::make_shared<enginetest::RecordingText>();
};

TEST_F(HeadlessStage, AWholeStageIsScoredByCameraShotsWithoutAContext) {
    courserun::CourseSpec spec;
    spec.stages[0].name = "Only";
    spec.stages[0].instructions = {"Shoot the bullseye."};
    spec.header = "\t<PassingScore>20</PassingScore>\n\t<ScoreCondition>2</ScoreCondition>\n";
    createDirectory("Courses/Test");
    testsupport::writeText("Courses/Test/Headless.crs", courserun::courseXml(spec));
    requestCourse("Test", "Headless", "Courses/Test/Headless.crs", false);
    frame();
    ASSERT_TRUE(getCourse()) << testsupport::logPage();
    ASSERT_TRUE(stage());
    EXPECT_EQ(display->instructionLines, std::vector<std::string>{"Shoot the bullseye."});

    // Past the instructions and the prompt: a shot starts the stage.
    for (int i = 0; i < 600 && stage()->getState() != StageShooting; ++i) {
        const int s = stage()->getState();
        if (s == StageInstructions || s == StagePrompt) routeKey(platform::KeySpace, 0);
        frame();
    }
    ASSERT_EQ(stage()->getState(), StageShooting);

    auto lane = stage()->targetManager(0);
    ASSERT_TRUE(lane);
    auto target = lane->target(0);
    ASSERT_TRUE(target);
    const FloatRect& r = target->drawnRect();
    ASSERT_GT(r.width(), 0.0f) << "the target's size comes from its decoded image";
    const float cy = r.y1 + r.height() * 0.5f;
    // Centre 10, the 9 ring, the 8 ring, and the transparent corner (a miss).
    shoot(r.x1 + r.width() * 0.50f, cy);
    shoot(r.x1 + r.width() * 0.65f, cy);
    shoot(r.x1 + r.width() * 0.25f, cy);
    shoot(r.x1 + r.width() * 0.10f, r.y1 + r.height() * 0.10f);

    EXPECT_EQ(lane->shots().size(), 4u);
    EXPECT_EQ(target->hits(), 3);
    EXPECT_EQ(target->score(), 27);
    EXPECT_EQ(stage()->laneHits(0), 3);
    EXPECT_EQ(stage()->laneMisses(0), 1);
    EXPECT_EQ(stage()->laneScore(0), 27);
    EXPECT_EQ(getCourse()->courseScore(0), 27);

    // The lane bar over the frame shows the same figures.
    EXPECT_TRUE(text->drew("Hits 3 Misses 1"));
    // Frames without a shot lay no lane text out again; a hit lays its lane's
    // out once more (its shadow and its face) with the new count.
    const int layouts = text->layouts;
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(text->layouts, layouts);
    text->texts.clear();
    shoot(r.x1 + r.width() * 0.50f, cy);
    EXPECT_EQ(stage()->laneHits(0), 4);
    EXPECT_EQ(text->layouts, layouts + 2);
    EXPECT_TRUE(text->drew("Hits 4 Misses 1"));
    EXPECT_FALSE(text->drew("Hits 3 Misses 1"));

    // Escape ends the stage; its review follows.
    routeKey(platform::KeyEscape, 0);
    auto stages = getCourse()->stageManager();
    for (int i = 0; i < 600 && !stages->isReviewShown(); ++i) frame();
    EXPECT_TRUE(stages->isReviewShown());
    EXPECT_GT(display->frames, 0);
    EXPECT_FALSE(platform::contextAlive());
}

// The shell's one window size is what the target geometry, the GUI and the app
// core read: a window that is not 16:9 sizes targets by its own aspect.
TEST_F(HeadlessStage, TheWindowSizeReachesTargetGeometryAndTheGUI) {
    struct Case {
        int width, height;
        float aspect;
    };
    for (Case c : {Case{1280, 1024, 1.25f}, Case{1920, 1080, 16.0f / 9.0f}, Case{1024, 768, 4.0f / 3.0f}}) {
        setWindowSize(c.width, c.height);
        EXPECT_EQ(getWindowWidth(), c.width);
        EXPECT_EQ(guiWindowHeight(), c.height);
        auto scale = TargetScale::create("Bullseye", 0, 0, 0, 1);
        ASSERT_TRUE(scale);
        EXPECT_NEAR(scale->aspect, c.aspect, 1e-4f) << c.width << "x" << c.height;
        EXPECT_NEAR(scale->screenHeight, scale->screenWidth / c.aspect, 1e-4f);
    }
}

}  // namespace
