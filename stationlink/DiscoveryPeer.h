#pragma once
// A discovery peer: announces itself by UDP datagrams, listens for others, or
// both, on a worker thread of its own, and keeps the list of peers it heard.
#include <memory>
#include <string>
#include <vector>

#include "stationlink/DiscoveryPacket.h"

namespace udpdiscovery {

namespace impl {

// A peer's environment, as the owning thread sees it.
class PeerEnvInterface {
public:
    virtual ~PeerEnvInterface() = default;
    // Later announcements carry this text.
    virtual void setUserData(const std::string& userData) = 0;
    // A copy of the peers heard, in order of first sighting.
    virtual std::vector<PeerRecord> listDiscovered() = 0;
    // Asks the worker to end at its next pass.
    virtual void exit() = 0;
};

// A thread handle that can be joined or let go once.
class MinimalisticThreadInterface {
public:
    virtual ~MinimalisticThreadInterface() = default;
    virtual void detach() = 0;
    virtual void join() = 0;
};

}  // namespace impl

class Peer {
public:
    Peer() = default;
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    // Stops a started peer without waiting, then starts anew; false when the
    // sockets cannot be made or bound.
    bool start(const DiscoverySettings& settings, const std::string& userData);
    // Ends the worker: waits for it (wait true) or lets it end on its own.
    void stop(bool wait);
    void setUserData(const std::string& userData);
    std::vector<PeerRecord> listDiscovered() const;
    // The port the listening socket is bound to, 0 when not listening.
    int boundPort() const { return boundPort_; }

private:
    std::shared_ptr<impl::PeerEnvInterface> env_;
    std::unique_ptr<impl::MinimalisticThreadInterface> thread_;
    int boundPort_ = 0;
};

// An IPv4 address in host order as dotted decimal text.
std::string ipToString(uint32_t address);

}  // namespace udpdiscovery
