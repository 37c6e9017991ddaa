// The video layer: the first picture after opening, playing to the end on the
// sound clock and on the steady clock, seeking, pictures scaled to fit a size
// limit, and files it must refuse.
#include <chrono>
#include <thread>

#include "common/File.h"
#include "platform/audio/Audio.h"
#include "platform/gl/Draw.h"
#include "platform/video/MoviePlayer.h"
#include "tests/gl/harness/GLHarness.h"
#include "tests/support/Clips.h"
#include "tests/support/TestSupport.h"

using platform::MoviePlayer;

namespace {

using Steady = std::chrono::steady_clock;

// The static is built on the first call and then shared, so ffmpeg runs once per process. Tests
// also write text.mp4, cut.mp4, empty.mp4 and short.mp4 beside these clips, so a new clip needs a
// name of its own.
const testsupport::ClipSet& clips() {
    static const testsupport::ClipSet instance([](const testsupport::ClipSet& c) {
        // The chain stops at the first clip that cannot be made. The space and accented letters in
        // this name make the tests open a path that is not plain ASCII.
        return testsupport::makeTwoColourClip(c.file("Clíp ü.mp4"), 320, 240, 2.0, true) &&
               testsupport::makeTwoColourClip(c.file("silent.mp4"), 160, 120, 1.0, false) &&
               testsupport::makeClip(c.file("large.mp4"),
                                     {"-f", "lavfi", "-i", "color=c=white:s=1920x1440:r=25:d=0.4", "-vf",
                                      "drawbox=x=1720:y=1240:w=200:h=200:color=red:t=fill", "-c:v", "mpeg4",
                                      "-q:v", "3", "-pix_fmt", "yuv420p"}) &&
               testsupport::makeClip(c.file("sound-only.mp4"),
                                     {"-f", "lavfi", "-i", "sine=duration=1", "-c:a", "aac"}) &&
               testsupport::makeClip(c.file("moov-at-end.mp4"),
                                     {"-f", "lavfi", "-i", "color=c=red:s=160x120:r=25:d=1", "-c:v", "mpeg4"});
    });
    return instance;
}

class Movie : public gltest::GLFixture {
protected:
    void SetUp() override {
        GLFixture::SetUp();
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // with a null movie.
        ASSERT_TRUE(clips().ok()) << "the ffmpeg program could not make the test clips";
        movie = MoviePlayer::create();
        testsupport::resetLog();
    }

    // Runs update() until the condition holds; false after `seconds`.
    template <typename F>
    bool updateUntil(F condition, double seconds = 10.0) {
        // The condition is tested before the clock and before update(), so one that already holds
        // succeeds without an update, and one met by the last update still counts after the
        // deadline.
        const auto deadline = Steady::now() + std::chrono::duration<double>(seconds);
        while (!condition()) {
            if (Steady::now() > deadline) return false;
            movie->update();
            // At 25 pictures a second a picture lasts 40 ms, so this pace gives up to about ten
            // updates per picture.
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
        return true;
    }

    // isStopped() is also true while paused, so the pause has to be ruled out to recognise a real
    // end.
    bool ended() const { return movie->isStopped() && !movie->isPaused(); }

    // The current picture drawn over a black w x h target, read back.
    platform::Image picture(int w, int h) {
        // On black, a part the movie leaves undrawn reads as (0, 0, 0) and fails the colour
        // checks.
        beginTarget(w, h, glm::vec4(0, 0, 0, 1));
        movie->draw(platform::Rectf(0, 0, static_cast<float>(w), static_cast<float>(h)));
        return readTarget();
    }

    // Lossy coding and the YUV conversion shift colours a little: (230, 20, 10) still passes as
    // red, while blue misses by 255 in two channels.
    static bool near(const gltest::Rgba& c, int r, int g, int b) {
        return std::abs(c.r - r) < 40 && std::abs(c.g - g) < 40 && std::abs(c.b - b) < 40;
    }

    std::unique_ptr<MoviePlayer> movie;
};

TEST_F(Movie, OpensPausedAtItsStartAndShowsTheFirstPicture) {
    ASSERT_TRUE(movie->open(clips().file("Clíp ü.mp4"))) << testsupport::logPage();
    EXPECT_TRUE(movie->isPaused());
    EXPECT_TRUE(movie->isStopped()) << "paused counts as stopped";
    EXPECT_FALSE(movie->isPlaying());
    EXPECT_EQ(movie->width(), 320);
    EXPECT_EQ(movie->height(), 240);
    EXPECT_NEAR(movie->duration(), 2.0, 0.1);
    EXPECT_EQ(movie->texture(), nullptr) << "nothing is shown before the first update";
    movie->update();
    ASSERT_EQ(movie->framesShown(), 1);
    const platform::Image image = picture(320, 240);
    // The centre and two points 5 pixels in from opposite corners: a picture drawn too small or
    // shifted would miss one of them.
    for (auto [x, y] : {std::pair{5, 5}, {160, 120}, {314, 234}})
        EXPECT_TRUE(near(gltest::pixelAt(image, x, y), 255, 0, 0)) << gltest::pixelAt(image, x, y) << " at " << x;
    // Longer than two pictures at 25 a second, so a clock that ran despite the pause would show up
    // as a new picture or position.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    movie->update();
    EXPECT_EQ(movie->framesShown(), 1) << "a paused clip stays on its first picture";
    EXPECT_DOUBLE_EQ(movie->position(), 0.0);
}

TEST_F(Movie, PlaysInRealTimeToTheEndAndStopsThere) {
    struct Case {
        const char* file;
        double seconds;
        bool sound;
    };
    // Both clips go through the same player, so the second open also checks that a player which
    // has reached its end can be used again.
    for (Case c : {Case{"Clíp ü.mp4", 2.0, true}, Case{"silent.mp4", 1.0, false}}) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(movie->open(clips().file(c.file)));
        EXPECT_EQ(movie->hasSound(), c.sound);
        movie->play();
        EXPECT_TRUE(movie->isPlaying());
        EXPECT_FALSE(movie->isStopped());
        const auto start = Steady::now();
        ASSERT_TRUE(updateUntil([&] { return ended(); })) << "position " << movie->position();
        const double took = std::chrono::duration<double>(Steady::now() - start).count();
        EXPECT_GT(took, c.seconds * 0.8) << "the clock runs at the clip's pace";
        EXPECT_LT(took, c.seconds + 3.0);
        EXPECT_FALSE(movie->isPlaying());
        EXPECT_FALSE(movie->failed());
        EXPECT_NEAR(movie->position(), c.seconds, 0.15);
        // Half the pictures may be dropped on a slow machine: 2.0 s asks for 25 of 50, and 1.0 s
        // for 12, as 12.5 is truncated.
        EXPECT_GE(movie->framesShown(), static_cast<long>(c.seconds * 25 * 0.5)) << "pictures follow the clock";
        const platform::Image image = picture(movie->frameWidth(), movie->frameHeight());
        EXPECT_TRUE(near(gltest::pixelAt(image, 20, 20), 0, 0, 255)) << "the last picture stays";
    }
}

TEST_F(Movie, SeekShowsThePictureThereAndKeepsTheState) {
    ASSERT_TRUE(movie->open(clips().file("Clíp ü.mp4")));
    // Shows the opening picture first, so that it cannot be counted as the result of the first
    // seek.
    movie->update();
    struct Case {
        double to;
        int r, g, b;
    };
    // Forward, back, the last picture (49 x 0.04 s = 1.96) and far past the end, where the
    // position is held to the duration and the last colour stays.
    for (Case c : {Case{1.5, 0, 0, 255}, Case{0.3, 255, 0, 0}, Case{1.96, 0, 0, 255}, Case{50.0, 0, 0, 255}}) {
        SCOPED_TRACE(c.to);
        // Taken before the seek: waiting for a higher count keeps the colour check from reading
        // the picture of the previous position.
        const long before = movie->framesShown();
        movie->seek(c.to);
        ASSERT_TRUE(updateUntil([&] { return movie->framesShown() > before; }));
        EXPECT_TRUE(movie->isPaused());
        EXPECT_NEAR(movie->position(), std::min(c.to, movie->duration()), 1e-6);
        EXPECT_TRUE(near(gltest::pixelAt(picture(320, 240), 100, 100), c.r, c.g, c.b));
    }
    // After the end, a seek to the start and play run the clip again.
    movie->seek(1.8);
    movie->play();
    ASSERT_TRUE(updateUntil([&] { return ended(); }));
    movie->seek(0.0);
    movie->play();
    EXPECT_TRUE(movie->isPlaying());
    // The seek to 0.3 above showed red, so just past 0.2 the replayed clip must still be red.
    ASSERT_TRUE(updateUntil([&] { return movie->position() > 0.2; }));
    EXPECT_TRUE(movie->isPlaying());
    EXPECT_TRUE(near(gltest::pixelAt(picture(320, 240), 100, 100), 255, 0, 0));
}

TEST_F(Movie, PauseHoldsThePosition) {
    ASSERT_TRUE(movie->open(clips().file("Clíp ü.mp4")));
    movie->play();
    ASSERT_TRUE(updateUntil([&] { return movie->position() > 0.3; }));
    movie->pause();
    EXPECT_TRUE(movie->isPaused());
    const double held = movie->position();
    // No update runs during this sleep, so the single one after it would reveal a clock that
    // catches up on the paused time.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    movie->update();
    EXPECT_DOUBLE_EQ(movie->position(), held);
    movie->play();
    ASSERT_TRUE(updateUntil([&] { return movie->position() > held + 0.2; }));
    // The position is only a little past 0.5 of 2 seconds here, so the ended state comes from
    // stop() and not from the clip running out.
    movie->stop();
    EXPECT_TRUE(ended());
}

TEST_F(Movie, ALargeClipIsScaledDownWholeToTheLimit) {
    MoviePlayer::Options options;
    options.maxWidth = 1280;
    options.maxHeight = 720;
    ASSERT_TRUE(movie->open(clips().file("large.mp4"), options));
    EXPECT_EQ(movie->width(), 1920);
    EXPECT_EQ(movie->height(), 1440);
    // The limit allows factors of 1280/1920 = 0.67 and 720/1440 = 0.5; the smaller one applies to
    // both sides, giving 960 x 720. width() and height() keep the clip's own size.
    EXPECT_EQ(movie->frameWidth(), 960);
    EXPECT_EQ(movie->frameHeight(), 720);
    movie->update();
    const platform::Image image = picture(960, 720);
    // The red square of the clip's bottom-right corner is there, scaled by 1/2.
    EXPECT_TRUE(near(gltest::pixelAt(image, 950, 710), 255, 0, 0)) << gltest::pixelAt(image, 950, 710);
    // The square starts at (1720, 1240), halved to (860, 620). This point lies 10 pixels inside
    // that corner and the next one 10 pixels outside, which pins down scale and place.
    EXPECT_TRUE(near(gltest::pixelAt(image, 870, 630), 255, 0, 0));
    EXPECT_TRUE(near(gltest::pixelAt(image, 850, 610), 255, 255, 255));
    EXPECT_TRUE(near(gltest::pixelAt(image, 10, 10), 255, 255, 255));
}

TEST_F(Movie, FilesItCannotPlayAreRefused) {
    testsupport::writeText(clips().file("text.mp4"), "this is not a video at all");
    // ffmpeg puts an MP4's index after the pictures by default, so the copy of the first 2000
    // bytes lacks it.
    ASSERT_TRUE(testsupport::truncateCopy(clips().file("moov-at-end.mp4"), clips().file("cut.mp4"), 2000));
    ASSERT_TRUE(testsupport::truncateCopy(clips().file("Clíp ü.mp4"), clips().file("empty.mp4"), 0));
    for (const char* name : {"missing.mp4", "text.mp4", "sound-only.mp4", "cut.mp4", "empty.mp4"}) {
        SCOPED_TRACE(name);
        // Cleared for each name, so the message found below must come from this refusal and not an
        // earlier one.
        testsupport::resetLog();
        EXPECT_FALSE(movie->open(clips().file(name)));
        EXPECT_FALSE(movie->isOpen());
        EXPECT_TRUE(testsupport::logContains("Video ")) << testsupport::logPage();
        // With nothing open, play() and update() must leave the player idle.
        movie->play();
        movie->update();
        EXPECT_FALSE(movie->isPlaying());
    }
}

TEST_F(Movie, AClipCutShortPlaysWhatItHasAndEnds) {
    // The index is at the front, so the file opens; its pictures stop early.
    const std::string full = clips().file("Clíp ü.mp4");
    std::string bytes;
    ASSERT_TRUE(readFileWhole(full, bytes));
    // Multiplying first matters in whole numbers: 50000 bytes give 30000, whereas 6 / 10 on its
    // own would be 0.
    ASSERT_TRUE(testsupport::truncateCopy(full, clips().file("short.mp4"), bytes.size() * 6 / 10));
    if (!movie->open(clips().file("short.mp4"))) GTEST_SKIP() << "refused at open, as a broken file may be";
    movie->play();
    // Waits only for playing to cease; the next check then tells an end from a pause.
    ASSERT_TRUE(updateUntil([&] { return !movie->isPlaying(); }));
    EXPECT_TRUE(ended());
    EXPECT_LT(movie->position(), 2.0);
}

}  // namespace
