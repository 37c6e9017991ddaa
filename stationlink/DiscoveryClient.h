#pragma once
// The player's use of discovery: it listens (never announces) until a peer
// announcing "Control Station" is heard, and keeps that peer's address.
#include <functional>
#include <memory>
#include <string>

#include "stationlink/DiscoveryPeer.h"
#include "stationlink/NetworkSettings.h"

namespace player {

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

private:
    DiscoveryClient() = default;

    udpdiscovery::DiscoverySettings settings_;
    udpdiscovery::Peer peer_;
    std::string address_;
    bool restricted_ = false;
    uint32_t allowed_ = 0;
};

}  // namespace player
