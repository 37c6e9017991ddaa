// The zeroing screen: the offset arithmetic for every lane count and window
// size through a fake screen, and the real screen in the engine: opened by the
// course window's request, zeroed by camera shots, saved, cancelled, a save
// that cannot be written, and the start-up failures of its textures and buttons.
#include "tests/player/EngineFixture.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <deque>
#include <functional>
#include <sys/resource.h>
#include <thread>

#include <epoxy/gl.h>

#include "common/File.h"
#include "common/GlobalSettings.h"
#include "engine/zeroing/ShotOffset.h"
#include "platform/gl/Framebuffer.h"
#include "platform/gl/Image.h"
#include "presentation/display/Display.h"
#include "presentation/gui/GUIButton.h"
#include "presentation/gui/GUIManager.h"
#include "presentation/menu/MenuManager.h"

using namespace player;

namespace {

// Aim target 200 x 200, bars 16 wide; every message the test queues.
class FakeScreen : public ShotOffsetScreen {
public:
    bool create(bool) override { return true; }
    ZeroingSize targetSize() const override { return {200, 200}; }
    ZeroingSize barSize() const override { return {16, 64}; }
    void activateRoot() override { rootActive = true; }
    void deactivateRoot() override { rootActive = false; }
    // The lane is also the index into the five stored positions, so it must be 0 to 4.
    void placeResetButton(int lane, float x, float y) override { resetButtons[static_cast<size_t>(lane)] = {x, y}; }
    void setProneCaption(const std::string& key) override { proneCaption = key; }
    // The fake has no buttons that could take a press; a test queues the messages a button would
    // have sent.
    bool pressButton(int, int) override { return false; }
    bool releaseButton(int, int) override { return false; }
    // Hands out one message per call, oldest first, and returns false once the queue is empty. The
    // screen works through the whole queue in a single update.
    bool nextMessage(std::string& name, int& type) override {
        if (messages.empty()) return false;
        name = messages.front().first;
        type = messages.front().second;
        messages.pop_front();
        return true;
    }
    void playShot() override { ++shotSounds; }
    void draw(const ZeroingFrame&) override {}

    // Button name and message type: in these tests 10 is a press, which acts, and 11 a release,
    // which does not.
    std::deque<std::pair<std::string, int>> messages;
    std::array<ZeroingPoint, 5> resetButtons{};
    std::string proneCaption;
    bool rootActive = false;
    int shotSounds = 0;
};

class Zeroing : public ::testing::Test {
protected:
    // Offsets, window size and shooter count live in state shared by the whole program, so they
    // are reset before and after each test.
    void SetUp() override {
        resetEngineState();
        testsupport::resetLog();
    }
    void TearDown() override {
        resetEngineState();
        testsupport::resetLog();
    }
    // A screen opened for n shooters on a w x h window.
    void open(int n, int w, int h, bool prone = false) {
        // Window size and shooter count come first, because the lanes are laid out from them.
        setWindowSize(w, h);
        setSharedValue(&SharedValues::shooterCount, n);
        auto owned = std::make_unique<FakeScreen>();
        // The raw pointer is taken before the move, which leaves owned empty.
        fake = owned.get();
        screen = ShotOffset::create(std::move(owned));
        ASSERT_TRUE(screen);
        if (prone) screen->setProne(true);
        ASSERT_TRUE(screen->open());
    }
    void shots(const std::vector<std::pair<int, int>>& points) {
        // A shot beside the window is accepted too: onShot returns true for it although it changes
        // no offset.
        for (const auto& p : points) EXPECT_TRUE(screen->onShot(p.first, p.second));
    }

    std::shared_ptr<ShotOffset> screen;
    // Owned by screen, so it is valid only as long as that screen lives.
    FakeScreen* fake = nullptr;
};

struct ZeroCase {
    const char* what;
    int shooters, width, height;
    bool prone;
    std::vector<std::pair<int, int>> shots;  // window pixels
    // An x and y pair for each lane in window pixels: lane n uses values 2n and 2n + 1. The value
    // 99 marks a position the screen must leave alone.
    std::array<float, 10> offsets;
    // True while the lane still collects shots for its offset; false once it is zeroed, and also
    // for lanes without a shooter.
    std::array<bool, 5> armed;
};

}  // namespace

// The offset is the aim point minus the mean shot. Shots are first turned into whole units of the
// 1280 x 720 frame, and the result is scaled back to window pixels. In the first case y 534, 531
// and 533 become 356, 354 and 355, which is 4, 6 and 5 above 360; the mean of 5 times 1.5 gives
// 7.5. The mean of the raw pixels would have given 7.33.
TEST_F(Zeroing, ThreeShotsSetTheLaneOffsetFromTheirMeanDistanceToTheAimPoint) {
    const std::vector<ZeroCase> cases = {
        {"1 shooter, 1920 x 1080: deltas (10, -4), (12, -6), (8, -5)", 1, 1920, 1080, false,
         {{975, 534}, {978, 531}, {972, 533}},
         {-15.0f, 7.5f, 99, 99, 99, 99, 99, 99, 99, 99},
         {false, false, false, false, false}},
        {"2 shooters prone: aim points at (320, 620) and (960, 620)", 2, 1280, 720, true,
         {{960, 600}, {962, 600}, {964, 600}},
         {0, 0, -2.0f, 20.0f, 99, 99, 99, 99, 99, 99},
         {true, false, false, false, false}},
        {"3 shooters: lane 1 zeroed, lane 0 without a shot, lane 2 two shots, columns 1278 and 1279 are lane 3, "
         "which is not zeroed", 3,
         1280, 720, false,
         {{650, 370}, {650, 370}, {650, 370}, {1100, 360}, {1100, 360}, {1278, 360}, {1279, 360}, {1279, 360}},
         {0, 0, -10.0f, -10.0f, 0, 0, 99, 99, 99, 99},
         {true, false, true, false, false}},
        {"4 shooters on 1366 x 768", 4, 1366, 768, false,
         {{870, 400}, {870, 400}, {870, 400}},
         {0, 0, 0, 0, -15.0f * 1366.0f / 1280.0f, -16.0f, 0, 0, 99, 99},
         {true, true, false, true, false}},
        {"5 shooters: shots off the window left and right are ignored", 5, 1280, 720, false,
         {{-5, 360}, {-300, 360}, {-1, 360}, {1290, 360}, {1500, 100}, {1400, 360}, {1160, 350}, {1160, 350},
          {1160, 350}},
         {0, 0, 0, 0, 0, 0, 0, 0, -8.0f, 10.0f},
         {true, true, true, true, false}},
    };
    // In the case with three shooters a lane is 1280 / 3 = 426 whole pixels wide, so column 3 *
    // 426 = 1278 already belongs to lane 3. In the case with 1366 x 768 the axes scale
    // differently: 15 units become about 16.01 pixels across but 16 down.
    for (const ZeroCase& c : cases) {
        SCOPED_TRACE(c.what);
        programState().shotOffsets.fill(99.0f);  // opening zeroes the shooters' lanes only
        open(c.shooters, c.width, c.height, c.prone);
        shots(c.shots);
        for (size_t i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(programState().shotOffsets[i], c.offsets[i]) << "value " << i;
        for (int lane = 0; lane < 5; ++lane) EXPECT_EQ(screen->isArmed(lane), c.armed[static_cast<size_t>(lane)]) << lane;
        // The sound is played for each shot, also for those beside the window and in lanes without
        // a shooter.
        EXPECT_EQ(fake->shotSounds, static_cast<int>(c.shots.size()));
        // Opening zeroes the live offsets, while the saved set still holds the 99 from before; a
        // cancel goes back to that set.
        EXPECT_EQ(screen->savedOffsets()[0], 99.0f) << "nothing is saved yet";
        if (c.shooters == 3) {
            EXPECT_EQ(screen->testShots(3).size(), 3u) << "a lane without a shooter takes test shots";
        }
    }
}

TEST_F(Zeroing, LayoutTextsAndTestShotsFollowTheOffsets) {
    open(3, 1920, 1080);
    const ZeroingFrame f = screen->frame();
    EXPECT_EQ(f.laneCount, 3);
    // Lane 1 of three is centred on 640, so the 200 wide target starts at 540, and 360 - 100 = 260
    // is its top.
    EXPECT_FLOAT_EQ(f.targetRects[1].x1, 540.0f);
    EXPECT_FLOAT_EQ(f.targetRects[1].y1, 260.0f);
    EXPECT_FLOAT_EQ(f.textAnchors[1].y, 196.0f);
    // Bars are centred on lane borders. At the left edge only the right half of the 16 wide bar
    // fits, so its source starts at 8; at the right edge it is the left half, from 1280 - 8 =
    // 1272. That last bar has index 5 even with three lanes.
    EXPECT_FLOAT_EQ(f.barRects[0].x2, 8.0f);
    EXPECT_EQ(f.barSources[0].x1, 8);
    EXPECT_FLOAT_EQ(f.barRects[1].x1, 1280.0f / 3.0f - 8.0f);
    EXPECT_FLOAT_EQ(f.barRects[5].x1, 1272.0f);
    EXPECT_EQ(f.barSources[5].x2, 8);
    EXPECT_EQ(f.statusTexts[0], "Shoot the center 3 times.");
    EXPECT_EQ(f.title, "Zero Firearm");
    // Reset buttons: centred on the aim point, 48 frame units above the target, in window pixels.
    EXPECT_FLOAT_EQ(fake->resetButtons[1].x, 960.0f);
    EXPECT_FLOAT_EQ(fake->resetButtons[1].y, 212.0f * 1.5f);

    shots({{975, 534}, {978, 531}});
    EXPECT_EQ(screen->frame().statusTexts[1], "Shoot the center 1 times.");
    shots({{972, 533}});
    EXPECT_EQ(screen->frame().statusTexts[1], "Shoot to test shot offset.");
    // A test shot in the zeroed lane: its frame position plus the offset in frame units.
    shots({{900, 540}});
    // The pixel (900, 540) is (600, 360) in the frame. The lane's offset of -15 and 7.5 pixels is
    // -10 and 5 frame units, which moves the shot to (590, 365).
    ASSERT_EQ(screen->testShots(1).size(), 1u);
    EXPECT_FLOAT_EQ(screen->testShots(1)[0].x, 600.0f - 10.0f);
    EXPECT_FLOAT_EQ(screen->testShots(1)[0].y, 365.0f);

    // The position changes: captions, aim points and test shots; collected shots stay.
    shots({{300, 500}});
    EXPECT_EQ(screen->zeroShotCount(0), 1);
    screen->setProne(true);
    // The caption names the position a press would change to, not the one in use.
    EXPECT_EQ(fake->proneCaption, "Normal");
    EXPECT_FLOAT_EQ(screen->aimPoint(0).y, 620.0f);
    EXPECT_TRUE(screen->testShots(1).empty());
    EXPECT_EQ(screen->zeroShotCount(0), 1);
    // Changing the position does not undo a zeroed lane; only its test shots go, since they were
    // placed against the old aim point.
    EXPECT_FALSE(screen->isArmed(1));
    screen->setProne(false);
    EXPECT_EQ(fake->proneCaption, "Prone");
}

TEST_F(Zeroing, ButtonMessagesResetLanesByNameAndStalePressesAreDropped) {
    programState().shotOffsets.fill(0.0f);
    // These values are set before the screen exists, so they become the saved set that Exit
    // returns to at the end.
    programState().shotOffsets[0] = 4.0f;
    programState().shotOffsets[6] = 5.0f;  // shooter 4, not on the lane
    setWindowSize(1280, 720);
    setSharedValue(&SharedValues::shooterCount, 2);
    auto owned = std::make_unique<FakeScreen>();
    fake = owned.get();
    // The screen is built by hand instead of through the fixture's open, so that a message can be
    // queued between creating and opening it.
    screen = ShotOffset::create(std::move(owned));
    // The review's Exit, pressed before the screen opened, must not cancel it.
    fake->messages.push_back({"Exit", 10});
    screen->open();
    screen->update(0.0f);
    EXPECT_EQ(programState().shotOffsets[0], 0.0f) << "a cancel would have restored 4";

    // The aim points are (320, 360) and (960, 360), so three shots 10 to the right give each lane
    // -10. The seventh and eighth shots land in lanes already zeroed and become test shots.
    shots({{330, 360}, {330, 360}, {330, 360}, {970, 360}, {970, 360}, {970, 360}, {300, 300}, {900, 300}});
    ASSERT_FLOAT_EQ(programState().shotOffsets[0], -10.0f);
    ASSERT_FLOAT_EQ(programState().shotOffsets[2], -10.0f);
    // Reset3 is a valid lane but has no shooter here, so the offset at index 6 must survive.
    // ResetX and the number too large for an int take the two error paths of the conversion, and
    // neither may stop the messages after it.
    fake->messages = {{"Reset1", 11}, {"Reset7", 10}, {"Reset-1", 10}, {"Reset3", 10}, {"ResetX", 10},
                      {"Reset99999999999", 10}, {"Unknown", 10}};
    screen->update(0.0f);
    EXPECT_FLOAT_EQ(programState().shotOffsets[2], -10.0f) << "releases and lanes beyond 0 to 4 change nothing";
    EXPECT_EQ(programState().shotOffsets[6], 5.0f) << "a position without a shooter keeps its offset";
    EXPECT_TRUE(testsupport::logContains("ShotOffset: Error invalid stoi argument"));
    EXPECT_TRUE(testsupport::logContains("ShotOffset: Error stoi argument out of range"));
    // The blank before the number is skipped by the conversion, so this is lane 1.
    fake->messages = {{"Reset 1", 10}};
    screen->update(0.0f);
    EXPECT_EQ(programState().shotOffsets[2], 0.0f);
    EXPECT_TRUE(screen->isArmed(1));
    EXPECT_TRUE(screen->testShots(1).empty());
    EXPECT_FLOAT_EQ(programState().shotOffsets[0], -10.0f) << "the other lane keeps everything";
    EXPECT_EQ(screen->testShots(0).size(), 1u);

    // Exit: back to the values of the last load or save.
    fake->messages = {{"Exit", 10}};
    screen->update(0.0f);
    // The 4 from before opening returns, although the lane was zeroed to -10 in between.
    EXPECT_EQ(programState().shotOffsets[0], 4.0f);
    EXPECT_FALSE(fake->rootActive);
}

// No settings store exists in this fixture, so save has nowhere to write. The measured offset must
// then not be taken over as saved: the saved value stays 0 while the live one is -10.
TEST_F(Zeroing, ASaveWithoutSettingsIsReportedOnScreenAndKeepsItOpen) {
    open(1, 1280, 720);
    shots({{650, 360}, {650, 360}, {650, 360}});
    screen->save();
    EXPECT_EQ(screen->errorText(), "Unable to save shot offsets.");
    EXPECT_EQ(screen->frame().errorText, "Unable to save shot offsets.");
    EXPECT_TRUE(testsupport::logContains("Unable to save shot offsets."));
    EXPECT_TRUE(fake->rootActive) << "the screen stays open";
    EXPECT_EQ(screen->savedOffsets()[0], 0.0f);
}

// The real screen in the engine.
class ZeroingScreen : public EngineFixture {
protected:
    // Presses and releases a button of the screen, then one update pass.
    void press(const std::string& name) {
        auto manager = getGUIManager();
        ASSERT_TRUE(manager && manager->getActiveRoot());
        auto* button = dynamic_cast<GUIButton*>(manager->getActiveRoot()->find(name));
        ASSERT_TRUE(button) << name;
        const GUIRect& r = button->getDestination();
        const int x = static_cast<int>(r.x + r.w / 2), y = static_cast<int>(r.y + r.h / 2);
        // Both halves of the click go to the button's centre. They only leave messages behind; the
        // screen acts on them in the update that follows.
        routeMouseDown(static_cast<float>(x), static_cast<float>(y));
        routeMouseUp(x, y);
        ASSERT_TRUE(updateFrame(0.016f));
    }
    void openFromTheCourseWindow(int shooters) {
        // The request comes from another thread, as it does from the course window. It must only
        // be noted there: the screen is still closed after the join and opens in the next update
        // of the engine's own thread.
        std::thread window([shooters] { openZeroingScreen(shooters); });
        window.join();
        EXPECT_FALSE(sharedValue(&SharedValues::zeroingActive));
        ASSERT_TRUE(updateFrame(0.016f));
        ASSERT_TRUE(sharedValue(&SharedValues::zeroingActive));
    }
    const std::string settings = "../../../Settings/Settings.ini";
};

TEST_F(ZeroingScreen, OpensFromTheOffsetRequestZeroesTwoLanesAndSavesThem) {
    testsupport::writeText(settings, "language = English\nshooter1X = 3.5\nshooter5Y = -2\n");
    ASSERT_TRUE(engineInit()) << testsupport::logPage();
    openFromTheCourseWindow(2);
    EXPECT_EQ(sharedValue(&SharedValues::shooterCount), 2);
    // Two shooters use the first four values, so the 3.5 read for shooter 1 is zeroed, while index
    // 9, the y of shooter 5, keeps its -2.
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(programState().shotOffsets[i], 0.0f);
    EXPECT_EQ(programState().shotOffsets[9], -2.0f) << "shooter 5 is not on the lane";
    auto root = getGUIManager()->getActiveRoot();
    ASSERT_TRUE(root);
    for (const char* name : {"Reset0", "Reset1", "Reset2", "Reset3", "Reset4", "Prone", "Save", "Exit"})
        EXPECT_TRUE(root->find(name)) << name;
    auto* prone = dynamic_cast<GUIButton*>(root->find("Prone"));
    ASSERT_TRUE(prone);
    EXPECT_FLOAT_EQ(prone->getDestination().x + prone->getDestination().w / 2, 640.0f);
    EXPECT_FLOAT_EQ(prone->getDestination().y, 64.0f);
    EXPECT_EQ(prone->getLabel(), "Prone");

    // The frame: the aim target's red centre in each lane, a bar between them.
    drawFrame(0.016f);
    platform::finishDrawing();
    platform::Image image;
    ASSERT_TRUE(Display::current()->frameBuffer()->readImage(image));
    // Both points are aim points of the two lanes, where the target must be strongly red with
    // little green.
    for (int x : {320, 960}) {
        const uint8_t* p = image.pixel(x, 360);
        EXPECT_GT(p[0], 150) << x;
        EXPECT_LT(p[1], 60) << x;
    }
    EXPECT_GT(image.pixel(640, 100)[1], 150) << "the separator bar";

    // Three camera shots per lane, 10 right and 5 low of the aim points.
    writeShots({{330, 365}, {330, 365}, {330, 365}, {960, 350}, {960, 350}, {960, 350}});
    ASSERT_TRUE(updateFrame(0.016f));
    // Lane 0 was hit at (330, 365) against an aim point of (320, 360), which gives -10 and -5.
    // Lane 1 was hit at (960, 350) against (960, 360), which gives 0 and 10: a shot above the aim
    // point yields a positive y.
    EXPECT_FLOAT_EQ(programState().shotOffsets[0], -10.0f);
    EXPECT_FLOAT_EQ(programState().shotOffsets[1], -5.0f);
    EXPECT_FLOAT_EQ(programState().shotOffsets[2], 0.0f);
    EXPECT_FLOAT_EQ(programState().shotOffsets[3], 10.0f);
    programState().shotOffsets[9] = 7.0f;  // shooter 5 is not on the lane: never saved by this screen
    press("Save");
    EXPECT_FALSE(sharedValue(&SharedValues::zeroingActive));
    EXPECT_EQ(getMenuManager()->pendingRequest(), 0) << "the course window is asked for";
    // The file is read afresh, so these checks see what reached the disk and not the live offsets.
    auto stored = GlobalSettings::create(settings);
    EXPECT_FLOAT_EQ(stored->shooterOffsets[0], -10.0f);
    EXPECT_FLOAT_EQ(stored->shooterOffsets[3], 10.0f);
    EXPECT_FLOAT_EQ(stored->shooterOffsets[9], -2.0f) << "the other positions keep theirs";

    // Opened again and left with Exit: the saved values come back.
    openFromTheCourseWindow(2);
    writeShots({{340, 360}, {340, 360}, {340, 360}});
    ASSERT_TRUE(updateFrame(0.016f));
    // Opening zeroed the lane again, so the shots count from the aim point alone: 320 - 340 = -20,
    // without the -10 saved before.
    EXPECT_FLOAT_EQ(programState().shotOffsets[0], -20.0f);
    press("Exit");
    EXPECT_FALSE(sharedValue(&SharedValues::zeroingActive));
    EXPECT_FLOAT_EQ(programState().shotOffsets[0], -10.0f);
    EXPECT_FLOAT_EQ(programState().shotOffsets[3], 10.0f);

    // The next start of the player applies what was saved.
    shutdownSystems();
    // The live offsets and flags are cleared, so the values checked below can only come from the
    // settings file, and the test flag must be set again.
    resetEngineState();
    setSharedValue(&SharedValues::programFlags, kFlagTestMode);
    ASSERT_TRUE(engineInit());
    EXPECT_FLOAT_EQ(programState().shotOffsets[0], -10.0f);
    EXPECT_FLOAT_EQ(programState().shotOffsets[3], 10.0f);
}

// Relative luminance of an sRGB pixel, 0 (black) to 1 (white).
double luminance(const uint8_t* p) {
    // Undoes the sRGB curve: a straight line for the darkest values and a power curve above them.
    // The weights below add up to 1, so white gives exactly 1.
    auto linear = [](uint8_t v) {
        const double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(p[0]) + 0.7152 * linear(p[1]) + 0.0722 * linear(p[2]);
}

TEST_F(ZeroingScreen, ItsButtonCaptionsStandOutFromTheirButtons) {
    ASSERT_TRUE(engineInit()) << testsupport::logPage();
    openFromTheCourseWindow(2);
    drawFrame(0.016f);
    platform::finishDrawing();
    // The buttons are drawn over the window, after the frame.
    platform::Image image;
    ASSERT_TRUE(context->readWindow(image));
    auto root = getGUIManager()->getActiveRoot();
    ASSERT_TRUE(root);
    for (const char* name : {"Save", "Prone", "Exit", "Reset0"}) {
        SCOPED_TRACE(name);
        auto* button = dynamic_cast<GUIButton*>(root->find(name));
        ASSERT_TRUE(button);
        const GUIRect& r = button->getDestination();
        // Most of a button is its face; its brightest pixels are the white caption.
        std::vector<double> lit;
        // The scan stays 4 rows and 8 columns inside the button, so that its edge does not count
        // as face or caption.
        for (int y = static_cast<int>(r.y) + 4; y < static_cast<int>(r.y + r.h) - 4; ++y)
            for (int x = static_cast<int>(r.x) + 8; x < static_cast<int>(r.x + r.w) - 8; ++x)
                lit.push_back(luminance(image.pixel(x, y)));
        ASSERT_FALSE(lit.empty());
        std::sort(lit.begin(), lit.end());
        // The median is the face as long as the caption covers less than half of the pixels; the
        // last value is the brightest pixel.
        const double face = lit[lit.size() / 2], caption = lit.back();
        EXPECT_GT(caption, 0.9) << "a white caption";
        // The contrast asked of body text on screens.
        EXPECT_GE((caption + 0.05) / (face + 0.05), 4.5) << "face " << face;
    }
    // Side by side, none covers a neighbour's caption.
    float right = 0.0f;
    // The names must be listed from left to right, since each button has to start beyond the right
    // edge of the one before.
    for (const char* name : {"Save", "Prone", "Exit"}) {
        const GUIRect& r = dynamic_cast<GUIButton*>(root->find(name))->getDestination();
        EXPECT_GT(r.x, right) << name;
        right = r.x + r.w;
    }
}

TEST_F(ZeroingScreen, ASaveThatCannotBeWrittenLeavesTheOldFileWholeAndSaysSo) {
    const std::string before = "language = English\nshooter1X = 3.5\nshooter2Y = 1.25\n";
    testsupport::writeText(settings, before);
    ASSERT_TRUE(engineInit());
    openFromTheCourseWindow(1);
    writeShots({{650, 360}, {650, 360}, {650, 360}});
    ASSERT_TRUE(updateFrame(0.016f));
    ASSERT_FLOAT_EQ(programState().shotOffsets[0], -10.0f);

    // Every write beyond 64 bytes fails, root or not: the store's temporary
    // file is cut short and never renamed over the old one.
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default this signal ends the process. When it is ignored, the write that passes the limit
    // fails with an error the store can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered; a lowered hard limit could not be raised again without
    // privileges.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    press("Save");
    // The limit goes back before the signal handler, so no write can meet the small limit with the
    // default action in force. A failed assertion inside press leaves only press, so both are
    // still restored.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(testsupport::readText(settings), before);
    EXPECT_TRUE(testsupport::logContains("Unable to write global settings."));
    EXPECT_TRUE(testsupport::logContains("Unable to save shot offsets."));
    EXPECT_TRUE(sharedValue(&SharedValues::zeroingActive)) << "the screen stays open with the failure on it";
    EXPECT_EQ(getShotOffset()->frame().errorText, "Unable to save shot offsets.");
    std::vector<std::string> names;
    listFiles("../../../Settings/*.tmp*", names);
    EXPECT_TRUE(names.empty()) << "no temporary file is left";

    // Once the disk takes it again, Save stores the offsets and closes.
    press("Save");
    // The offset measured before the failed save is still live, so a second press is enough and no
    // new shots are needed.
    EXPECT_FALSE(sharedValue(&SharedValues::zeroingActive));
    EXPECT_NE(testsupport::readText(settings).find("shooter1X = -10.000000"), std::string::npos);
}

TEST_F(ZeroingScreen, AMissingTextureOrButtonSpriteEndsStartUpWithItsMessages) {
    struct FailCase {
        const char* what;
        std::function<void()> damage;
        std::vector<std::string> messages;
    };
    const std::vector<FailCase> cases = {
        {"aim target", [] { deleteFile("res/Textures/Target.png"); },
         {"Unable to load shot offset target texture", "Unable to create shot offset targets"}},
        {"shot", [] { deleteFile("res/Textures/Shot.png"); },
         {"Unable to load shot offset shot texture", "Unable to create shot offset shot sprite"}},
        {"button sprite", [] {
             std::string atlas = testsupport::readText("GUI/Buttons.xml");
             const size_t at = atlas.find("\"Button\"");
             ASSERT_NE(at, std::string::npos);
             // The 8 characters are the word with both its quotes, so longer names that merely
             // contain it are not matched.
             atlas.replace(at, 8, "\"Knob\"");
             testsupport::writeText("GUI/Buttons.xml", atlas);
         },
         {"Unable to setup prone button", "Unable to create shot offset buttons"}},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The atlas and textures are read before the damage and written back at the end of the
        // round, so each case starts with only its own fault.
        const std::string atlas = testsupport::readText("GUI/Buttons.xml");
        std::vector<std::string> textures = {"Target.png", "Shot.png", "Bar.png"};
        std::vector<std::string> saved;
        for (const auto& t : textures) saved.push_back(testsupport::readText("res/Textures/" + t));
        c.damage();
        testsupport::resetLog();
        EXPECT_FALSE(engineInit());
        std::string page = testsupport::logPage();
        // The search goes on behind the last message found, which also checks the order: the cause
        // first, then each caller's message out to the failed start. A message that is missing
        // leaves the position alone, so the others are still checked.
        size_t pos = 0;
        std::vector<std::string> expected = c.messages;
        expected.push_back("Unable to create shot offset.");
        expected.push_back("Unable to initialize");
        for (const auto& m : expected) {
            const size_t at = page.find(m, pos);
            EXPECT_NE(at, std::string::npos) << m << " in order\n" << page;
            if (at != std::string::npos) pos = at + m.size();
        }
        EXPECT_FALSE(getShotOffset());
        // A failed start is shut down like a good one; the reset also drops the flags, so the test
        // flag is set again for the next case.
        shutdownSystems();
        resetEngineState();
        setSharedValue(&SharedValues::programFlags, kFlagTestMode);
        testsupport::writeText("GUI/Buttons.xml", atlas);
        for (size_t i = 0; i < textures.size(); ++i) testsupport::writeText("res/Textures/" + textures[i], saved[i]);
    }
}

TEST_F(ZeroingScreen, InNetworkModeTheStationSavesAndTheScreenStaysOpenUntilItsExit) {
    setSharedValue(&SharedValues::programFlags, kFlagTestMode | kFlagNetworkMode);
    ASSERT_TRUE(engineInit()) << testsupport::logPage();
    setZeroingMode(true);  // the station's "SHOF"
    ASSERT_TRUE(sharedValue(&SharedValues::zeroingActive));
    auto root = getGUIManager()->getActiveRoot();
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->find("Prone"));
    EXPECT_FALSE(root->find("Save")) << "the station saves and leaves";
    EXPECT_FALSE(root->find("Exit"));
    EXPECT_EQ(getShotOffset()->frame().title, "Screen1") << "the client's screen name";

    writeShots({{650, 360}, {650, 360}, {650, 360}});
    ASSERT_TRUE(updateFrame(0.016f));
    getShotOffset()->save();  // "SSOF"
    // Outside network mode a successful save closes the screen; here it stays open until the
    // station cancels.
    EXPECT_TRUE(sharedValue(&SharedValues::zeroingActive));
    EXPECT_NE(testsupport::readText(settings).find("shooter1X = -10.000000"), std::string::npos);
    writeShots({{700, 360}, {700, 360}, {700, 360}});
    // The shots are already in the ring but not yet read, so the reset comes first and they count
    // as new zeroing shots: 640 - 700 = -60. Without the reset they would be test shots and the
    // offset would stay -10.
    getShotOffset()->resetLane(0);  // "RSLN"
    ASSERT_TRUE(updateFrame(0.016f));
    EXPECT_FLOAT_EQ(programState().shotOffsets[0], -60.0f);
    getShotOffset()->cancel();  // "ESOF": back to what the station saved
    EXPECT_FALSE(sharedValue(&SharedValues::zeroingActive));
    // The save moved the values a cancel returns to, so the result is -10 and not what was there
    // before opening.
    EXPECT_FLOAT_EQ(programState().shotOffsets[0], -10.0f);
}
