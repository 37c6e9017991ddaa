// Courses that show a medium with the real viewers: shots work the icons, the
// video plays to its end and waits, and in network mode the station's media
// commands drive the video with its playing state reported.
#include <chrono>
#include <functional>
#include <thread>

#include "common/File.h"
#include "engine/course/StationReports.h"
#include "platform/gl/Image.h"
#include "platform/video/MoviePlayer.h"
#include "presentation/media/ImageSequenceViewer.h"
#include "presentation/media/ImageViewer.h"
#include "presentation/media/VideoPlayer.h"
#include "presentation/display/AARControls.h"
#include "presentation/display/Display.h"
#include "presentation/menu/MenuManager.h"
#include "tests/player/CourseRunFixture.h"
#include "tests/support/Clips.h"

using namespace player;
using namespace courserun;

namespace {

class CourseMedia : public CourseRun {
protected:
    void SetUp() override {
        CourseRun::SetUp();
        installMediaViewers();
        ASSERT_TRUE(createDirectory("Media"));
    }
    void TearDown() override {
        setCourseMediaFactory(nullptr);
        CourseRun::TearDown();
    }
    bool loadMedia(const std::string& name) {
        CourseSpec c;
        c.header = "\t<Media>" + name + "</Media>\n";
        return load(c);
    }
    template <typename V>
    std::shared_ptr<V> viewer() const {
        return course() ? std::dynamic_pointer_cast<V>(course()->mediaViewer()) : nullptr;
    }
    void shootAt(const MediaRect& r) { shootAndFrame((r.x1 + r.x2) * 0.5f, (r.y1 + r.y2) * 0.5f); }
    // A 64 x 36 grey picture.
    static bool writePicture(const std::string& path) {
        platform::Image picture;
        picture.width = 64;
        picture.height = 36;
        picture.pixels.assign(64 * 36 * 4, 200);
        return picture.savePng(path);
    }
    static bool clip(const std::string& name, double seconds) {
        return testsupport::makeTwoColourClip("Media/" + name, 160, 120, seconds, true);
    }
};

TEST_F(CourseMedia, PicturesAndSlidesAreClosedByShotsAndTheStagesFollow) {
    ASSERT_TRUE(writePicture("Media/One.png"));
    ASSERT_TRUE(createDirectory("Media/Slides"));
    ASSERT_TRUE(writePicture("Media/Slides/1.png"));
    ASSERT_TRUE(writePicture("Media/Slides/2.png"));

    ASSERT_TRUE(loadMedia("One.png"));
    auto image = viewer<ImageViewer>();
    ASSERT_TRUE(image);
    frames(2);
    shootAndFrame(100, 100);
    EXPECT_TRUE(course()->isMediaShowing()) << "only the exit icon closes a picture";
    shootAt(image->exitArea());
    EXPECT_FALSE(course()->isMediaShowing());
    EXPECT_EQ(getMenuManager()->pendingRequest(), 0);

    ASSERT_TRUE(loadMedia("Slides"));
    auto slides = viewer<ImageSequenceViewer>();
    ASSERT_TRUE(slides);
    shootAt(slides->nextArea());
    EXPECT_EQ(slides->currentPicture(), 1);
    key(0x21);  // Page Up
    frame();
    EXPECT_EQ(slides->currentPicture(), 0);
    key(0x22);
    frame();
    shootAt(slides->nextArea());  // the exit icon in the last next icon's place
    EXPECT_FALSE(course()->isMediaShowing());
}

// A media course prints no range card, yet the print action says what it
// says after every print, and the log tells why nothing came out.
TEST_F(CourseMedia, PrintOnAMediaCourseShowsItsMessageAndLogsWhyNothingPrinted) {
    ASSERT_TRUE(writePicture("Media/One.png"));
    CourseSpec c;
    c.header = "\t<Media>One.png</Media>\n\t<RangeCard>ArmyRangeCard.rcf</RangeCard>\n";
    ASSERT_TRUE(load(c)) << testsupport::logPage();
    auto controls = Display::current()->aarControls();
    ASSERT_TRUE(controls);
    std::vector<std::string> texts;
    controls->printStatus = [&texts](const std::string& text, const std::string&, bool failed) {
        texts.push_back(text + (failed ? " (failed)" : ""));
    };
    testsupport::resetLog();
    controls->draw(true);  // as the review draws the bar
    // The bar draws no print button on a media course, so no press reaches it:
    // the action itself is what a card-less course must still answer.
    controls->doAction(AARControls::Print);
    controls->printStatus = nullptr;
    EXPECT_EQ(texts, std::vector<std::string>{"Results are being printed."});
    EXPECT_TRUE(testsupport::logContains("course Test Course shows media; nothing printed")) << testsupport::logPage();
}

TEST_F(CourseMedia, AVideoPlaysToItsEndAndWaitsForTheExitIcon) {
    ASSERT_TRUE(clip("Clip.mp4", 0.6));
    ASSERT_TRUE(loadMedia("Clip.mp4"));
    auto video = viewer<VideoPlayer>();
    ASSERT_TRUE(video);
    EXPECT_TRUE(course()->isMediaShowing());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (video->kit().isPlaying() && std::chrono::steady_clock::now() < deadline) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(video->kit().isPlaying()) << "the video ends by itself";
    EXPECT_GT(video->kit().framesShown(), 5);
    frames(3);
    EXPECT_TRUE(course()->isMediaShowing());
    shootAt(video->exitArea());
    EXPECT_FALSE(course()->isMediaShowing());
    EXPECT_EQ(getMenuManager()->pendingRequest(), 0);

    testsupport::resetLog();
    testsupport::writeText("Media/Broken.mp4", "not a video");
    EXPECT_FALSE(loadMedia("Broken.mp4")) << "a video that cannot be opened fails the course as a missing one";
    EXPECT_TRUE(testsupport::logContains("Unable to load stage video"));
}

// A medium that exists beside "Media/" (reached by climbing out of it) is
// taken as a missing one: the course runs its stages; a viewer asked for it
// directly fails with its message.
TEST_F(CourseMedia, MediaOutsideTheMediaFolderIsNeverShown) {
    platform::Image picture;
    picture.width = 64;
    picture.height = 36;
    picture.pixels.assign(64 * 36 * 4, 200);
    const std::string outside = dir.path() + "/outside/";
    ASSERT_TRUE(createDirectory(outside));
    ASSERT_TRUE(createDirectory(outside + "Slides"));
    ASSERT_TRUE(picture.savePng(outside + "Escape.png"));
    ASSERT_TRUE(picture.savePng(outside + "Slides/1.png"));
    ASSERT_TRUE(clip("../../../../outside/Clip.mp4", 0.3));
    ASSERT_TRUE(createDirectory("Media/Inner"));
    ASSERT_TRUE(picture.savePng("Media/Inside.png"));

    struct Case {
        const char* name;
        bool shown;
    };
    for (const Case& k : {Case{"../../../../outside/Escape.png", false}, Case{"..\\..\\..\\..\\outside\\Escape.png", false},
                          Case{"Inner/../../../../../outside/Slides", false}, Case{"../../../../outside/Clip.mp4", false},
                          Case{"Inner/../Inside.png", true}}) {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(loadMedia(k.name)) << testsupport::logPage();
        EXPECT_EQ(course()->isMediaShowing(), k.shown);
        EXPECT_EQ(course()->mediaViewer() != nullptr, k.shown);
    }

    struct Direct {
        const char* what;
        std::function<bool()> made;
        const char* logged;
    };
    const std::string up = "../../../../outside/";
    for (const Direct& k : {Direct{"picture", [&] { return ImageViewer::create(up + "Escape.png") != nullptr; },
                                   "Unable to load media image"},
                            Direct{"slides", [&] { return ImageSequenceViewer::create(up + "Slides") != nullptr; }, nullptr},
                            Direct{"video", [&] { return VideoPlayer::create(up + "Clip.mp4") != nullptr; },
                                   "Unable to load stage video"}}) {
        SCOPED_TRACE(k.what);
        testsupport::resetLog();
        EXPECT_FALSE(k.made());
        if (k.logged) {
            EXPECT_TRUE(testsupport::logContains(k.logged)) << testsupport::logPage();
        }
    }
}

// The engine in network mode with the station's reports recorded.
class CourseMediaNetworked : public CourseMedia {
protected:
    void beforeEngine() override {
        setSharedValue(&SharedValues::programFlags, kFlagTestMode | kFlagNetworkMode);
        setStationReportObserver([this](const std::string& code, const std::string& payload) {
            if (code == "ENPL" || code == "VIEW" || code == "CCOM") reports.push_back(code + " " + payload);
        });
    }
    void TearDown() override {
        setStationReportObserver(nullptr);
        CourseMedia::TearDown();
    }
    std::vector<std::string> reports;
};

TEST_F(CourseMediaNetworked, TheVideoWaitsForTheStationAndReportsItsState) {
    ASSERT_TRUE(clip("Clip.mp4", 2.0));
    ASSERT_TRUE(loadMedia("Clip.mp4"));
    auto video = viewer<VideoPlayer>();
    ASSERT_TRUE(video);
    EXPECT_EQ(reports, (std::vector<std::string>{"ENPL false", "VIEW Video"}));
    EXPECT_FALSE(course()->isMediaShowing());
    frames(5);
    EXPECT_FALSE(video->kit().isPlaying()) << "the video waits for the station's play command";
    EXPECT_EQ(video->kit().framesShown(), 0);

    reports.clear();
    struct Step {
        const char* command;
        std::vector<std::string> reported;
        int playing;  // -1: either (a jump forward lands 0.1 s before the end)
    };
    for (const Step& s : {Step{"pause", {}, 0}, Step{"play", {"ENPL true"}, 1}, Step{"play", {}, 1},
                          Step{"next", {}, -1}, Step{"previous", {}, 1}, Step{"pause", {"ENPL false"}, 0},
                          Step{"play", {"ENPL true"}, 1}}) {
        SCOPED_TRACE(s.command);
        const std::string command = s.command;
        if (command == "play") course()->playMedia();
        else if (command == "pause") course()->pauseMedia();
        else if (command == "next") course()->nextMedia();
        else course()->previousMedia();
        frame();
        EXPECT_TRUE(course()->isMediaShowing());
        EXPECT_EQ(reports, s.reported);
        if (s.playing >= 0) {
            EXPECT_EQ(video->kit().isPlaying(), s.playing == 1);
        }
        reports.clear();
    }
    // A press on the invisible pause icon pauses and reports it.
    shootAt(video->playPauseArea());
    EXPECT_TRUE(video->kit().isPaused());
    EXPECT_EQ(reports, (std::vector<std::string>{"ENPL false"}));
    reports.clear();
    key(0x74);  // F5: keys do not reach the viewer in network mode
    frame();
    EXPECT_TRUE(video->kit().isPaused());
    course()->exitMedia();
    EXPECT_FALSE(course()->isMediaShowing());
    frame();
    EXPECT_TRUE(reports.empty()) << "the station's exit sends no CCOM";
}

}  // namespace
