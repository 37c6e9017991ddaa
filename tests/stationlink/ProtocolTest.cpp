// The station's commands against a recording host, the settings file, the
// payload fields, the discovery datagram and the peer list.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "stationlink/Client.h"
#include "stationlink/CourseCatalog.h"
#include "stationlink/DiscoveryClient.h"
#include "stationlink/DiscoveryPacket.h"
#include "stationlink/DiscoveryPeer.h"
#include "stationlink/NetworkSettings.h"
#include "common/StationCodes.h"
#include "tests/stationlink/RecordingHost.h"
#include "tests/support/TestSupport.h"

using namespace player;
using stationtest::FixedCatalog;
using stationtest::RecordingHost;
namespace cmd = player::commands;
namespace reply = player::replies;

namespace {

// S1 separates fields and S2 separates records, as in the expected course lists. They are strings
// rather than escapes inside longer literals because a hex escape takes in following hex digits:
// "\x01B" would be one character, while S1 + "B" is two.
const std::string S1 = "\x01";
const std::string S2 = "\x02";

// A working folder three levels below a settings folder of its own.
class LinkFolder {
public:
    // Both folders have to exist before the working directory moves into the first, since the
    // paths the tests use afterwards are relative to it. Because cwd is declared after dir, it is
    // destroyed first; swapping the two members would destroy the temporary folder while the
    // working directory was still held inside it.
    LinkFolder() {
        std::filesystem::create_directories(dir.file("Programs/Simulator/Bin"));
        std::filesystem::create_directories(dir.file("Settings"));
        cwd = std::make_unique<testsupport::ScopedCwd>(dir.file("Programs/Simulator/Bin"));
    }
    // Writes to the same path constant the settings are read from, so it must run after the
    // constructor has changed directory and before anything reads the settings.
    void writeNetworkIni(const std::string& text) { testsupport::writeText(NetworkSettings::kPath, text); }

    testsupport::TempDir dir;
    std::unique_ptr<testsupport::ScopedCwd> cwd;
};

// The defaults describe an idle host: no course, no zeroing, and a target count of -1, with which
// a review target of 1 is refused. Only restart starts true, so that a plain replay row does not
// also run into the quit that follows a failed restart.
struct HostState {
    // All of these except media are copied onto the recording host. The client takes media from
    // its settings file, so run() writes that file when the flag is set.
    bool course = false, stages = false, zeroing = false, zoom = false, media = false, restart = true;
    int targets = -1;
};

// One row of the table: the frame, the host it meets, then the exact replies and host calls
// expected. An empty list is a check too: nothing may be sent or called. The frames in before are
// handled first and their output is thrown away, so they only set up state inside the client. Rows
// without them can leave the member out.
struct CommandCase {
    std::string frame;
    HostState state;
    std::vector<std::string> sent;
    std::vector<std::string> calls;
    std::vector<std::string> before = {};
};

// Sets course and stages together. media(true) sets course alone, so the media rows also show that
// those commands work without stages.
HostState course() {
    HostState s;
    s.course = s.stages = true;
    return s;
}
HostState zeroing() {
    HostState s;
    s.zeroing = true;
    return s;
}
HostState media(bool withCourse) {
    HostState s;
    s.media = true;
    s.course = withCourse;
    return s;
}
// A review with this many targets accepts -1 up to targets - 1. With reviewOf(3) the table sees
// -1, 1 and 2 passed on, while 3 and -2 are dropped without a reply.
HostState reviewOf(int targets) {
    HostState s = course();
    s.targets = targets;
    return s;
}

class CommandTable : public ::testing::Test {
protected:
    // Builds a new folder, host and client for each row, so a category or course chosen in one row
    // cannot influence the next. Rows can therefore be added or moved freely; state that a row
    // depends on belongs in its before list.
    void run(const CommandCase& c) {
        // The rows share the same assertions, so the frame in the trace is what tells which row
        // failed.
        SCOPED_TRACE("frame \"" + c.frame + "\"");
        LinkFolder folder;
        // Has to come before readSettings() below, which is where the client picks up the media
        // flag. Without the file the flag stays false.
        if (c.state.media) folder.writeNetworkIni("[Client]\nMediaScreen = TRUE\n");
        auto host = std::make_shared<RecordingHost>();
        host->course = c.state.course;
        host->stages = c.state.stages;
        host->zeroing = c.state.zeroing;
        host->zoomTakes = c.state.zoom;
        host->restartWorks = c.state.restart;
        host->reviewTargets = c.state.targets;
        auto client = Client::create(host, std::make_shared<FixedCatalog>());
        // A failed ASSERT returns from run() only; the loop in the test still goes on to the
        // remaining rows.
        ASSERT_TRUE(client);
        client->readSettings();
        std::vector<std::string> sent;
        // The observer is handed the text of each send even though no station is connected, which
        // is how replies can be compared here without a socket.
        client->setSendObserver([&](const std::string& text) { sent.push_back(text); });
        for (const auto& frame : c.before) client->queueMessage(frame);
        client->processMessages();
        // Sent texts and host calls of the preparatory frames are dropped together, so the
        // comparison below covers the tested frame alone.
        sent.clear();
        host->clear();
        client->queueMessage(c.frame);
        client->processMessages();
        // Compares whole vectors, so order, repeats and extra entries count. A command that makes
        // the right calls in another order fails.
        EXPECT_EQ(sent, c.sent);
        EXPECT_EQ(host->calls(), c.calls);
    }
};

}  // namespace

// Each row reads frame, host state, replies, host calls and, where needed, earlier frames. Setting
// a category is acknowledged whatever its name; an unknown one such as "Nowhere" shows up only
// when the courses are asked for, as kNoCourse. Setting a course also selects its category: after
// choosing Samples and Steel, kGetCourses lists Samples although no kSetCategory was sent.
TEST_F(CommandTable, EveryCommandHasItsGuardEffectAndReply) {
    // Expected calls when zeroing opens with one lane: for no payload, for "-2", which is raised
    // to 1, and for "3" while zeroing is already on. "9" is lowered to 5. Text that gives no
    // usable number, such as "x" or the overflowing "99999999999", leaves out setShooterCount and
    // still opens zeroing.
    const std::vector<std::string> openZeroing1 = {"setShooterCount 1", "closeCourseWindow 0", "setZeroingMode 1"};
    // In the station id rows the lane count is held to 1 to 5 and fixes how many names are passed
    // on. Count 9 with A and B gives 5 lanes and "A,B,3,4,5", missing names becoming lane numbers;
    // count 2 with A, B and C drops C. A count of "x" acts as 1. The flag is on for true in either
    // case and off for "yes". A line break inside a name holds back setLaneNames, while count and
    // flag still apply and the reply is still sent.
    const std::vector<CommandCase> cases = {
        // Codes: exact, case-sensitive, four characters; the rest is payload.
        {cmd::kGetName, {}, {std::string(reply::kName) + "Screen1" + S1 + S1 + "1003"}, {"closeCourseWindow 0"}},
        {std::string(cmd::kGetName) + "more",
         {},
         {std::string(reply::kName) + "Screen1" + S1 + S1 + "1003"},
         {"closeCourseWindow 0"}},
        {"GTN", {}, {}, {}},
        {"gtnm", {}, {}, {}},
        {"", {}, {}, {}},
        {"XXXXpayload", {}, {}, {}},
        {cmd::kBadVersion, {}, {}, {"showErrorBox Version Error", "requestQuit"}},
        // Station ids: three fields at least, lanes clamped, names padded or cut to the lanes.
        {std::string(cmd::kSetStationIds) + "3" + S1 + "true", {}, {reply::kStationIdsSet}, {}},
        {std::string(cmd::kSetStationIds) + "0" + S1 + "false" + S1 + "A",
         {},
         {reply::kStationIdsSet},
         {"setShooterCount 1", "setAarAfterStage 0", "setLaneNames A"}},
        {std::string(cmd::kSetStationIds) + "9" + S1 + "TRUE" + S1 + "A" + S1 + "B",
         {},
         {reply::kStationIdsSet},
         {"setShooterCount 5", "setAarAfterStage 1", "setLaneNames A,B,3,4,5"}},
        {std::string(cmd::kSetStationIds) + "2" + S1 + "yes" + S1 + "A" + S1 + "B" + S1 + "C",
         {},
         {reply::kStationIdsSet},
         {"setShooterCount 2", "setAarAfterStage 0", "setLaneNames A,B"}},
        {std::string(cmd::kSetStationIds) + "x" + S1 + "true" + S1 + "A",
         {},
         {reply::kStationIdsSet},
         {"setShooterCount 1", "setAarAfterStage 1", "setLaneNames A"}},
        {std::string(cmd::kSetStationIds) + "2" + S1 + "true" + S1 + "A\n" + S1 + "B",
         {},
         {reply::kStationIdsSet},
         {"setShooterCount 2", "setAarAfterStage 1"}},
        {cmd::kGetMediaScreen, {}, {std::string(reply::kMediaScreen) + "false"}, {"closeCourseWindow 0"}},
        {cmd::kGetMediaScreen, media(false), {std::string(reply::kMediaScreen) + "true"}, {"closeCourseWindow 0"}},
        // Categories and courses; names with separators are not offered.
        {cmd::kGetCategories,
         {},
         {std::string(reply::kCategories) + "Samples" + S1 + "Lane Drills"},
         {"closeCourseWindow 0"}},
        {cmd::kSetCategory, {}, {}, {}},
        {std::string(cmd::kSetCategory) + "Anything", {}, {reply::kCategorySet}, {}},
        {cmd::kGetCourses, {}, {reply::kNoCourse}, {}},
        {cmd::kGetCourses, {}, {reply::kNoCourse}, {}, {std::string(cmd::kSetCategory) + "Nowhere"}},
        {cmd::kGetCourses,
         {},
         {std::string(reply::kCourses) + "Samples" + S1 + "Basic Drill" + S1 + "Two stages" + S1 + "0" + S2 +
          "Samples" + S1 + "Steel" + S1 + S1 + "1"},
         {},
         {std::string(cmd::kSetCategory) + "Samples"}},
        {cmd::kGetCourses,
         {},
         {std::string(reply::kCourses) + "Lane Drills" + S1 + "Lane Drill" + S1 + "Lanes" + S1 + "1"},
         {},
         {std::string(cmd::kSetCategory) + "Lane Drills"}},
        {cmd::kSetCourse, {}, {}, {}},
        {std::string(cmd::kSetCourse) + "Samples" + S1 + "Basic Drill", {}, {reply::kNoCourse}, {}},
        {std::string(cmd::kSetCourse) + "Samples" + S1 + "Nothing" + S1 + "Rifle", {}, {reply::kNoCourse}, {}},
        {std::string(cmd::kSetCourse) + "Samples" + S1 + "basic drill" + S1 + "Rifle", {}, {reply::kNoCourse}, {}},
        {std::string(cmd::kSetCourse) + "../Samples" + S1 + "Basic Drill" + S1 + "Rifle", {}, {reply::kNoCourse}, {}},
        {std::string(cmd::kSetCourse) + "Samples" + S1 + "Basic Drill" + S1 + "Rifle",
         {},
         {reply::kCourseSet},
         {"reloadAmmunition 0 Rifle", "reloadAmmunition 1 Rifle", "reloadAmmunition 2 Rifle",
          "reloadAmmunition 3 Rifle", "reloadAmmunition 4 Rifle",
          "requestCourse Samples|Basic Drill|Courses/Samples/Basic Drill.crs|0", "closeCourseWindow 0"}},
        {std::string(cmd::kSetCourse) + "Samples" + S1 + "Steel" + S1 + "../../x",
         {},
         {reply::kCourseSet},
         {"requestCourse Samples|Steel|Courses/Samples/Steel.crs|0", "closeCourseWindow 0"}},
        {std::string(cmd::kSetCourse) + "Samples" + S1 + "Steel" + S1 + "a\\b",
         {},
         {reply::kCourseSet},
         {"requestCourse Samples|Steel|Courses/Samples/Steel.crs|0", "closeCourseWindow 0"}},
        {cmd::kGetCourses,
         {},
         {std::string(reply::kCourses) + "Samples" + S1 + "Basic Drill" + S1 + "Two stages" + S1 + "0" + S2 +
          "Samples" + S1 + "Steel" + S1 + S1 + "1"},
         {},
         {std::string(cmd::kSetCourse) + "Samples" + S1 + "Steel" + S1 + "Rifle"}},
        // Course and stage control.
        {cmd::kPlay, {}, {}, {}},
        {cmd::kPlay, course(), {}, {"startCourse"}},
        {cmd::kStop, {}, {}, {"hideDialogs", "requestQuit"}},
        {cmd::kStop, course(), {}, {"hideDialogs", "stopStage"}},
        {cmd::kContinue, {}, {}, {}},
        {cmd::kContinue, course(), {}, {"remoteKey 32"}},
        {cmd::kEndCourse, {}, {}, {"closeCourseWindow 0"}},
        {cmd::kEndCourse, course(), {}, {"closeCourseWindow 0", "remoteKey 27"}},
        {cmd::kExitCourse,
         {},
         {reply::kCourseExited},
         {"closeCourseWindow 0", "requestDefaultCourse 1", "requestMenu -1"}},
        {cmd::kExitProgram, {}, {}, {"closeCourseWindow 1"}},
        {cmd::kReplay, {}, {}, {"restartCourse"}},
        {cmd::kReplay,
         [] {
             HostState s;
             // Makes restartCourse fail on the host. The client then asks to quit, a call the
             // plain replay row above must not show.
             s.restart = false;
             return s;
         }(),
         {},
         {"restartCourse", "requestQuit"}},
        // Zeroing.
        {cmd::kOpenZeroing, {}, {}, openZeroing1},
        {std::string(cmd::kOpenZeroing) + "9",
         {},
         {},
         {"setShooterCount 5", "closeCourseWindow 0", "setZeroingMode 1"}},
        {std::string(cmd::kOpenZeroing) + " 3 lanes",
         {},
         {},
         {"setShooterCount 3", "closeCourseWindow 0", "setZeroingMode 1"}},
        {std::string(cmd::kOpenZeroing) + "-2", {}, {}, openZeroing1},
        {std::string(cmd::kOpenZeroing) + "x", {}, {}, {"closeCourseWindow 0", "setZeroingMode 1"}},
        {std::string(cmd::kOpenZeroing) + "99999999999", {}, {}, {"closeCourseWindow 0", "setZeroingMode 1"}},
        {std::string(cmd::kOpenZeroing) + "3", zeroing(), {}, openZeroing1},
        {std::string(cmd::kResetZeroingLane) + "2", {}, {}, {}},
        {cmd::kResetZeroingLane, zeroing(), {}, {}},
        {std::string(cmd::kResetZeroingLane) + "2", zeroing(), {}, {"resetZeroingLane 2"}},
        {std::string(cmd::kResetZeroingLane) + "7", zeroing(), {}, {}},
        {std::string(cmd::kResetZeroingLane) + "x", zeroing(), {}, {"resetZeroingLane 0"}},
        {std::string(cmd::kSetZeroingProne) + "TRUE", zeroing(), {}, {"setZeroingProne 1"}},
        {std::string(cmd::kSetZeroingProne) + "no", zeroing(), {}, {"setZeroingProne 0"}},
        {cmd::kSetZeroingProne, zeroing(), {}, {}},
        {std::string(cmd::kSetZeroingProne) + "true", {}, {}, {}},
        {cmd::kSaveZeroing, {}, {}, {}},
        {cmd::kSaveZeroing, zeroing(), {}, {"saveZeroing"}},
        {cmd::kExitZeroing, {}, {}, {}},
        {cmd::kExitZeroing, zeroing(), {}, {"cancelZeroing"}},
        // Review.
        {std::string(cmd::kReviewStage) + "2", {}, {}, {"setReviewStage 2"}},
        {std::string(cmd::kReviewStage) + "x", {}, {}, {"setReviewStage 0"}},
        {std::string(cmd::kReviewTarget) + "1", {}, {}, {}},
        {std::string(cmd::kReviewTarget) + "1", reviewOf(3), {}, {"setReviewTarget 1"}},
        {std::string(cmd::kReviewTarget) + "-1", reviewOf(3), {}, {"setReviewTarget -1"}},
        {std::string(cmd::kReviewTarget) + " 2x", reviewOf(3), {}, {"setReviewTarget 2"}},
        {std::string(cmd::kReviewTarget) + "3", reviewOf(3), {}, {}},
        {std::string(cmd::kReviewTarget) + "-2", reviewOf(3), {}, {}},
        {std::string(cmd::kReviewTarget) + "abc", reviewOf(3), {}, {}},
        // Media, gated by the media-screen flag and a course.
        {cmd::kPreviousMedia, course(), {}, {}},
        {cmd::kPreviousMedia, media(false), {}, {}},
        {cmd::kPreviousMedia, media(true), {}, {"mediaCommand 0"}},
        {cmd::kNextMedia, media(true), {}, {"mediaCommand 1"}},
        {cmd::kPlayMedia, media(true), {}, {"mediaCommand 2"}},
        {cmd::kPauseMedia, media(true), {}, {"mediaCommand 3"}},
        {cmd::kExitMedia, media(true), {}, {"mediaCommand 4"}},
        // Zoom, shot markers, the camera counter and the run's counts.
        {cmd::kZoomTarget, {}, {}, {"setTargetZoom 1"}},
        {cmd::kZoomTarget,
         [] {
             HostState s;
             // The zoom reply depends on the host taking the zoom: the row before makes the same
             // setTargetZoom call but gets no reply. Unzooming is answered even with this flag
             // false.
             s.zoom = true;
             return s;
         }(),
         {reply::kTargetZoomed},
         {"setTargetZoom 1"}},
        {cmd::kUnzoomTarget, {}, {reply::kTargetUnzoomed}, {"setTargetZoom 0"}},
        {cmd::kShowShots, {}, {}, {"setShowShots 1"}},
        {cmd::kHideShots, {}, {}, {"setShowShots 0"}},
        {cmd::kGetShotCount, {}, {std::string(reply::kShotCount) + "7"}, {}},
        {cmd::kResetShotCount, {}, {}, {"resetCameraShotCount"}},
        {cmd::kGetRunShotCounts, {}, {std::string(reply::kRunShotCounts) + "0" + S1 + "0"}, {}},
    };
    for (const auto& c : cases) run(c);
}

// The names the player's code and these tests use stand for the protocol's own
// four characters, byte for byte.
TEST(StationCodes, AreTheProtocolsOwnText) {
    // The command table uses the constants both to build frames and to state the replies, so a
    // mistyped constant would agree with itself there. Here each is held against a literal. Some
    // texts occur in both directions: UZTG, SPRN and ESOF are commands as well as reports, while
    // the reply to an unzoom is UDTG.
    const std::vector<std::pair<std::string, std::string>> codes = {
        {cmd::kGetName, "GTNM"},
        {cmd::kBadVersion, "BDVN"},
        {cmd::kSetStationIds, "SSID"},
        {cmd::kGetMediaScreen, "GTMS"},
        {cmd::kGetCategories, "GTCG"},
        {cmd::kSetCategory, "STCG"},
        {cmd::kGetCourses, "GTCS"},
        {cmd::kSetCourse, "STCS"},
        {cmd::kPlay, "PLAY"},
        {cmd::kStop, "STOP"},
        {cmd::kContinue, "CONT"},
        {cmd::kOpenZeroing, "SHOF"},
        {cmd::kResetZeroingLane, "RSLN"},
        {cmd::kSetZeroingProne, "SPRN"},
        {cmd::kSaveZeroing, "SSOF"},
        {cmd::kExitZeroing, "ESOF"},
        {cmd::kReplay, "RPLY"},
        {cmd::kReviewStage, "RVSG"},
        {cmd::kReviewTarget, "STTG"},
        {cmd::kEndCourse, "ENDC"},
        {cmd::kExitCourse, "EXTC"},
        {cmd::kExitProgram, "EXAP"},
        {cmd::kPreviousMedia, "PRME"},
        {cmd::kNextMedia, "NXME"},
        {cmd::kPlayMedia, "PLME"},
        {cmd::kPauseMedia, "PSME"},
        {cmd::kExitMedia, "EXME"},
        {cmd::kZoomTarget, "ZMTG"},
        {cmd::kUnzoomTarget, "UZTG"},
        {cmd::kShowShots, "SHSH"},
        {cmd::kHideShots, "HDSH"},
        {cmd::kGetShotCount, "GTSC"},
        {cmd::kResetShotCount, "RSSC"},
        {cmd::kGetRunShotCounts, "GTST"},
        {reply::kName, "NAME"},
        {reply::kStationIdsSet, "SIDS"},
        {reply::kMediaScreen, "MESC"},
        {reply::kCategories, "CATG"},
        {reply::kCategorySet, "CGST"},
        {reply::kCourses, "CORS"},
        {reply::kNoCourse, "CLER"},
        {reply::kCourseSet, "CSST"},
        {reply::kCourseExited, "SHCS"},
        {reply::kTargetZoomed, "ZDTG"},
        {reply::kTargetUnzoomed, "UDTG"},
        {reply::kShotCount, "SHCT"},
        {reply::kRunShotCounts, "SHTL"},
        {player::reports::kMediaShown, "VIEW"},
        {player::reports::kMediaPlaying, "ENPL"},
        {player::reports::kStageActive, "SACT"},
        {player::reports::kInstructions, "INST"},
        {player::reports::kShootPrompt, "SHST"},
        {player::reports::kStartDelay, "SDEL"},
        {player::reports::kRunStarted, "RNST"},
        {player::reports::kShot, "RNSH"},
        {player::reports::kRunEnded, "RNEN"},
        {player::reports::kStageComplete, "SCMP"},
        {player::reports::kReviewShown, "AACT"},
        {player::reports::kTargetUnzoomed, "UZTG"},
        {player::reports::kCourseComplete, "CCOM"},
        {player::reports::kZeroingProne, "SPRN"},
        {player::reports::kZeroingExited, "ESOF"},
    };
    // Both sides were stored as std::string, so this compares characters and not pointers to
    // literals.
    for (const auto& [name, wire] : codes) EXPECT_EQ(name, wire);
}

// Checks the two queues a caller relies on: frames wait until processMessages() and then run first
// in, first out, and a send with no station connected neither fails nor makes the host quit.
TEST(StationClient, FramesQueuedBeforeAnUpdateRunInArrivalOrderAndEventsWithoutAStationAreDropped) {
    LinkFolder folder;
    auto host = std::make_shared<RecordingHost>();
    auto client = Client::create(host, std::make_shared<FixedCatalog>());
    ASSERT_TRUE(client);
    std::vector<std::string> sent;
    client->setSendObserver([&](const std::string& t) { sent.push_back(t); });
    client->send("SACT", "0");  // no station yet: dropped, nothing ends
    EXPECT_FALSE(host->quit.load());
    client->queueMessage(cmd::kShowShots);
    client->queueMessage(cmd::kHideShots);
    client->queueMessage(std::string(cmd::kReviewStage) + "1");
    client->processMessages();
    EXPECT_EQ(host->calls(), (std::vector<std::string>{"setShowShots 1", "setShowShots 0", "setReviewStage 1"}));
    // A second pass finds nothing left, so the host still has three calls. A frame that stayed
    // queued would run again on each update.
    client->processMessages();
    EXPECT_EQ(host->calls().size(), 3u);
    // The observer sees the code and payload joined as "SACT0" although nobody is connected. An
    // entry here therefore means the client tried to send, not that a station received it.
    EXPECT_EQ(sent, std::vector<std::string>{"SACT0"});
}

TEST(StationClient, WithoutACourseCatalogueThereIsNoClient) {
    LinkFolder folder;  // no "Courses/" here
    // Empties the log first, so that the messages checked below can only come from this call.
    testsupport::resetLog();
    // Called without a catalogue, unlike the other tests, so the client has to find the courses on
    // disk under the working directory. None are there, and the result is null rather than a
    // client with an empty list.
    EXPECT_FALSE(Client::create(std::make_shared<RecordingHost>()));
    EXPECT_TRUE(testsupport::logContains("No categories found"));
    EXPECT_TRUE(testsupport::logContains("Unable to load course list"));
}

TEST(StationClient, ACourseSelectionThatFailsIsLoggedAndRefused) {
    // A catalogue whose folder went away while the station chose.
    class VanishingCatalog : public FixedCatalog {
    public:
        // Throws from inside the handling of kSetCourse, which selects the category on its way to
        // the course. The exception must end within the client: if it left processMessages(), this
        // test would fail there.
        bool selectCategory(const std::string&) override { throw std::runtime_error("Courses folder gone"); }
    };
    LinkFolder folder;
    testsupport::resetLog();
    auto host = std::make_shared<RecordingHost>();
    auto client = Client::create(host, std::make_shared<VanishingCatalog>());
    std::vector<std::string> sent;
    client->setSendObserver([&](const std::string& t) { sent.push_back(t); });
    client->queueMessage(std::string(cmd::kSetCourse) + "Samples" + S1 + "Steel" + S1 + "Rifle");
    client->processMessages();
    // The station gets the same refusal as for a course that does not exist, so it is not left
    // waiting for a reply.
    EXPECT_EQ(sent, std::vector<std::string>{reply::kNoCourse});
    // No ammunition, course or window call may have reached the host before the failure, so
    // whatever was showing stays as it was.
    EXPECT_TRUE(host->calls().empty());
    EXPECT_TRUE(testsupport::logContains("Client: Error Courses folder gone"));
}

TEST(StationClient, UnknownAndShortFramesAreLogged) {
    LinkFolder folder;
    testsupport::resetLog();
    auto client = Client::create(std::make_shared<RecordingHost>(), std::make_shared<FixedCatalog>());
    // Shorter than the four characters of a code, so it must be reported as it stands, without
    // reading past its end.
    client->queueMessage("GT");
    client->queueMessage(std::string("\x01\x02zz", 4));
    client->processMessages();
    EXPECT_TRUE(testsupport::logContains("unknown command GT ignored"));
    EXPECT_TRUE(testsupport::logContains("unknown command ??zz ignored"));
}

// There is one more field than there are separators: "a", S1, S1, "b", S1 holds three separators
// and gives four fields, the second and last empty. Empty text gives one empty field, not none.
// Commands that count fields or address them by position depend on this. The separator is S1
// unless another is passed.
TEST(StationClient, FieldsKeepEmptyOnes) {
    EXPECT_EQ(splitFields(""), std::vector<std::string>{""});
    EXPECT_EQ(splitFields("a"), std::vector<std::string>{"a"});
    EXPECT_EQ(splitFields("a" + S1 + S1 + "b" + S1), (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_EQ(splitFields("a" + S2 + "b", '\x02'), (std::vector<std::string>{"a", "b"}));
}

TEST(NetworkSettingsFile, NamesFlagsAndAddresses) {
    // A settings text and a screen name argument, with the values expected from the two together.
    struct Case {
        const char* file;  // nullptr: no file
        std::string argument;
        std::string screen, id;
        bool media;
        int discoveryPort, stationPort;
    };
    // A usable argument beats the name in the file: "Front" wins over "Lane PC". A name with a
    // control character is passed over for the next choice, so the argument "B\x02" gives way to
    // the file's A, and "A\x01B" in the file to Screen1. Port 70000 does not fit 16 bits and falls
    // back to 28688. A missing file leaves the id empty, an empty file gives "Not Set". Sections
    // and keys match in any case. The literal is split before B so that the hex escape does not
    // take it in.
    const std::vector<Case> cases = {
        {nullptr, "", "Screen1", "", false, 28688, 2096},
        {"", "", "Screen1", "Not Set", false, 28688, 2096},
        {"[Client]\nName = Lane PC\nMediaScreen = yes\n[Server]\nSimulatorID = 42\nPort = 3000\n", "", "Lane PC", "42",
         true, 28688, 3000},
        {"[CLIENT]\nname = Lane PC\nmediascreen = on\n", "Front", "Front", "Not Set", true, 28688, 2096},
        {"[Client]\nMediaScreen = 1\n[Discovery]\nPort = 4000\n", "", "Screen1", "Not Set", true, 4000, 2096},
        {"[Client]\nMediaScreen = TRUE\n[Discovery]\nPort = 70000\n", "", "Screen1", "Not Set", true, 28688, 2096},
        {"[Client]\nName = A\x01" "B\n", "", "Screen1", "Not Set", false, 28688, 2096},
        {"[Client]\nName = A\n", std::string("B\x02", 2), "A", "Not Set", false, 28688, 2096},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "(no file)");
        // A new folder for each row, so the first row really has no file and no row reads the text
        // of another.
        LinkFolder folder;
        if (c.file) folder.writeNetworkIni(c.file);
        const NetworkSettings n = NetworkSettings::read(NetworkSettings::kPath, c.argument);
        EXPECT_EQ(n.screenName, c.screen);
        EXPECT_EQ(n.simulatorId, c.id);
        EXPECT_EQ(n.mediaScreen, c.media);
        EXPECT_EQ(n.discoveryPort, c.discoveryPort);
        EXPECT_EQ(n.stationPort, c.stationPort);
        // No row sets an address, so these two defaults must hold in all of them: listen on every
        // interface and restrict the station to no particular address.
        EXPECT_EQ(n.bindAddress, "0.0.0.0");
        EXPECT_TRUE(n.allowedStation.empty());
    }
}

// Discovery datagrams -------------------------------------------------------------

namespace {

using namespace udpdiscovery;
using namespace udpdiscovery::impl;

// A datagram byte by byte: magic, reserved, type, application id, peer id,
// snapshot index, both lengths, user data, padding.
std::vector<uint8_t> handBuilt(uint8_t type, uint32_t app, uint32_t peer, uint64_t snapshot, const std::string& user,
                               uint16_t userLength, uint16_t padding, uint32_t reserved = 0) {
    // The bytes are put together by hand and not with writePacket(), so a mistake in the writer's
    // layout cannot hide in the expected value. The fixed part is 4 + 4 + 1 + 4 + 4 + 8 + 2 + 2 =
    // 29 bytes.
    std::vector<uint8_t> d = {'R', 'N', '6', 'U'};
    // Counting down puts the most significant byte first: shifts of 24, 16, 8 and 0 turn
    // 0x01020304 into 01 02 03 04. The other wide fields are written the same way.
    for (int i = 3; i >= 0; --i) d.push_back(uint8_t(reserved >> (8 * i)));
    d.push_back(type);
    for (int i = 3; i >= 0; --i) d.push_back(uint8_t(app >> (8 * i)));
    for (int i = 3; i >= 0; --i) d.push_back(uint8_t(peer >> (8 * i)));
    for (int i = 7; i >= 0; --i) d.push_back(uint8_t(snapshot >> (8 * i)));
    // The declared length is a parameter of its own and is not taken from the text, so a test can
    // announce 15 bytes and supply 7.
    d.push_back(uint8_t(userLength >> 8));
    d.push_back(uint8_t(userLength));
    d.push_back(uint8_t(padding >> 8));
    d.push_back(uint8_t(padding));
    d.insert(d.end(), user.begin(), user.end());
    // Filler that is not zero, so padding taken for user data would be noticed.
    d.insert(d.end(), padding, 0xEE);
    return d;
}

constexpr uint32_t kApp = 0x32525354;
constexpr uint32_t kOwnId = 99;
// Addresses are plain numbers with the first octet on top, so this is 127.0.0.1.
constexpr uint32_t kHost = 0x7F000001;

}  // namespace

TEST(DiscoveryDatagram, IsWrittenBigEndianWithTheHeaderLayout) {
    AnnounceHeader h;
    h.packetType = kPacketLeaving;
    h.applicationId = kApp;
    // Each byte of the ids differs from its neighbours, so swapped or dropped bytes change the
    // result.
    h.peerId = 0x01020304;
    h.snapshotIndex = 0x0A0B0C0D0E0F1011ull;
    std::vector<uint8_t> out;
    ASSERT_TRUE(writePacket(h, "Control Station", 0, out));
    EXPECT_EQ(out, handBuilt(1, kApp, 0x01020304, 0x0A0B0C0D0E0F1011ull, "Control Station", 15, 0));
    EXPECT_EQ(out.size(), 29u + 15u);
    // Limits: user data and padding at most 0x8000 each, the whole at most 0x10000.
    EXPECT_TRUE(writePacket(h, std::string(0x8000, 'u'), 0, out));
    EXPECT_FALSE(writePacket(h, std::string(0x8001, 'u'), 0, out));
    EXPECT_FALSE(writePacket(h, "", 0x8001, out));
    // Both parts are within their own limit, but 0x8000 + 0x8000 plus the 29 header bytes is
    // 0x1001D, above the limit for the whole.
    EXPECT_FALSE(writePacket(h, std::string(0x8000, 'u'), 0x8000, out));
}

TEST(DiscoveryDatagram, ReceivedDatagramsUpdateThePeerList) {
    DiscoverySettings s;  // listen only, same peer by address and port
    std::vector<PeerRecord> peers;
    // Feeds one datagram to the list as if it came from kHost. The settings and the list are
    // captured by reference, so later changes to s.samePeerMode take effect in the calls that
    // follow.
    auto take = [&](const std::vector<uint8_t>& d, uint16_t port = 5000, uint64_t now = 1000) {
        handleDatagram(peers, s, kOwnId, d.data(), d.size(), kHost, port, now);
    };

    // The smallest datagram that is accepted: a bare header with both lengths zero. Cutting one
    // byte off, as below, must have it refused.
    auto full = handBuilt(0, kApp, 1, 0, "", 0, 0);
    take(std::vector<uint8_t>(full.begin(), full.begin() + 28));
    EXPECT_TRUE(peers.empty()) << "28 bytes are too short";
    take(handBuilt(2, kApp, 1, 0, "", 0, 0));
    EXPECT_TRUE(peers.empty()) << "type 2";
    // From here each datagram differs from an acceptable one in a single respect and must leave
    // the list empty, so one check after the last covers the group. If it fails, the size of the
    // list tells how many got through.
    auto foreignMagic = full;
    foreignMagic[3] = 'V';
    take(foreignMagic);
    take(handBuilt(0, 0x11111111, 1, 0, "Control Station", 15, 0));
    take(handBuilt(0, kApp, kOwnId, 0, "Control Station", 15, 0));
    // Announces 15 bytes of user data but carries the 7 of "Control".
    auto shortUser = handBuilt(0, kApp, 1, 0, "Control", 15, 0);
    take(shortUser);
    auto shortPadding = handBuilt(0, kApp, 1, 0, "Station", 7, 4);
    // Announces 4 bytes of padding and keeps 3, so the padding is measured as well although its
    // content is not used.
    shortPadding.pop_back();
    take(shortPadding);
    EXPECT_TRUE(peers.empty()) << "magic, application id, own id, short user data, short padding";

    take(full);
    ASSERT_EQ(peers.size(), 1u) << "29 bytes with empty lengths";
    EXPECT_EQ(peers[0].userData, "");
    peers.clear();

    // Acceptable despite a filled reserved word, three padding bytes and one byte beyond the
    // announced length. The user data must come out as exactly the 15 announced bytes.
    auto extra = handBuilt(0, kApp, 1, 5, "Control Station", 15, 3, 0xDEADBEEF);
    extra.push_back('x');
    take(extra, 5000, 1000);
    ASSERT_EQ(peers.size(), 1u) << "reserved word and trailing bytes are ignored";
    EXPECT_EQ(peers[0].userData, "Control Station");
    EXPECT_EQ(peers[0].address, kHost);
    EXPECT_EQ(peers[0].port, 5000);
    EXPECT_EQ(peers[0].snapshotIndex, 5u);

    // A repeated snapshot index 5 refreshes lastSeen but not the data, so a sender has to raise
    // the index for a change to be taken up, as the next datagram does with 6.
    take(handBuilt(0, kApp, 1, 5, "Other", 5, 0), 5000, 2000);
    EXPECT_EQ(peers[0].userData, "Control Station") << "same snapshot index keeps the data";
    EXPECT_EQ(peers[0].lastSeen, 2000u);
    take(handBuilt(0, kApp, 1, 6, "Other", 5, 0), 5000, 3000);
    EXPECT_EQ(peers[0].userData, "Other");
    take(handBuilt(0, kApp, 2, 0, "Control Station", 15, 0), 5001, 3000);
    ASSERT_EQ(peers.size(), 2u) << "another port is another peer";
    EXPECT_EQ(peers[1].port, 5001);

    // Both peers were last heard at 3000. At 13000 the silence is exactly 10000 and they stay; at
    // 13001 it is longer and both go.
    forgetSilentPeers(peers, 10000, 13000);
    EXPECT_EQ(peers.size(), 2u);
    forgetSilentPeers(peers, 10000, 13001);
    EXPECT_EQ(peers.size(), 0u) << "silent for more than 10 s";

    take(handBuilt(0, kApp, 1, 0, "Control Station", 15, 0), 5000);
    // Carries the same peer id as the listed peer but comes from port 5001. The listed one stays,
    // so in this mode a sender is known by address and port, not by the id it claims.
    take(handBuilt(1, kApp, 1, 1, "", 0, 0), 5001);
    EXPECT_EQ(peers.size(), 1u) << "a leaving packet from an unknown sender changes nothing";
    take(handBuilt(1, kApp, 1, 1, "", 0, 0), 5000);
    EXPECT_TRUE(peers.empty()) << "a leaving packet removes the peer";

    // The list is empty at this point, so the counts below come from these modes alone.
    s.samePeerMode = 0;
    take(handBuilt(0, kApp, 1, 0, "A", 1, 0), 5000);
    take(handBuilt(0, kApp, 1, 1, "B", 1, 0), 5001);
    ASSERT_EQ(peers.size(), 1u) << "mode 0 matches by address only";
    EXPECT_EQ(peers[0].userData, "B");
    s.samePeerMode = 2;
    // Comes from an address and port already used, yet adds a second record, because this mode
    // matches nothing.
    take(handBuilt(0, kApp, 1, 2, "C", 1, 0), 5000);
    EXPECT_EQ(peers.size(), 2u) << "any other mode never matches";
}

// Valid announcements from ever-new ports neither grow the list without end
// nor push out the station, whether it was heard before the flood or during it;
// the station is chosen although others were heard after it.
TEST(DiscoveryDatagram, AFloodOfNewSendersKeepsTheListBoundedAndTheStationInIt) {
    constexpr uint32_t kOther = 0x7F000002;
    // Each case sets who floods, with what text, and how many flood datagrams arrive before the
    // station is first heard.
    const struct Case {
        const char* name;
        std::string allowed;  // AllowedStation, empty for any
        uint32_t stationAddress;
        uint32_t floodAddress;
        std::string floodData;
        int stationAfter;  // flood datagrams before the station's first
    } cases[] = {
        {"others flood after the station", "", kHost, kHost, "Scoreboard", 0},
        {"the station first heard amid the flood", "", kHost, kHost, "Scoreboard", 5000},
        {"stations at other addresses flood past the allowed one", "127.0.0.2", kOther, kHost, "Control Station", 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StationFilter filter;
        filter.restricted = !c.allowed.empty();
        filter.allowed = filter.restricted ? kOther : 0;
        // The bound comes from the filter, so trimming and choosing follow the same idea of what
        // the station is. The third case needs this: its flood also says "Control Station", and
        // only the address tells the two apart.
        const PeerListBound bound = filter.bound();
        DiscoverySettings s;
        std::vector<PeerRecord> peers;
        size_t largest = 0;
        uint64_t now = 1000;
        // Time moves on by one for each datagram, so the station, heard once, grows ever older
        // than the flood. In the first case it is heard at 1001 and the last flood datagram at
        // 21001; dropping the longest silent peer regardless would lose it. Silent peers are not
        // expired here, so only the bound keeps the list small.
        auto take = [&](const std::vector<uint8_t>& d, uint32_t from, uint16_t port) {
            handleDatagram(peers, s, kOwnId, d.data(), d.size(), from, port, ++now);
            keepWithinBound(peers, bound);
            // Records the size after each trim, so a list that outgrew the bound for a while and
            // shrank again would still be caught.
            largest = std::max(largest, peers.size());
        };
        const auto flood = handBuilt(0, kApp, 7, 0, c.floodData, uint16_t(c.floodData.size()), 0);
        const auto station = handBuilt(0, kApp, 1, 0, "Control Station", 15, 0);
        for (int i = 0; i < 20000; ++i) {
            if (i == c.stationAfter) take(station, c.stationAddress, 2000);
            // Ports run from 10000 to 29999, so each flood datagram is a new sender and none
            // shares the station's port 2000.
            take(flood, c.floodAddress, uint16_t(10000 + i));
        }
        EXPECT_LE(largest, PeerListBound::kDefaultMaxPeers);
        const PeerRecord* chosen = filter.choose(peers);
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(chosen->address, c.stationAddress);
        EXPECT_EQ(chosen->port, 2000);
    }
}

TEST(DiscoveryDatagram, AddressesAsDottedText) {
    // The top byte is printed first: C0, A8, 01, 14 are 192, 168, 1 and 20.
    EXPECT_EQ(ipToString(0xC0A80114), "192.168.1.20");
    EXPECT_EQ(ipToString(0x0A000005), "10.0.0.5");
    EXPECT_EQ(ipToString(0), "0.0.0.0");
}

TEST(StationCatalogue, CategoriesWithCoursesInTheirSortOrder) {
    LinkFolder folder;
    std::filesystem::create_directories("Courses/Mixed");
    std::filesystem::create_directories("Courses/Empty");
    // An empty description leaves the element out altogether, so the Bravo course covers a file
    // without one.
    auto course = [](const std::string& name, const std::string& description) {
        return "<Course>\n\t<Name>" + name + "</Name>\n" +
               (description.empty() ? std::string() : "\t<Description>" + description + "</Description>\n") +
               "</Course>\n";
    };
    testsupport::writeText("Courses/Mixed/A.crs", course("Alpha", "First"));
    testsupport::writeText("Courses/Mixed/B.crs", course("Bravo", ""));
    testsupport::writeText("Courses/Mixed/C.crs", course("Charlie", "Third"));
    // The list names files without their extension, not the courses inside: B stands for B.crs,
    // whose course is Bravo. Gone has no file, and C.crs is not listed.
    testsupport::writeText("Courses/Mixed/SortOrder.xml", "<Name>B</Name>\n<Name>Gone</Name>\n<Name>A</Name>\n");
    auto catalog = CourseCatalog::create();
    ASSERT_TRUE(catalog);
    // Empty holds no course file, so it is neither offered nor selectable below, although its
    // folder exists.
    EXPECT_EQ(catalog->categories(), std::vector<std::string>{"Mixed"});
    EXPECT_FALSE(catalog->selectCategory("Empty"));
    ASSERT_TRUE(catalog->selectCategory("Mixed"));
    const auto courses = catalog->courses();
    ASSERT_EQ(courses.size(), 3u);
    // The listed files come first in list order, B and then A, and the unlisted C follows them.
    EXPECT_EQ(courses[0].name, "Bravo");
    EXPECT_EQ(courses[0].description, "");
    EXPECT_EQ(courses[1].name, "Alpha");
    EXPECT_EQ(courses[2].name, "Charlie");
    // The missing entry takes up no position: Charlie is third with order 2, not 3.
    EXPECT_EQ(courses[2].order, 2);
    EXPECT_EQ(courses[1].path, "Courses/Mixed/A.crs");
    CatalogCourse found;
    EXPECT_TRUE(catalog->findCourse("Mixed", "Charlie", found));
    // Course names must match in case, as for a station that asks for "basic drill" in the command
    // table.
    EXPECT_FALSE(catalog->findCourse("Mixed", "charlie", found));
    EXPECT_TRUE(std::filesystem::exists("Courses/Empty"));
    // The station only reads: the sort list keeps its missing name and gains no course.
    catalog.reset();
    // The catalogue is destroyed before the file is read, so anything it wrote on closing would
    // show up here as well.
    EXPECT_EQ(testsupport::readText("Courses/Mixed/SortOrder.xml"),
              "<Name>B</Name>\n<Name>Gone</Name>\n<Name>A</Name>\n");
}
