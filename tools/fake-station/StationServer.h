#pragma once
// A stand-in control station: a WebSocket server on a loopback port and an
// announcer of "Control Station" datagrams, each on a thread of its own. It
// keeps every frame it receives; waits are bounded by the caller's timeout.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "stationlink/DiscoveryPeer.h"

namespace fakestation {

class StationServer {
public:
    // Listens on the address and port (0: a free one); empty when it cannot.
    static std::unique_ptr<StationServer> start(const std::string& address, int port, std::string& error);
    ~StationServer();

    int port() const { return port_; }
    // Called on the server's thread for every frame received, before waiters wake.
    void setFrameObserver(std::function<void(const std::string&)> observer);
    // Sends one text frame to the player connected last; false without one.
    bool send(const std::string& text);
    // Closes the player's connection with a closing handshake.
    bool closeConnection();
    // Reads nothing more from the player connected last, as a station that hangs.
    bool stopReading();

    std::vector<std::string> frames() const;
    bool connected() const;
    int connections() const;
    // Waits until the test holds for the frames received so far, or the time is up.
    bool waitFor(const std::function<bool(const std::vector<std::string>&)>& test, int timeoutMs) const;
    bool waitForConnection(int timeoutMs) const;
    bool waitForDisconnection(int timeoutMs) const;

private:
    struct Impl;
    StationServer();
    std::unique_ptr<Impl> impl_;
    std::thread thread_;
    int port_ = 0;
};

// Announces "Control Station" to the address and port every period.
class Announcer {
public:
    bool start(const std::string& address, int port, int periodMs, const std::string& userData = "Control Station");
    void stop() { peer_.stop(true); }
    ~Announcer() { stop(); }

private:
    udpdiscovery::Peer peer_;
};

}  // namespace fakestation
