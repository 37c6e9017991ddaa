#pragma once
// A discovery peer: announces itself by UDP datagrams, listens for others, or
// both, on a worker thread of its own, and keeps the list of peers it heard.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "stationlink/DiscoveryPacket.h"

namespace udpdiscovery {

// How many peers a listening peer keeps, and which it keeps first when more
// senders announce themselves: announcements from ever-new addresses and ports
// must neither grow the list without end nor push out the peer its owner waits for.
struct PeerListBound {
    static constexpr size_t kDefaultMaxPeers = 64;
    size_t maxPeers = kDefaultMaxPeers;
    // Peers of a higher rank are kept first; without it every peer ranks alike.
    std::function<int(const PeerRecord&)> rank;
};

namespace impl {

// Brings the list back within the bound once new senders were appended: each
// newcomer takes the place of the least recently heard peer of the lowest rank,
// unless every other peer ranks above it, when the newcomer is dropped.
void keepWithinBound(std::vector<PeerRecord>& peers, const PeerListBound& bound);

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

    // Stops a started peer without waiting, then starts anew, keeping its list
    // within the bound; false when the sockets cannot be made or bound.
    bool start(const DiscoverySettings& settings, const std::string& userData,
               const PeerListBound& bound = PeerListBound());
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
