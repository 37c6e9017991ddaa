#pragma once
// The player's use of discovery: it listens (never announces) until a peer
// announcing "Control Station" is heard, and keeps that peer's address.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "stationlink/DiscoveryPeer.h"
#include "stationlink/NetworkSettings.h"

namespace player {

// Which peers may be the station: those announcing "Control Station", and when
// an allowed station is set, only the one at that address.
struct StationFilter {
    bool restricted = false;
    uint32_t allowed = 0;  // with restricted, 0 (an unreadable address) accepts none

    bool accepts(const udpdiscovery::PeerRecord& peer) const;
    // The accepted peer first heard most recently; null when none is accepted.
    const udpdiscovery::PeerRecord* choose(const std::vector<udpdiscovery::PeerRecord>& peers) const;
    // The peer list's bound, in which accepted peers are kept before any other.
    udpdiscovery::PeerListBound bound() const;
};

class DiscoveryClient {
public:
    static constexpr const char* kStationUserData = "Control Station";
    static constexpr int kPollMs = 500;

    // A listening peer on the settings' address and port; empty (after
    // "Unable to start the discovery client") when it cannot start.
    static std::shared_ptr<DiscoveryClient> create(const NetworkSettings& settings);
    // Stops the peer and waits for its worker.
    ~DiscoveryClient();

    // Waits until a station announces itself (true, address set) or until
    // stopRequested answers true (false); it is asked at least every 50 ms.
    bool findServer(const std::function<bool()>& stopRequested);

    const std::string& address() const { return address_; }
    int boundPort() const { return peer_.boundPort(); }
    // How many peers the list holds now.
    size_t peerCount() const { return peer_.listDiscovered().size(); }

private:
    DiscoveryClient() = default;

    udpdiscovery::DiscoverySettings settings_;
    udpdiscovery::Peer peer_;
    std::string address_;
    StationFilter filter_;
};

}  // namespace player
