// The course's media viewers on the started engine: a picture, a folder of
// pictures, a video (clips made at test time), their icons, keys and presses.
#include <chrono>
#include <thread>

#include "common/File.h"
#include "engine/app/ProgramState.h"
#include "platform/gl/Framebuffer.h"
#include "platform/gl/Image.h"
#include "platform/video/MoviePlayer.h"
#include "presentation/display/Display.h"
#include "presentation/media/ImageSequenceViewer.h"
#include "presentation/media/ImageViewer.h"
#include "presentation/media/VideoPlayer.h"
#include "tests/player/EngineFixture.h"
#include "tests/support/Clips.h"

using namespace player;

namespace {

using Steady = std::chrono::steady_clock;

// Channels run from 0 to 255. writePicture narrows them to bytes, and at() widens the bytes it
// reads back.
struct Rgb {
    int r, g, b;
};

// The clips, made once for the whole program.
const testsupport::ClipSet& clips() {
    // The static is built on the first call and shared by the tests after it. The && chain stops
    // at the first clip that cannot be made, and copyClip checks ok() before it uses one.
    static const testsupport::ClipSet instance([](const testsupport::ClipSet& c) {
        // The sizes serve particular tests. Long.mp4 has 5 frames a second for 20 s with a key
        // frame at least every 5 frames, so a seek has at most about a second to decode. Large.mp4
        // has a red box from (1800, 960) to its bottom-right corner, which shows whether the whole
        // picture survives scaling.
        return testsupport::makeTwoColourClip(c.file("Clip.mp4"), 320, 240, 2.0, true) &&
               testsupport::makeTwoColourClip(c.file("Short.mp4"), 160, 120, 1.0, false) &&
               testsupport::makeClip(c.file("Long.mp4"), {"-f", "lavfi", "-i", "color=c=gray:s=64x48:r=5:d=20",
                                                          "-c:v", "mpeg4", "-g", "5"}) &&
               testsupport::makeClip(c.file("Large.mp4"),
                                     {"-f", "lavfi", "-i", "color=c=white:s=1920x1080:r=25:d=0.2", "-vf",
                                      "drawbox=x=1800:y=960:w=120:h=120:color=red:t=fill", "-c:v", "mpeg4",
                                      "-q:v", "3"}) &&
               testsupport::makeClip(c.file("Tall.mp4"),
                                     {"-f", "lavfi", "-i", "color=c=white:s=1920x1440:r=25:d=0.2", "-c:v", "mpeg4"});
    });
    return instance;
}

// Tests write their files under "Media/" but give the viewers names relative to that folder. The
// expected rectangles are in pixels of a 1280 x 720 frame.
class Media : public StartedEngineFixture {
protected:
    void SetUp() override {
        StartedEngineFixture::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // the setup would go on with an engine that did not start.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(createDirectory("Media"));
    }

    // Writes an opaque picture of one colour, so that one sampled pixel tells which picture is
    // shown. A failed save returns from this helper only; the test that called it runs on.
    static void writePicture(const std::string& path, int w, int h, Rgb c) {
        platform::Image image;
        image.width = w;
        image.height = h;
        // Four bytes a pixel. The cast comes first so that the whole product is computed as size_t
        // rather than int.
        image.pixels.resize(static_cast<size_t>(w) * h * 4);
        for (size_t i = 0; i < image.pixels.size(); i += 4) {
            image.pixels[i] = static_cast<uint8_t>(c.r);
            image.pixels[i + 1] = static_cast<uint8_t>(c.g);
            image.pixels[i + 2] = static_cast<uint8_t>(c.b);
            image.pixels[i + 3] = 255;
        }
        ASSERT_TRUE(image.savePng(path));
    }

    void copyClip(const std::string& name) {
        ASSERT_TRUE(clips().ok()) << "the ffmpeg program could not make the test clips";
        ASSERT_TRUE(copyFileWhole(clips().file(name), "Media/" + name));
    }

    // One frame of the viewer drawn into the display frame, read back.
    platform::Image draw(CourseMediaViewer& viewer, float dt = 0.0f) {
        // The order matters: the frame is begun and cleared before the viewer draws into it, so
        // nothing from the previous draw can pass for the viewer's output. With dt 0 the viewer
        // draws without moving its icon fade on.
        display->beginFrame();
        display->clear();
        viewer.update(dt);
        platform::Image image;
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void.
        EXPECT_TRUE(display->frameBuffer()->readImage(image));
        return image;
    }

    // Coordinates are cut to whole pixels and the pointer is read unchecked, so the point must lie
    // inside the image.
    static Rgb at(const platform::Image& image, float x, float y) {
        const uint8_t* p = image.pixel(static_cast<int>(x), static_cast<int>(y));
        return {p[0], p[1], p[2]};
    }
    static bool near(Rgb a, Rgb b) {
        // The tolerance leaves room for what video and JPEG coding and scaling do to a colour: a
        // channel may be off by 39 but not by 40. The test colours differ by 255 in at least one
        // channel, so they cannot be confused.
        return std::abs(a.r - b.r) < 40 && std::abs(a.g - b.g) < 40 && std::abs(a.b - b.b) < 40;
    }
    static float midX(const MediaRect& r) { return (r.x1 + r.x2) * 0.5f; }
    static float midY(const MediaRect& r) { return (r.y1 + r.y2) * 0.5f; }
    // Sends the press alone, with no mouseMove before it, so it also works as a press on an icon
    // that has not faded in.
    static void press(CourseMediaViewer& v, const MediaRect& r) {
        v.mouseDown(static_cast<int>(midX(r)), static_cast<int>(midY(r)));
    }

    // Updates the video until the condition holds; false after `seconds`.
    template <typename F>
    bool runUntil(VideoPlayer& video, F condition, double seconds = 10.0) {
        // The limit is real time, while the viewer is told 0.016 s on each pass however long the
        // pass took. The condition is tested before the deadline, so one that came true in the
        // last pass still counts.
        const auto deadline = Steady::now() + std::chrono::duration<double>(seconds);
        while (!condition()) {
            if (Steady::now() > deadline) return false;
            // The video moves on only through these draws; a condition that waits for a new
            // picture would never hold without them.
            draw(video, 0.016f);
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
        return true;
    }
};

const Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kRed{255, 0, 0}, kGreen{0, 255, 0};

TEST_F(Media, APictureIsFittedCentredAndClosedByItsExitIcon) {
    struct Case {
        int w, h;
        MediaRect drawn;
    };
    int n = 0;
    // The scale is the smaller of 1280/w and 720/h, and small pictures are enlarged. 640 x 640
    // gets 1.125, giving 720 x 720 with (1280 - 720) / 2 = 280 free on each side. 100 x 50 gets
    // 12.8, giving 1280 x 640 with 40 free above and below.
    for (Case c : {Case{1920, 1080, {0, 0, 1280, 720}}, Case{640, 640, {280, 0, 1000, 720}},
                   Case{100, 50, {0, 40, 1280, 680}}}) {
        SCOPED_TRACE(c.w);
        const std::string name = "p" + std::to_string(++n) + ".png";
        writePicture("Media/" + name, c.w, c.h, kGreen);
        auto viewer = ImageViewer::create(name);
        ASSERT_TRUE(viewer) << testsupport::logPage();
        EXPECT_EQ(viewer->typeName(), "Image");
        const MediaRect& r = viewer->pictureArea();
        EXPECT_FLOAT_EQ(r.x1, c.drawn.x1);
        EXPECT_FLOAT_EQ(r.y1, c.drawn.y1);
        EXPECT_FLOAT_EQ(r.x2, c.drawn.x2);
        EXPECT_FLOAT_EQ(r.y2, c.drawn.y2);
        const platform::Image frame = draw(*viewer);
        EXPECT_TRUE(near(at(frame, c.drawn.x1 + 5, c.drawn.y1 + 5), kGreen));
        // Only the square picture has bars at its sides; for the others the sample would fall
        // outside the frame.
        if (c.drawn.x1 > 10) {
            EXPECT_TRUE(near(at(frame, c.drawn.x1 - 5, 360), kBlack)) << "letterboxed";
        }
        const MediaRect& exit = viewer->exitArea();
        // The icon starts 20 pixels right of the frame's centre line at 640.
        EXPECT_FLOAT_EQ(exit.x1, 660.0f);
        EXPECT_FLOAT_EQ(exit.y1 + exit.y2, 720.0f) << "centred on the height";
        EXPECT_TRUE(near(at(frame, midX(exit), midY(exit)), kWhite)) << "the exit cross is drawn";
        const MediaRect& corner = viewer->exitCornerArea();
        EXPECT_FLOAT_EQ(corner.x2, 1260.0f);
        EXPECT_FLOAT_EQ(corner.y2, 700.0f);
        // Only this picture is sure to lie under the corner area, so green there proves that
        // nothing was drawn over it. The corner area still exists as a rectangle.
        if (c.w == 1920) {
            EXPECT_TRUE(near(at(frame, midX(corner), midY(corner)), kGreen)) << "no corner icon";
        }
    }
    writePicture("Media/one.png", 64, 64, kGreen);
    auto viewer = ImageViewer::create("one.png");
    ASSERT_TRUE(viewer);
    // The point is 20 pixels left of the exit icon. Neither it nor the stepping and playing calls
    // below may close a single picture.
    viewer->mouseDown(640, 360);
    viewer->keyDown(mediakey::kPageDown);
    viewer->next();
    viewer->play();
    EXPECT_FALSE(viewer->isDone());
    viewer->mouseDown(static_cast<int>(viewer->exitArea().x1), static_cast<int>(viewer->exitArea().y1));
    EXPECT_TRUE(viewer->isDone()) << "the icon's edge belongs to it";
    viewer = ImageViewer::create("one.png");
    viewer->keyDown(mediakey::kFullStop);
    EXPECT_TRUE(viewer->isDone());

    testsupport::resetLog();
    EXPECT_FALSE(ImageViewer::create("missing.png"));
    EXPECT_TRUE(testsupport::logContains("Unable to load media image"));
}

TEST_F(Media, ASequenceStepsThroughItsPicturesAndClosesAfterTheLast) {
    ASSERT_TRUE(createDirectory("Media/Slides"));
    // A real JPEG from ffmpeg, since writePicture makes only PNG files. The pictures are green,
    // red and green, and "b.PNG" checks that an upper-case extension is accepted.
    ASSERT_TRUE(testsupport::makeClip("Media/Slides/a.jpg",
                                      {"-f", "lavfi", "-i", "color=c=0x00FF00:s=64x36", "-frames:v", "1"}));
    writePicture("Media/Slides/b.PNG", 64, 36, kRed);
    writePicture("Media/Slides/c.png", 64, 36, kGreen);
    testsupport::writeText("Media/Slides/d.mp4", "a video is passed over");
    testsupport::writeText("Media/Slides/notes.txt", "so is this");
    auto viewer = ImageSequenceViewer::create("Slides");
    ASSERT_TRUE(viewer) << testsupport::logPage();
    EXPECT_EQ(viewer->typeName(), "ImageSequence");
    EXPECT_EQ(viewer->pictures(), (std::vector<std::string>{"Slides/a.jpg", "Slides/b.PNG", "Slides/c.png"}));
    // Copies, not references: the areas are used again after viewer has been replaced by a new
    // one.
    const MediaRect prev = viewer->previousArea(), next = viewer->nextArea();
    EXPECT_FLOAT_EQ(prev.x2, 620.0f);
    EXPECT_FLOAT_EQ(next.x1, 660.0f);

    // Each step: what is done, and the picture shown after it (-1: closed).
    struct Step {
        const char* what;
        int after;
    };
    auto run = [&](const std::string& what) {
        if (what == "press previous") press(*viewer, prev);
        else if (what == "press next") press(*viewer, next);
        else if (what == "Page Up") viewer->keyDown(mediakey::kPageUp);
        else if (what == "Page Down") viewer->keyDown(mediakey::kPageDown);
        else if (what == "previous") viewer->previous();
        else if (what == "next") viewer->next();
        else if (what == "play and pause") {
            viewer->play();
            viewer->pause();
        }
    };
    // Stepping back at the first picture stays there. At the last picture Page Down also stays,
    // and only next() closes the sequence, so the two are not interchangeable.
    for (Step s : {Step{"press previous", 0}, Step{"Page Up", 0}, Step{"previous", 0}, Step{"Page Down", 1},
                   Step{"press next", 2}, Step{"Page Down", 2}, Step{"play and pause", 2}, Step{"press previous", 1},
                   Step{"previous", 0}, Step{"next", 1}, Step{"next", 2}, Step{"next", -1}}) {
        SCOPED_TRACE(s.what);
        run(s.what);
        if (s.after < 0) {
            EXPECT_TRUE(viewer->isDone());
            break;
        }
        EXPECT_FALSE(viewer->isDone());
        EXPECT_EQ(viewer->currentPicture(), s.after);
    }

    // The icons fade in over half a second while the pointer is over their strip.
    viewer = ImageSequenceViewer::create("Slides");
    ASSERT_TRUE(viewer);
    // No pointer has been reported yet, so time alone must not show the icons.
    draw(*viewer, 0.1f);
    EXPECT_FLOAT_EQ(viewer->iconOpacity(), 0.0f);
    viewer->mouseMove(static_cast<int>(midX(next)), static_cast<int>(midY(next)));
    // 0.1 s of a 0.5 s fade gives 0.2. The 0.5 s draw that follows would bring it to 1.2, so the
    // opacity must stop at 1.
    draw(*viewer, 0.1f);
    EXPECT_FLOAT_EQ(viewer->iconOpacity(), 0.2f);
    platform::Image frame = draw(*viewer, 0.5f);
    EXPECT_FLOAT_EQ(viewer->iconOpacity(), 1.0f);
    EXPECT_TRUE(near(at(frame, midX(prev), midY(prev)), kGreen)) << "no previous icon at the first picture";
    EXPECT_FALSE(near(at(frame, midX(next), midY(next)), kGreen)) << "the next icon";
    EXPECT_FALSE(near(at(frame, midX(next), midY(next)), kWhite)) << "the next icon, not the exit cross";
    // Two steps from picture 0 reach picture 2, the last. The draw with dt 0 leaves the icons
    // fully opaque for the colour checks.
    viewer->showNext();
    viewer->showNext();
    frame = draw(*viewer, 0.0f);
    EXPECT_TRUE(near(at(frame, midX(next), midY(next)), kWhite)) << "the exit icon takes the last next icon's place";
    EXPECT_FALSE(near(at(frame, midX(prev), midY(prev)), kGreen)) << "the previous icon";
    // Away from the strip the fade runs back at the same rate: 0.25 s takes 1.0 down to 0.5.
    viewer->mouseMove(10, 10);
    draw(*viewer, 0.25f);
    EXPECT_FLOAT_EQ(viewer->iconOpacity(), 0.5f);
    press(*viewer, viewer->exitCornerArea());
    EXPECT_TRUE(viewer->isDone());

    // A picture that went away closes the sequence.
    viewer = ImageSequenceViewer::create("Slides");
    ASSERT_TRUE(viewer);
    // The file goes after the viewer was made, so the step must find it missing when it loads the
    // picture, not when the folder was listed.
    ASSERT_TRUE(deleteFile("Media/Slides/b.PNG"));
    testsupport::resetLog();
    viewer->showNext();
    EXPECT_TRUE(viewer->isDone());
    EXPECT_TRUE(testsupport::logContains("Unable to load media image"));

    // Folders without pictures give no viewer.
    ASSERT_TRUE(createDirectory("Media/Empty"));
    // A folder that holds only a video counts as one without pictures, as does a folder that does
    // not exist.
    ASSERT_TRUE(createDirectory("Media/Videos"));
    testsupport::writeText("Media/Videos/v.mp4", "video");
    EXPECT_FALSE(ImageSequenceViewer::create("Empty"));
    EXPECT_FALSE(ImageSequenceViewer::create("Videos"));
    EXPECT_FALSE(ImageSequenceViewer::create("Nowhere"));
}

TEST_F(Media, AVideoStartsByItselfAndKeysToggleByWhatItDoes) {
    copyClip("Clip.mp4");
    auto video = VideoPlayer::create("Clip.mp4");
    ASSERT_TRUE(video) << testsupport::logPage();
    EXPECT_EQ(video->typeName(), "Video");
    EXPECT_TRUE(video->kit().isPlaying()) << "outside network mode the video plays at once";
    // Playback must really have begun before the keys are tried, yet still be in the clip's red
    // part, which the colour check further down relies on.
    ASSERT_TRUE(runUntil(*video, [&] { return video->kit().position() > 0.2; }));
    struct Step {
        int key;
        bool playing;
    };
    // Both keys act on the current state, so either can undo the other: Escape pauses here, F5
    // resumes and pauses, and Escape resumes. Escape does not close the viewer.
    for (Step s : {Step{mediakey::kEscape, false}, Step{mediakey::kF5, true}, Step{mediakey::kF5, false},
                   Step{mediakey::kEscape, true}}) {
        SCOPED_TRACE(s.key);
        video->keyDown(s.key);
        EXPECT_EQ(video->kit().isPlaying(), s.playing);
        EXPECT_EQ(video->kit().isPaused(), !s.playing);
    }
    video->kit().pause();
    // Unlike a picture, a small video is not enlarged: 320 x 240 covers (100, 100) but not (400,
    // 100).
    const platform::Image frame = draw(*video);
    EXPECT_TRUE(near(at(frame, 100, 100), kRed)) << "the picture at its own size from the top-left corner";
    EXPECT_TRUE(near(at(frame, 400, 100), kBlack));
    video->keyDown(mediakey::kFullStop);
    EXPECT_TRUE(video->isDone());
    EXPECT_FALSE(video->kit().isPlaying());
}

TEST_F(Media, JumpsGoTenSecondsAndStopShortOfTheEnd) {
    copyClip("Long.mp4");
    auto video = VideoPlayer::create("Long.mp4");
    ASSERT_TRUE(video);
    ASSERT_NEAR(video->kit().duration(), 20.0, 0.01);
    struct Case {
        double from;
        bool forward;
        double to;
    };
    // A jump is held between 0 and the duration less 0.1 s. From 15, 25 becomes 19.9; from 4, -6
    // becomes 0. From 19.95 a jump forward even goes back a little, to 19.9.
    for (Case c : {Case{15, true, 19.9}, Case{4, false, 0}, Case{12, false, 2}, Case{5, true, 15}, Case{19.95, true, 19.9}}) {
        SCOPED_TRACE(c.from);
        // Paused first, so that playing afterwards can only come from the jump and the position
        // does not drift before the key.
        video->kit().pause();
        video->kit().seek(c.from);
        video->keyDown(c.forward ? mediakey::kPageDown : mediakey::kPageUp);
        // The position is the time asked for, not that of a picture: at 5 frames a second pictures
        // are 0.2 s apart and none falls on 19.9.
        EXPECT_NEAR(video->kit().position(), c.to, 1e-6);
        EXPECT_TRUE(video->kit().isPlaying()) << "a jump plays";
    }
    const MediaRect r = video->videoRect();
    EXPECT_FLOAT_EQ(r.x2, 64.0f);
    EXPECT_FLOAT_EQ(r.y2, 48.0f);
}

TEST_F(Media, ControlsAnswerWhileInvisibleAndReplayFollowsTheEnd) {
    copyClip("Short.mp4");
    auto video = VideoPlayer::create("Short.mp4");
    ASSERT_TRUE(video);
    // Rewind ends and fast forward begins 84 pixels from the centre line at 640. Replay ends 20
    // pixels left of that line.
    EXPECT_FLOAT_EQ(video->playPauseArea().x1, 576.0f);
    EXPECT_FLOAT_EQ(video->rewindArea().x2, 556.0f);
    EXPECT_FLOAT_EQ(video->fastForwardArea().x1, 724.0f);
    EXPECT_FLOAT_EQ(video->replayArea().x2, 620.0f);
    draw(*video, 0.1f);
    EXPECT_FLOAT_EQ(video->iconOpacity(), 0.0f);
    press(*video, video->playPauseArea());
    EXPECT_TRUE(video->kit().isPaused()) << "the invisible pause icon pauses";
    press(*video, video->playPauseArea());
    EXPECT_TRUE(video->kit().isPlaying());
    video->mouseMove(static_cast<int>(midX(video->rewindArea())), static_cast<int>(midY(video->rewindArea())));
    draw(*video, 0.25f);
    EXPECT_FLOAT_EQ(video->iconOpacity(), 0.5f);

    // The second half of the condition keeps a merely paused video from ending the wait.
    ASSERT_TRUE(runUntil(*video, [&] { return video->kit().isStopped() && !video->kit().isPaused(); }))
        << "the video ends by itself";
    EXPECT_FALSE(video->isDone()) << "the viewer waits at the end";
    platform::Image frame = draw(*video);
    EXPECT_TRUE(near(at(frame, 20, 20), {0, 0, 255})) << "the last picture stays";
    press(*video, video->playPauseArea());
    press(*video, video->exitCornerArea());
    EXPECT_FALSE(video->isDone()) << "only replay and the large exit icon answer at the end";
    EXPECT_FALSE(video->kit().isPlaying());
    // Taken before the replay, so that the wait below ends only once a new picture has been shown;
    // otherwise the blue last picture could still be the one read back.
    const long shown = video->kit().framesShown();
    press(*video, video->replayArea());
    EXPECT_TRUE(video->kit().isPlaying());
    EXPECT_NEAR(video->kit().position(), 0.0, 1e-6);
    ASSERT_TRUE(runUntil(*video, [&] { return video->kit().framesShown() > shown; }));
    // Paused to hold the video in its red first part while the frame is read.
    video->kit().pause();
    frame = draw(*video);
    EXPECT_TRUE(near(at(frame, 20, 20), kRed)) << "from the beginning again";
    video->kit().play();
    ASSERT_TRUE(runUntil(*video, [&] { return !video->kit().isPlaying(); }));
    press(*video, video->exitArea());
    EXPECT_TRUE(video->isDone());
}

// Large.mp4 is scaled by 2/3 to fill the frame, which puts its red box at (1200, 640) and beyond:
// (1275, 715) is inside it and (1190, 630) just outside. Tall.mp4 is limited by its height,
// 720/1440 = 0.5, so it becomes 960 x 720 with 160 free on each side.
TEST_F(Media, ALargeVideoIsScaledDownWholeKeepingItsAspect) {
    copyClip("Large.mp4");
    copyClip("Tall.mp4");
    auto large = VideoPlayer::create("Large.mp4");
    ASSERT_TRUE(large);
    MediaRect r = large->videoRect();
    EXPECT_FLOAT_EQ(r.x1, 0.0f);
    EXPECT_FLOAT_EQ(r.y1, 0.0f);
    EXPECT_FLOAT_EQ(r.x2, 1280.0f);
    EXPECT_FLOAT_EQ(r.y2, 720.0f);
    large->kit().pause();
    const platform::Image frame = draw(*large);
    EXPECT_TRUE(near(at(frame, 1275, 715), kRed)) << "the clip's bottom-right corner is in the frame";
    EXPECT_TRUE(near(at(frame, 1190, 630), kWhite));
    EXPECT_TRUE(near(at(frame, 10, 10), kWhite));
    auto tall = VideoPlayer::create("Tall.mp4");
    ASSERT_TRUE(tall);
    r = tall->videoRect();
    EXPECT_FLOAT_EQ(r.x1, 160.0f);
    EXPECT_FLOAT_EQ(r.y1, 0.0f);
    EXPECT_FLOAT_EQ(r.x2, 1120.0f);
    EXPECT_FLOAT_EQ(r.y2, 720.0f);
}

// A missing file and an unreadable one end alike, with no viewer and the same message. The log is
// cleared for each name so that the first message cannot satisfy the second check.
TEST_F(Media, VideosThatCannotBePlayedGiveNoViewer) {
    testsupport::writeText("Media/Text.mp4", "not a video");
    for (const char* name : {"Missing.mp4", "Text.mp4"}) {
        SCOPED_TRACE(name);
        testsupport::resetLog();
        EXPECT_FALSE(VideoPlayer::create(name));
        EXPECT_TRUE(testsupport::logContains("Unable to load stage video"));
    }
}

}  // namespace
