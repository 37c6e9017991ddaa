// A station drives a whole course through the running engine: name, lanes,
// catalogue, course selection, start, the stage reports and one "RNSH" per
// shot, the review, and the end of the player when the station closes.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "common/File.h"
#include "platform/net/UdpSocket.h"
#include "tests/player/CourseRunFixture.h"
#include "tools/fake-station/StationServer.h"

using namespace player;
using namespace courserun;
using Clock = std::chrono::steady_clock;

namespace {

const std::string S1 = "\x01";

class StationCourse : public CourseRun {
protected:
    void beforeEngine() override {
        setSharedValue(&SharedValues::programFlags, kFlagTestMode | kFlagNetworkMode);
        std::string error;
        station = fakestation::StationServer::start("127.0.0.1", 0, error);
        ASSERT_TRUE(station) << error;
        auto probe = platform::UdpSocket::create(false, 0);
        ASSERT_TRUE(probe && probe->bind("127.0.0.1", 0, false));
        const int discoveryPort = probe->localPort();
        probe.reset();
        testsupport::writeText("../../../Settings/Network.ini",
                               "[Client]\nName = Lane PC\n[Server]\nSimulatorID = 7\nPort = " +
                                   std::to_string(station->port()) +
                                   "\n[Discovery]\nBindAddress = 127.0.0.1\nPort = " + std::to_string(discoveryPort) +
                                   "\n");
        // Two stages of one bullseye that one hit ends; the first has instructions.
        CourseSpec c;
        c.name = "Station Drill";
        c.stages[0].targets[0].hitsToDisable = 1;
        c.stages[0].instructions = {"Listen to the station."};
        c.stages.push_back(c.stages[0]);
        c.stages.back().instructions.clear();
        writeCourse(c, "Drill");
        ASSERT_TRUE(announcer.start("127.0.0.1", discoveryPort, 100));
    }
    void TearDown() override {
        CourseRun::TearDown();
        announcer.stop();
        station.reset();
    }

    // Frames until the station has received a frame of the code after the
    // first `from` frames; bounded by frames and by time.
    bool until(const std::string& code, size_t from, int maxFrames = 600) {
        const auto end = Clock::now() + std::chrono::seconds(20);
        for (int i = 0; i < maxFrames && Clock::now() < end; ++i) {
            const auto f = station->frames();
            for (size_t k = from; k < f.size(); ++k)
                if (f[k].compare(0, 4, code) == 0) return true;
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    bool command(const std::string& text, const std::string& reply) {
        const size_t seen = station->frames().size();
        if (!station->send(text)) return false;
        return until(reply, seen);
    }

    std::unique_ptr<fakestation::StationServer> station;
    fakestation::Announcer announcer;
};

std::vector<std::string> codes(const std::vector<std::string>& frames) {
    std::vector<std::string> out;
    for (const auto& f : frames) out.push_back(f.substr(0, 4) == "SACT" || f.substr(0, 4) == "AACT" ? f : f.substr(0, 4));
    return out;
}

}  // namespace

TEST_F(StationCourse, AStationRunsAWholeCourseAndEndsThePlayer) {
    ASSERT_TRUE(station->waitForConnection(10000)) << testsupport::logPage();
    frame();
    EXPECT_TRUE(station->frames().empty()) << "the player waits for the station's first command";

    ASSERT_TRUE(command("GTNM", "NAME"));
    ASSERT_TRUE(command("SSID1" + S1 + "false" + S1 + "Alice", "SIDS"));
    EXPECT_EQ(getLaneName(0), "Lane Alice");
    EXPECT_FALSE(sharedValue(&SharedValues::aarAfterStage));
    ASSERT_TRUE(command("GTCG", "CATG"));
    ASSERT_TRUE(command("STCGTest", "CGST"));
    ASSERT_TRUE(command("GTCS", "CORS"));
    ASSERT_TRUE(command("STCSTest" + S1 + "Station Drill" + S1 + "Disabled", "CSST"));
    frames(3);
    ASSERT_TRUE(course());
    EXPECT_EQ(programState().lastCoursePath, "Courses/Test/Drill.crs");
    EXPECT_EQ(stage()->getState(), 0) << "loaded, not started before PLAY";

    size_t seen = station->frames().size();
    station->send("PLAY");
    ASSERT_TRUE(until("INST", seen));
    station->send("CONT");
    ASSERT_TRUE(until("SHST", seen));
    station->send("CONT");
    ASSERT_TRUE(until("RNST", seen));
    shootAndFrame(640.0f, 360.0f);
    ASSERT_TRUE(until("SACT", seen + 6));  // the second stage starts without review
    ASSERT_TRUE(until("RNST", station->frames().size() - 1));
    frame();
    shootAndFrame(640.0f, 360.0f);
    ASSERT_TRUE(until("AACT", seen));
    station->send("RVSG0");
    station->send("STTG-1");
    // The review takes "CONT" once its delay is over.
    for (int tries = 0; tries < 20 && !until("CCOM", seen, 30); ++tries) station->send("CONT");
    ASSERT_TRUE(until("CCOM", seen, 1));

    const auto all = station->frames();
    ASSERT_GE(all.size(), 6u);
    EXPECT_EQ(all[0], "NAMELane PC" + S1 + "7" + S1 + "1003");
    EXPECT_EQ(all[1], "SIDS");
    EXPECT_EQ(all[2], "CATGLane Drills" + S1 + "Samples" + S1 + "Test");
    EXPECT_EQ(all[3], "CGST");
    EXPECT_EQ(all[4], "CORSTest" + S1 + "Station Drill" + S1 + S1 + "0");
    EXPECT_EQ(all[5], "CSST");
    const std::vector<std::string> course(all.begin() + 6, all.end());
    const std::vector<std::string> expected = {"INST", "SACT0", "UZTG", "SHST", "SDEL", "RNST", "RNSH", "RNEN", "SCMP",
                                               "SACT1", "UZTG", "RNST", "RNSH", "RNEN", "SCMP", "AACTtrue", "CCOM"};
    EXPECT_EQ(codes(course), expected);
    // One shot report per shot: lane, u, v, x, y, target, score, time.
    for (const auto& f : course) {
        if (f.compare(0, 4, "RNSH") != 0) continue;
        const std::string p = f.substr(4);
        std::vector<std::string> fields;
        size_t start = 0;
        for (size_t at; (at = p.find('\x01', start)) != std::string::npos; start = at + 1)
            fields.push_back(p.substr(start, at - start));
        fields.push_back(p.substr(start));
        ASSERT_EQ(fields.size(), 8u) << f;
        EXPECT_EQ(fields[0], "0");
        EXPECT_EQ(fields[1], "0.500000");
        EXPECT_EQ(fields[2], "0.500000");
        EXPECT_EQ(fields[3], "640.000000");
        EXPECT_EQ(fields[4], "360.000000");
        EXPECT_EQ(fields[5], "0");
        // Seconds since the run began, two decimals: some frames of a sixtieth
        // (the station hears of the run a few frames after it began).
        ASSERT_EQ(fields[7].size(), 4u) << fields[7];
        EXPECT_EQ(fields[7].substr(0, 2), "0.") << fields[7];
        EXPECT_NE(fields[7], "0.00");
    }

    // The station closes the connection: the player ends at its next frame.
    ASSERT_TRUE(station->closeConnection());
    const auto t = Clock::now();
    while (!isQuitRequested() && Clock::now() - t < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(isQuitRequested());
    EXPECT_TRUE(engineUpdate(kFrame));
}
