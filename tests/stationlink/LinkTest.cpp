// Discovery over loopback datagrams and the WebSocket client against a real
// station server on 127.0.0.1; every wait is bounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/net/UdpSocket.h"
#include "stationlink/Client.h"
#include "stationlink/DiscoveryClient.h"
#include "tests/stationlink/RecordingHost.h"
#include "tests/support/TestSupport.h"
#include "tools/fake-station/StationServer.h"

using namespace player;
using Clock = std::chrono::steady_clock;

namespace {

// Port 0 lets the system choose a free port. The socket is gone on return, so the code under test
// can bind the number itself; 0 means that no port was found.
int freeUdpPort() {
    auto s = platform::UdpSocket::create(false, 0);
    if (!s || !s->bind("127.0.0.1", 0, false)) return 0;
    return s->localPort();
}

long msSince(Clock::time_point t) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

// Stops a wait after the time given.
std::function<bool()> deadline(int ms) {
    // The time runs from this call, not from the first time the predicate is asked. The end is
    // captured by value because the predicate outlives this function.
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    return [end] { return Clock::now() >= end; };
}

// For the tests that create a DiscoveryClient directly and so pass settings in memory instead of
// through the ini file.
NetworkSettings loopback(int discoveryPort) {
    NetworkSettings n;
    n.bindAddress = "127.0.0.1";
    n.announceAddress = "127.0.0.1";
    n.discoveryPort = discoveryPort;
    return n;
}

// A working folder below its own settings folder, with "Network.ini" for loopback.
class LinkRun : public ::testing::Test {
protected:
    // The working folder lies three levels down, so "../../../Settings" seen from it is the
    // settings folder made here. Both folders must exist before the working folder changes.
    void SetUp() override {
        std::filesystem::create_directories(dir.file("Programs/Simulator/Bin"));
        std::filesystem::create_directories(dir.file("Settings"));
        cwd = std::make_unique<testsupport::ScopedCwd>(dir.file("Programs/Simulator/Bin"));
        discoveryPort = freeUdpPort();
        ASSERT_NE(discoveryPort, 0);
        testsupport::resetLog();
    }
    // A failed ASSERT leaves the test body early with the client still running, and destroying a
    // joinable std::thread terminates the whole program. The shutdown comes first so that run()
    // returns and the join can end.
    void TearDown() override {
        if (client) client->shutdown();
        if (thread.joinable()) thread.join();
    }
    // Must come before startClient(), so that the client finds these ports. The name and the ID
    // come back in the "NAME" reply that a later test compares.
    void writeIni(int stationPort) {
        testsupport::writeText(NetworkSettings::kPath,
                               "[Client]\nName = Lane 3\n[Server]\nSimulatorID = Range A\nPort = " +
                                   std::to_string(stationPort) + "\n[Discovery]\nBindAddress = 127.0.0.1\nPort = " +
                                   std::to_string(discoveryPort) + "\n");
    }
    void startClient() {
        client = Client::create(host, std::make_shared<stationtest::FixedCatalog>());
        ASSERT_TRUE(client);
        // The thread holds its own shared pointer, so the client outlives run() even if the
        // fixture's pointer is replaced. An earlier thread must have been joined by now, because
        // assigning over a joinable one terminates the program.
        thread = std::thread([c = client] { c->run(); });
    }
    // After the join the thread can be assigned again and TearDown() has nothing left to do, which
    // lets one test run several clients in turn.
    void endClient() {
        client->shutdown();
        thread.join();
        client.reset();
    }
    // A station on a free port that a new client has found and connected to.
    std::unique_ptr<fakestation::StationServer> connectedStation() {
        std::string error;
        // The station starts first because its port, chosen by the system, has to be in the ini
        // file before the client starts.
        auto station = fakestation::StationServer::start("127.0.0.1", 0, error);
        if (!station) {
            // ASSERT macros need a function returning void, so a failure is recorded here and the
            // null pointer makes the caller's own ASSERT stop the test.
            ADD_FAILURE() << error;
            return nullptr;
        }
        writeIni(station->port());
        startClient();
        // The announcer lives only until this function returns, so the reconnections that some
        // tests wait for happen without it.
        fakestation::Announcer announcer;
        if (!announcer.start("127.0.0.1", discoveryPort, 100) || !station->waitForConnection(5000)) {
            ADD_FAILURE() << "the player did not connect";
            return nullptr;
        }
        return station;
    }
    // The count is of connections made so far, not of those open: waiting for 2 after the first
    // link was closed means waiting for a reconnection.
    static bool waitForConnections(const fakestation::StationServer& station, int count, int ms) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (station.connections() < count && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Asked once more after the loop, so that a connection made during the last sleep still
        // counts.
        return station.connections() >= count;
    }
    static bool waitForLog(const std::string& text, int ms) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (!testsupport::logContains(text) && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return testsupport::logContains(text);
    }
    // The main thread's update passes until the station holds a frame of the code.
    bool pumpUntil(fakestation::StationServer& server, const std::string& code, int ms = 5000) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < end) {
            // The client's run() is on its own thread while commands are handled in this call, so
            // without it a command such as "GTNM" would get no reply. Each pass is followed by a
            // wait of at most 20 ms for the station to receive something.
            client->processMessages();
            if (server.waitFor(
                    [&](const std::vector<std::string>& f) {
                        // Looks through all frames held, not just new ones: a code that arrived
                        // earlier succeeds at once. Only the first four characters count, so
                        // "NAMELane 3" matches "NAME".
                        for (const auto& x : f)
                            if (x.compare(0, 4, code) == 0) return true;
                        return false;
                    },
                    20))
                return true;
        }
        return false;
    }

    testsupport::TempDir dir;
    // Declared after dir and therefore destroyed before it, so the working folder is given up
    // before the folder it lies in.
    std::unique_ptr<testsupport::ScopedCwd> cwd;
    int discoveryPort = 0;
    // Shared with the client, so a test can set or read the quit flag and see the calls that
    // commands led to.
    std::shared_ptr<stationtest::RecordingHost> host = std::make_shared<stationtest::RecordingHost>();
    std::shared_ptr<Client> client;
    std::thread thread;
};

}  // namespace

TEST_F(LinkRun, AStationAnnouncedOnLoopbackIsFoundAndLogged) {
    // Listening starts before the station announces itself, so no announcement is lost to a port
    // not yet bound.
    auto discovery = DiscoveryClient::create(loopback(discoveryPort));
    ASSERT_TRUE(discovery);
    EXPECT_EQ(discovery->boundPort(), discoveryPort);
    fakestation::Announcer station;
    ASSERT_TRUE(station.start("127.0.0.1", discoveryPort, 100));
    ASSERT_TRUE(discovery->findServer(deadline(5000)));
    EXPECT_EQ(discovery->address(), "127.0.0.1");
    EXPECT_TRUE(testsupport::logContains("Control station found at 127.0.0.1"));
}

TEST_F(LinkRun, AStationHeardBeforeOtherPeersIsFoundAndAnAllowedAddressKeepsOthersOut) {
    {
        // The inner block ends this discovery and both announcers before the second half binds the
        // same port.
        auto discovery = DiscoveryClient::create(loopback(discoveryPort));
        ASSERT_TRUE(discovery);
        fakestation::Announcer station, other;
        ASSERT_TRUE(station.start("127.0.0.1", discoveryPort, 100));
        // Each pause leaves room for about four announcements at 100 ms. The station is thus heard
        // before "Scoreboard", and both before findServer() is first called, which then has to
        // choose between known peers.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        ASSERT_TRUE(other.start("127.0.0.1", discoveryPort, 100, "Scoreboard"));
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        EXPECT_TRUE(discovery->findServer(deadline(1200)));
    }
    NetworkSettings restricted = loopback(discoveryPort);
    restricted.allowedStation = "127.0.0.2";
    auto discovery = DiscoveryClient::create(restricted);
    ASSERT_TRUE(discovery);
    fakestation::Announcer station;
    ASSERT_TRUE(station.start("127.0.0.1", discoveryPort, 100));
    EXPECT_FALSE(discovery->findServer(deadline(1200)));
}

// Valid announcements of another peer from ever-new source ports, as fast as
// the loopback takes them, do not keep the player from finding its station.
TEST_F(LinkRun, AFloodOfAnnouncementsFromNewPortsDoesNotHideTheStation) {
    auto discovery = DiscoveryClient::create(loopback(discoveryPort));
    ASSERT_TRUE(discovery);
    std::vector<uint8_t> datagram;
    udpdiscovery::impl::AnnounceHeader header;
    header.applicationId = 0x32525354;
    header.peerId = 7;
    // A well-formed packet that differs from a station's in its text, so it is accepted as a peer
    // and takes up room in the peer list.
    ASSERT_TRUE(udpdiscovery::impl::writePacket(header, "Scoreboard", 0, datagram));
    std::atomic<bool> flooding{true};
    std::atomic<long> sent{0};
    std::thread flood([&] {
        while (flooding.load()) {
            auto socket = platform::UdpSocket::create(false, 0);  // a new source port each time
            if (socket && socket->sendTo(0x7F000001, uint16_t(discoveryPort), datagram.data(), datagram.size()))
                ++sent;
        }
    });
    // The flood gets a head start of half a second, so the peer list is under pressure before the
    // station's first announcement.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    fakestation::Announcer station;
    ASSERT_TRUE(station.start("127.0.0.1", discoveryPort, 200));
    const auto t = Clock::now();
    const bool found = discovery->findServer(deadline(4000));
    // Taken before the flood is joined, so that the time of the join is not counted as search
    // time.
    const long elapsed = msSince(t);
    flooding.store(false);
    flood.join();
    EXPECT_TRUE(found);
    // The station announces every 200 ms, so this allows about ten announcements, and half of the
    // search's own deadline.
    EXPECT_LT(elapsed, 2000);
    EXPECT_GT(sent.load(), 5000) << "the flood was too thin to show anything";
    // Thousands of source ports were heard, yet the list must not have grown past its bound.
    EXPECT_LE(discovery->peerCount(), udpdiscovery::PeerListBound::kDefaultMaxPeers);
}

TEST_F(LinkRun, ADiscoveryThatCannotListenLeavesThePlayerWithoutAStation) {
    testsupport::writeText(NetworkSettings::kPath, "[Discovery]\nBindAddress = no address\n");
    client = Client::create(host, std::make_shared<stationtest::FixedCatalog>());
    ASSERT_TRUE(client);
    // Run on the test's own thread, because it has to return by itself. Creating the client still
    // succeeds with the bad address; the failure shows here, and the quit flag stays down so that
    // the player can go on alone.
    EXPECT_FALSE(client->run());
    EXPECT_TRUE(testsupport::logContains("Unable to start the discovery client"));
    EXPECT_TRUE(testsupport::logContains("Unable to create discovery client"));
    EXPECT_FALSE(host->quit.load());
}

TEST_F(LinkRun, QuittingWhileDiscoveringEndsPromptly) {
    // Nothing announces a station in this test, so the client stays in its search and this port is
    // not used.
    writeIni(2096);
    startClient();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto t = Clock::now();
    host->quit.store(true);  // the player's quit flag, as Escape sets it
    thread.join();
    EXPECT_LT(msSince(t), 700);
    EXPECT_TRUE(testsupport::logContains("Unable to find server address"));

    // The host is kept for the second client, which would otherwise see the flag still raised and
    // end before shutdown() is tried.
    host->quit.store(false);
    startClient();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto t2 = Clock::now();
    client->shutdown();  // the app core's shutdown
    thread.join();
    EXPECT_LT(msSince(t2), 700);
}

TEST_F(LinkRun, AStationNotYetListeningIsTriedEveryHalfSecondUntilItIs) {
    std::string error;
    int stationPort = 0;
    {
        // The server is closed at the end of the block. That leaves a port number on which
        // connections are refused until the station starts on it below.
        auto probe = fakestation::StationServer::start("127.0.0.1", 0, error);
        ASSERT_TRUE(probe) << error;
        stationPort = probe->port();
    }
    writeIni(stationPort);
    std::mutex lock;
    std::vector<Clock::time_point> attempts;
    startClient();
    // Set after the thread has started, but before anything is announced, so the first attempt
    // cannot be missed. The observer is called on the client's thread, hence the lock around the
    // list.
    client->setConnectObserver([&] {
        std::lock_guard<std::mutex> guard(lock);
        attempts.push_back(Clock::now());
    });
    fakestation::Announcer announcer;
    ASSERT_TRUE(announcer.start("127.0.0.1", discoveryPort, 100));
    const auto end = Clock::now() + std::chrono::seconds(8);
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(lock);
            if (attempts.size() >= 4) break;
        }
        ASSERT_LT(Clock::now(), end) << "fewer than four connection attempts";
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        // Four attempts give three gaps. The lower bound allows 50 ms of timer inaccuracy below
        // the half second; the upper one is wide for a busy machine.
        for (size_t i = 1; i < attempts.size(); ++i) {
            const auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(attempts[i] - attempts[i - 1]).count();
            EXPECT_GE(gap, 450) << "attempt " << i;
            EXPECT_LE(gap, 1500) << "attempt " << i;
        }
    }
    EXPECT_TRUE(testsupport::logContains("does not answer"));

    // The same port as in the ini file, so the next attempt of the running client gets through
    // without a new start.
    auto station = fakestation::StationServer::start("127.0.0.1", stationPort, error);
    ASSERT_TRUE(station) << error;
    ASSERT_TRUE(station->waitForConnection(3000));

    // Commands are answered on their connection, events go to the last one.
    ASSERT_TRUE(station->send("GTNM"));
    ASSERT_TRUE(pumpUntil(*station, "NAME"));
    client->send("SACT", "0");
    ASSERT_TRUE(pumpUntil(*station, "SACT"));
    // The literal is split before "1003" because a hex escape takes in all hex digits that follow
    // it, and "\x011003" would be one character out of range.
    EXPECT_EQ(station->frames(), (std::vector<std::string>{"NAMELane 3\x01Range A\x01" "1003", "SACT0"}));

    // The station ends the session: the player quits.
    EXPECT_FALSE(host->quit.load());
    ASSERT_TRUE(station->closeConnection());
    const auto t = Clock::now();
    while (!host->quit.load() && msSince(t) < 3000) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(host->quit.load());
    client->shutdown();
    thread.join();
}

TEST_F(LinkRun, ShutdownWhileConnectedEndsTheThreadWithoutAClosingHandshake) {
    auto station = connectedStation();
    ASSERT_TRUE(station);
    const auto t = Clock::now();
    client->shutdown();
    thread.join();
    EXPECT_LT(msSince(t), 1000);
    // Ending the client from the player's side does not raise the quit flag; only the station's
    // close does that.
    EXPECT_FALSE(host->quit.load());
    // Nothing is sent once the io loop has stopped.
    client->send("SACT", "1");
    EXPECT_TRUE(station->frames().empty());
}

// The log says who closed the link and why. The station's close ends the
// player; after its own close the player connects again.
TEST_F(LinkRun, TheLogSaysWhoClosedTheLinkAndWhy) {
    // In the WebSocket protocol code 1000 is a normal close and 1009 a message too big to process.
    // The second text stops after the code because the library words the rest.
    const struct Case {
        const char* name;
        bool stationCloses;
        std::string logged;
    } cases[] = {
        {"the station ends the session", true, "Client: the station closed the connection (code 1000, course over)"},
        {"a frame above the library's limit", false, "Client: the player closed the connection to the station (code 1009, "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::resetLog();
        // The first case ends with the flag raised and the host is shared, so it has to be lowered
        // before the next client starts.
        host->quit.store(false);
        auto station = connectedStation();
        ASSERT_TRUE(station);
        if (c.stationCloses) ASSERT_TRUE(station->closeConnection());
        else ASSERT_TRUE(station->send("UZTG" + std::string(33000000, 'a')));
        EXPECT_TRUE(waitForLog(c.logged, 10000));
        // The log was emptied for this case, so wording that blames the other side can only come
        // from this link.
        EXPECT_FALSE(testsupport::logContains(c.stationCloses ? "the player closed" : "the station closed"));
        if (c.stationCloses) {
            const auto end = Clock::now() + std::chrono::seconds(2);
            while (!host->quit.load() && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            EXPECT_TRUE(host->quit.load());
        } else {
            EXPECT_TRUE(waitForConnections(*station, 2, 5000));
            EXPECT_TRUE(waitForLog("Client: connected to", 3000));
            EXPECT_FALSE(host->quit.load());
        }
        endClient();
    }
}

// While the main thread is held up (a message box waits), the station's
// frames wait within a limit of frames and one of bytes; past either the
// player closes the link, and connects again, without ending.
TEST_F(LinkRun, FramesThatPileUpWhileThePlayerIsHeldUpStayWithinTheirLimits) {
    // Each case passes one limit: 200 frames too many of 4 bytes, or 8 frames of 1 MiB beyond what
    // the byte limit holds.
    const struct Case {
        const char* name;
        size_t frameSize;
        size_t frames;
    } cases[] = {
        {"many small frames", 4, Client::kMaxQueuedFrames + 200},
        {"fewer large frames", size_t(1) << 20, Client::kMaxQueuedBytes / (size_t(1) << 20) + 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::resetLog();
        auto station = connectedStation();
        ASSERT_TRUE(station);
        // The code is part of the size, so a frame size of 4 gives "UZTG" with no payload.
        const std::string frame = "UZTG" + std::string(c.frameSize - 4, 'x');
        // processMessages() is not called while sending, which is what holds the frames up. The
        // loop ends early once the player has closed the link and send() fails.
        for (size_t sent = 0; sent < c.frames && station->send(frame); ++sent) {
        }
        EXPECT_TRUE(waitForConnections(*station, 2, 10000));
        EXPECT_TRUE(testsupport::logContains(
            "Client: the player closed the connection to the station (code 1008, the station sends faster"));
        EXPECT_FALSE(host->quit.load());
        // The host's record is emptied so that the calls counted below come from the one update
        // pass that follows.
        host->clear();
        client->processMessages();
        const auto calls = host->calls();
        // Each "UZTG" frame carried out leaves one such call, so the count is the number of frames
        // that were still queued.
        const size_t carried = size_t(std::count(calls.begin(), calls.end(), "setTargetZoom 0"));
        EXPECT_GT(carried, 0u);
        EXPECT_LE(carried, Client::kMaxQueuedFrames);
        EXPECT_LE(carried * c.frameSize, Client::kMaxQueuedBytes);
        endClient();
    }
}

// A station that reads no more does not grow the player's unsent frames
// without end: past a limit of frames or of bytes the player closes the link
// and connects again, without ending.
TEST_F(LinkRun, RepliesToAStationThatReadsNoMoreStayWithinTheirLimits) {
    const struct Case {
        const char* name;
        size_t payload;
    } cases[] = {
        {"large events", size_t(64) << 10},
        {"small events", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::resetLog();
        auto station = connectedStation();
        ASSERT_TRUE(station);
        // The station's first command makes its connection the one events go to.
        ASSERT_TRUE(station->send("GTNM"));
        ASSERT_TRUE(pumpUntil(*station, "NAME"));
        // With nobody reading, the socket buffers fill first, and only then do unsent frames
        // collect in the player.
        ASSERT_TRUE(station->stopReading());
        const std::string payload(c.payload, 'p');
        long events = 0;
        const auto end = Clock::now() + std::chrono::seconds(40);
        // Sends in bursts of 100 until the player has dropped the link and connected again. The
        // short sleep gives the client's thread time to act, and 40 seconds bound the loop if it
        // does not.
        while (station->connections() < 2 && Clock::now() < end) {
            for (int i = 0; i < 100; ++i) client->send("SACT", payload);
            events += 100;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        EXPECT_GE(station->connections(), 2) << events << " events sent";
        EXPECT_TRUE(testsupport::logContains(
            "Client: the player closed the connection to the station (code 1008, the station reads no replies"));
        EXPECT_FALSE(host->quit.load());
        endClient();
    }
}
