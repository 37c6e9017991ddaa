// fake-station: a stand-in for the instructor's control station.
//
//   fake-station [--listen ADDRESS] [--port N] [--announce ADDRESS]
//                [--discovery-port N] [--category NAME] [--course NAME]
//                [--ammunition NAME] [--lanes N] [--names A,B,...]
//                [--review true|false] [--stop-after-shots N] [--timeout S]
//
// Announces itself as "Control Station" by datagrams to the announce address
// (127.0.0.1 unless told; never a broadcast by default), accepts the
// player's WebSocket connection on the listen address and port (127.0.0.1,
// 2096), and runs a scripted course: it asks for the player's name, sets the
// lanes, lists the categories and the category's courses, selects the course,
// starts it, answers every instruction and start prompt with "CONT", looks
// at the review of every stage ("RVSG", "STTG") and goes on with "CONT",
// optionally stops a stage ("STOP") after some shots, and when the course is
// complete ends it ("ENDC", "EXTC") and closes the connection, which ends the
// player. Every frame received is printed, the separators 0x01 and 0x02 shown
// as "|" and "/". Exit code 0 when the course was completed, 1 on a timeout
// or a refused command, 2 for bad arguments.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tools/fake-station/StationServer.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string shown(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\x01' ? '|' : c == '\x02' ? '/' : c;
    return out;
}

struct Options {
    std::string listen = "127.0.0.1";
    int port = 2096;
    std::string announce = "127.0.0.1";
    int discoveryPort = 28688;
    std::string category = "Lane Drills";
    std::string course = "Lane Drill";
    std::string ammunition = "Disabled";
    int lanes = 1;
    std::string names;
    std::string review = "false";
    int stopAfterShots = 0;
    int timeoutSeconds = 120;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) return false;
        const std::string v = argv[++i];
        if (a == "--listen") o.listen = v;
        else if (a == "--port") o.port = std::atoi(v.c_str());
        else if (a == "--announce") o.announce = v;
        else if (a == "--discovery-port") o.discoveryPort = std::atoi(v.c_str());
        else if (a == "--category") o.category = v;
        else if (a == "--course") o.course = v;
        else if (a == "--ammunition") o.ammunition = v;
        else if (a == "--lanes") o.lanes = std::atoi(v.c_str());
        else if (a == "--names") o.names = v;
        else if (a == "--review") o.review = v;
        else if (a == "--stop-after-shots") o.stopAfterShots = std::atoi(v.c_str());
        else if (a == "--timeout") o.timeoutSeconds = std::atoi(v.c_str());
        else return false;
    }
    return true;
}

class Script {
public:
    Script(fakestation::StationServer& server, const Options& o) : server_(server), o_(o) {
        deadline_ = Clock::now() + std::chrono::seconds(o.timeoutSeconds);
    }

    // Sends the command and waits for a frame of the reply code (empty: none expected).
    bool ask(const std::string& command, const std::string& reply) {
        const size_t seen = server_.frames().size();
        say(command);
        if (reply.empty()) return true;
        const bool ok = server_.waitFor(
            [&](const std::vector<std::string>& f) {
                for (size_t i = seen; i < f.size(); ++i)
                    if (f[i].compare(0, 4, reply) == 0) return true;
                return false;
            },
            remainingMs());
        if (!ok) std::printf("station: no %s after %s\n", reply.c_str(), shown(command).c_str());
        return ok;
    }

    void say(const std::string& command) {
        std::printf("station > %s\n", shown(command).c_str());
        std::fflush(stdout);
        server_.send(command);
    }

    int remainingMs() const {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
        return left > 0 ? static_cast<int>(left) : 0;
    }

    // Runs the course until it is complete; false at the deadline.
    bool runCourse() {
        size_t next = server_.frames().size();
        int shots = 0;
        bool stopped = false;
        auto lastPush = Clock::now() - std::chrono::seconds(10);
        bool waiting = false;  // an instruction, prompt or review waits for "CONT"
        while (remainingMs() > 0) {
            const auto frames = server_.frames();
            for (; next < frames.size(); ++next) {
                const std::string code = frames[next].substr(0, 4);
                if (code == "INST" || code == "SHST") waiting = true;
                else if (code == "RNST" || code == "SDEL") waiting = false;
                else if (code == "RNSH") ++shots;
                else if (code == "AACT") {
                    say("RVSG0");
                    say("STTG-1");
                    waiting = true;
                } else if (code == "CCOM") {
                    return true;
                }
            }
            if (o_.stopAfterShots > 0 && !stopped && shots >= o_.stopAfterShots) {
                say("STOP");
                stopped = true;
            }
            // A review takes "CONT" only after its delay: ask again every second.
            if (waiting && Clock::now() - lastPush > std::chrono::seconds(1)) {
                say("CONT");
                lastPush = Clock::now();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        std::printf("station: the course was not completed in time\n");
        return false;
    }

private:
    fakestation::StationServer& server_;
    Options o_;
    Clock::time_point deadline_;
};

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: fake-station [--listen A] [--port N] [--announce A] [--discovery-port N] "
                             "[--category C] [--course C] [--ammunition A] [--lanes N] [--names A,B] "
                             "[--review true|false] [--stop-after-shots N] [--timeout S]\n");
        return 2;
    }
    std::string error;
    auto server = fakestation::StationServer::start(o.listen, o.port, error);
    if (!server) {
        std::fprintf(stderr, "fake-station: cannot listen on %s:%d: %s\n", o.listen.c_str(), o.port, error.c_str());
        return 1;
    }
    server->setFrameObserver([](const std::string& frame) {
        std::printf("player  < %s\n", shown(frame).c_str());
        std::fflush(stdout);
    });
    fakestation::Announcer announcer;
    if (!announcer.start(o.announce, o.discoveryPort, 1000)) {
        std::fprintf(stderr, "fake-station: cannot announce to %s:%d\n", o.announce.c_str(), o.discoveryPort);
        return 1;
    }
    std::printf("station: listening on %s:%d, announcing to %s:%d\n", o.listen.c_str(), server->port(),
                o.announce.c_str(), o.discoveryPort);
    std::fflush(stdout);

    Script script(*server, o);
    if (!server->waitForConnection(script.remainingMs())) {
        std::printf("station: no player connected\n");
        return 1;
    }
    announcer.stop();
    std::string names;
    for (char c : o.names) names += c == ',' ? '\x01' : c;
    if (names.empty()) names = "1";
    const std::string sep = "\x01";
    const bool ok = script.ask("GTNM", "NAME") &&
                    script.ask("SSID" + std::to_string(o.lanes) + sep + o.review + sep + names, "SIDS") &&
                    script.ask("GTCG", "CATG") && script.ask("STCG" + o.category, "CGST") &&
                    script.ask("GTCS", "CORS") &&
                    script.ask("STCS" + o.category + sep + o.course + sep + o.ammunition, "CSST") &&
                    script.ask("GTSC", "SHCT");
    if (!ok) return 1;
    // The course is loaded by the player's next frame; then it is started.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    script.say("PLAY");
    if (!script.runCourse()) return 1;
    script.say("ENDC");
    if (!script.ask("GTST", "SHTL") || !script.ask("EXTC", "SHCS")) return 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::printf("station: course complete, closing the connection\n");
    std::fflush(stdout);
    server->closeConnection();
    server->waitForDisconnection(2000);
    return 0;
}
