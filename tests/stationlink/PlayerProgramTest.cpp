// The player program in network mode under Xvfb against the stand-in station
// and the stand-in camera driver: the station finds the player, runs a course
// of one stage to its end and closes the connection, which ends the player.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

#include "platform/net/UdpSocket.h"
#include "platform/sys/WindowList.h"
#include "tests/player/Spawn.h"
#include "tests/support/TestSupport.h"
#include "tools/fake-station/StationServer.h"

namespace {

std::string fakeStation() { return std::string(TESS_BINARY_DIR) + "/tools/fake-station/fake-station"; }

// Yields 0 when no socket can be bound, which the tests check before they write the port into the
// settings.
int freeUdpPort() {
    auto s = platform::UdpSocket::create(false, 0);
    if (!s || !s->bind("127.0.0.1", 0, false)) return 0;
    return s->localPort();
}

// Opens a real station server for a moment to learn a port it can listen on. It is closed on
// return, since the station program has to take the port itself.
int freeTcpPort() {
    std::string error;
    auto probe = fakestation::StationServer::start("127.0.0.1", 0, error);
    return probe ? probe->port() : 0;
}

// The player in network mode in its working folder, for at most the frames given.
pid_t startPlayer(const std::string& work, const std::string& ring, long frames) {
    // The child process inherits the working folder at its start, so the change is needed only for
    // the length of this function.
    testsupport::ScopedCwd cwd(work);
    // Each frame counts as about a sixtieth of a second whatever the machine's speed: 20000 frames
    // are about 333 seconds of the player's time.
    return playertest::startProgram({playertest::tessaro(), "TestMode", "NetworkMode"},
                                    {"TESS_CAMERA_RING=" + ring, "TESS_FIXED_DT=0.016666",
                                     "TESS_FRAME_LIMIT=" + std::to_string(frames)});
}

}  // namespace

TEST(PlayerInNetworkMode, TheStandInStationRunsACourseAndEndsThePlayer) {
    testsupport::TempDir dir;
    const std::string work = testsupport::copyDataTree(dir);
    // The process ID keeps test runs side by side from sharing one ring, and the unlink removes a
    // ring of that name left by an earlier process.
    const std::string ring = "/tess-station-" + std::to_string(getpid());
    shm_unlink(ring.c_str());
    const int discoveryPort = freeUdpPort(), stationPort = freeTcpPort();
    ASSERT_TRUE(discoveryPort && stationPort);
    testsupport::writeText(work + "/../../../Settings/Network.ini",
                           "[Client]\nName = Xvfb Lane\n[Server]\nPort = " + std::to_string(stationPort) +
                               "\n[Discovery]\nBindAddress = 127.0.0.1\nPort = " + std::to_string(discoveryPort) + "\n");
    // One stage of one bullseye in the middle that one hit ends.
    std::filesystem::create_directories(work + "/Courses/Station");
    // The target stands at 640, 360, where the camera script shoots, and with one hit to disable
    // it the first shot taken ends the stage. The name has to equal the one given to the station
    // program.
    testsupport::writeText(work + "/Courses/Station/Drill.crs",
                           "<Course>\n\t<Version>2.01</Version>\n\t<Name>Station Drill</Name>\n\t<Stages>\n"
                           "\t\t<Stage>\n\t\t\t<Name>Only</Name>\n\t\t\t<ParTime>0</ParTime>\n"
                           "\t\t\t<RoundLimit>0</RoundLimit>\n\t\t\t<Instructions>\n"
                           "\t\t\t\t<Instruction>Wait for the station.</Instruction>\n"
                           "\t\t\t\t<InstructionDelay>0.000000</InstructionDelay>\n"
                           "\t\t\t\t<InstructionColor>FFFFFF</InstructionColor>\n\t\t\t</Instructions>\n"
                           "\t\t\t<Targets>\n\t\t\t\t<Target>\n\t\t\t\t\t<Image>Bullseye.png</Image>\n"
                           "\t\t\t\t\t<FaceSound>None</FaceSound>\n\t\t\t\t\t<Sound>None</Sound>\n"
                           "\t\t\t\t\t<X>640.000000</X>\n\t\t\t\t\t<Y>360.000000</Y>\n"
                           "\t\t\t\t\t<Distance>15.000000</Distance>\n\t\t\t\t\t<Units>1</Units>\n"
                           "\t\t\t\t\t<InitialDelay>0.000000</InitialDelay>\n"
                           "\t\t\t\t\t<ShowTime>0.000000</ShowTime>\n"
                           "\t\t\t\t\t<HitsToDisable>1</HitsToDisable>\n"
                           "\t\t\t\t\t<TargetAction>0</TargetAction>\n"
                           "\t\t\t\t\t<RepeatAction>false</RepeatAction>\n"
                           "\t\t\t\t\t<RepeatActionDelay>0.000000</RepeatActionDelay>\n"
                           "\t\t\t\t\t<NoShoot>false</NoShoot>\n\t\t\t\t\t<TargetType>Target</TargetType>\n"
                           "\t\t\t\t</Target>\n\t\t\t</Targets>\n\t\t</Stage>\n\t</Stages>\n</Course>\n");
    // The camera keeps firing at the centre; only the shooting state takes the shots.
    std::string shots = "wait-enabled 60000\n";
    for (int i = 0; i < 150; ++i) shots += "shot 640 360\npause 200\n";
    testsupport::writeText(dir.file("shots.txt"), shots);

    // Started before the player so that it is already announcing during the player's search. The
    // category is the folder under "Courses", and the timeout keeps the wait for this process from
    // lasting forever.
    pid_t station = playertest::startProgram({fakeStation(), "--port", std::to_string(stationPort), "--announce",
                                              "127.0.0.1", "--discovery-port", std::to_string(discoveryPort),
                                              "--category", "Station", "--course", "Station Drill", "--names",
                                              "North", "--timeout", "90"});
    ASSERT_GT(station, 0);
    // The camera and the player have to be given the same ring name, or the shots would not reach
    // the player.
    pid_t camera = playertest::startProgram(
        {playertest::fakeCamera(), "--ring", ring, "--socket", "", "--script", dir.file("shots.txt")});
    ASSERT_GT(camera, 0);
    const pid_t player = startPlayer(work, ring, 20000);
    ASSERT_GT(player, 0);
    // The station is waited for first because it ends first: its close is what makes the player
    // quit. The limits given to both programs bound these waits.
    const int stationCode = playertest::waitProgram(station);
    const int playerCode = playertest::waitProgram(player);
    // The camera may still be in the middle of its script, so it is told to stop and its exit code
    // is not checked.
    kill(camera, SIGTERM);
    playertest::waitProgram(camera);
    shm_unlink(ring.c_str());
    // Read only after the player has ended, so that the log is complete.
    const std::string log = testsupport::readText(work + "/Log.html");
    EXPECT_EQ(stationCode, 0) << log;
    EXPECT_EQ(playerCode, 0);
    EXPECT_NE(log.find("Control station found at 127.0.0.1"), std::string::npos) << log;
    EXPECT_NE(log.find("the station closed the connection"), std::string::npos) << log;
}

// The station's version error holds the main thread in its message box; a
// SIGTERM still ends the player cleanly, and the box goes with it.
TEST(PlayerInNetworkMode, ASignalEndsThePlayerWhileTheVersionErrorBoxWaits) {
    testsupport::TempDir dir;
    const std::string work = testsupport::copyDataTree(dir);
    const std::string ring = "/tess-station-box-" + std::to_string(getpid());
    shm_unlink(ring.c_str());
    const int discoveryPort = freeUdpPort();
    std::string error;
    // The station runs inside the test here, not as a program, so that the test itself decides
    // when the version error is sent.
    auto station = fakestation::StationServer::start("127.0.0.1", 0, error);
    ASSERT_TRUE(discoveryPort && station) << error;
    testsupport::writeText(work + "/../../../Settings/Network.ini",
                           "[Server]\nPort = " + std::to_string(station->port()) +
                               "\n[Discovery]\nBindAddress = 127.0.0.1\nPort = " + std::to_string(discoveryPort) + "\n");
    fakestation::Announcer announcer;
    ASSERT_TRUE(announcer.start("127.0.0.1", discoveryPort, 200));
    // The frame limit is far beyond what the test's waits allow for, so it is the signal that ends
    // the player and not the limit.
    const pid_t player = startPlayer(work, ring, 100000000);
    ASSERT_GT(player, 0);
    auto boxShown = [] {
        bool shown = false;
        // The flag is overwritten for each window, so the walk has to end at the match; returning
        // it asks for that.
        platform::forEachTopLevelWindow([&](const platform::TopLevelWindow& w) {
            shown = w.title == "Version Error";
            return shown;
        });
        return shown;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool connected = station->waitForConnection(60000);
    // This command brings up the version error box. It is sent only on a live connection, and the
    // wait for the box is skipped without one.
    if (connected) station->send("BDVN");
    while (connected && !boxShown() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Results are kept in variables and checked at the end, because an ASSERT here would leave the
    // player process running.
    const bool shown = boxShown();
    // Sent whether or not the box appeared, so that the player is ended in either case.
    kill(player, SIGTERM);
    int status = 0;
    pid_t done = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // WNOHANG makes waitpid return 0 while the player runs, so a player that hangs shows up after
    // 20 seconds instead of blocking the test.
    while ((done = waitpid(player, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (done == 0) {
        // Cleans up a player that ignored the signal. The variable done stays 0, so the ASSERT
        // below still reports it.
        kill(player, SIGKILL);
        waitpid(player, &status, 0);
    }
    shm_unlink(ring.c_str());
    const std::string log = testsupport::readText(work + "/Log.html");
    EXPECT_TRUE(connected);
    EXPECT_TRUE(shown) << log;
    ASSERT_NE(done, 0) << "the player did not end while its box waited";
    // True only if the player exited by itself; a process killed by the signal's default action
    // would fail here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The log's closing line shows that the player went through its ordinary end, with the log
    // finished.
    EXPECT_NE(log.find("Logging ended</FONT><BR></BODY></HTML>\n"), std::string::npos) << log;
    EXPECT_FALSE(boxShown());
}
