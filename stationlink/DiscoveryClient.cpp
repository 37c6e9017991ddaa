/*
 * Finds the control station by watching the peers that announce themselves on the network. The
 * settings are turned into discovery parameters and a filter, and the peer is started with both;
 * the search then polls the peer's list until the filter picks a record or the caller asks to
 * stop. The filter also ranks the peers for the list's bound, so both uses share one rule.
 */
#include "stationlink/DiscoveryClient.h"

#include <chrono>
#include <thread>

#include "common/Log.h"
#include "platform/net/UdpSocket.h"

namespace player {

bool StationFilter::accepts(const udpdiscovery::PeerRecord& peer) const {
    if (peer.userData != DiscoveryClient::kStationUserData) return false;
    // Address 0 stands for none: a restricted filter without a readable address refuses every
    // peer.
    return !restricted || (allowed != 0 && peer.address == allowed);
}

const udpdiscovery::PeerRecord* StationFilter::choose(const std::vector<udpdiscovery::PeerRecord>& peers) const {
    // Walks from the end, where the newest peers stand, so the latest acceptable one wins.
    for (auto p = peers.rbegin(); p != peers.rend(); ++p)
        if (accepts(*p)) return &*p;
    return nullptr;
}

udpdiscovery::PeerListBound StationFilter::bound() const {
    udpdiscovery::PeerListBound bound;
    // Captured by value, so the rank function does not depend on this filter staying alive.
    const StationFilter filter = *this;
    bound.rank = [filter](const udpdiscovery::PeerRecord& peer) { return filter.accepts(peer) ? 1 : 0; };
    return bound;
}

std::shared_ptr<DiscoveryClient> DiscoveryClient::create(const NetworkSettings& network) {
    std::shared_ptr<DiscoveryClient> client(new DiscoveryClient());
    auto& s = client->settings_;
    s.port = network.discoveryPort;
    s.applicationId = 0x32525354;
    s.receiveTimeoutMs = 200;
    s.announcePeriodMs = 5000;
    s.peerLifetimeMs = 10000;
    s.canBeDiscovered = false;
    s.canDiscover = true;
    s.discoverSelf = false;
    s.samePeerMode = 1;
    s.bindAddress = network.bindAddress;
    s.announceAddress = network.announceAddress;
    if (!network.allowedStation.empty()) {
        client->filter_.restricted = true;
        // An address that cannot be read lets no station in; the log says why.
        if (!platform::UdpSocket::parseAddress(network.allowedStation, client->filter_.allowed)) {
            Log::error("Network.ini: AllowedStation %s is not an IPv4 address; no station is accepted",
                       network.allowedStation.c_str());
            client->filter_.allowed = 0;
        }
    }
    // The filter must be complete by now, because bound() copies it.
    if (!client->peer_.start(s, std::string(), client->filter_.bound())) {
        Log::error("Unable to start the discovery client");
        return nullptr;
    }
    return client;
}

DiscoveryClient::~DiscoveryClient() { peer_.stop(true); }

bool DiscoveryClient::findServer(const std::function<bool()>& stopRequested) {
    for (;;) {
        if (stopRequested && stopRequested()) return false;
        const auto peers = peer_.listDiscovered();
        // Any peer may announce itself after the station, so the newest peer alone decides nothing.
        if (const udpdiscovery::PeerRecord* station = filter_.choose(peers)) {
            address_ = udpdiscovery::ipToString(station->address);
            Log::write(Log::Information, "Control station found at %s", address_.c_str());
            return true;
        }
        // Waits in slices of 50 ms so that a stop request is noticed within about one slice, not
        // after the full poll time.
        for (int waited = 0; waited < kPollMs; waited += 50) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (stopRequested && stopRequested()) return false;
        }
    }
}

}  // namespace player
