#include "stationlink/DiscoveryClient.h"

#include <chrono>
#include <thread>

#include "common/Log.h"
#include "platform/net/UdpSocket.h"

namespace player {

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
        client->restricted_ = true;
        // An address that cannot be read lets no station in; the log says why.
        if (!platform::UdpSocket::parseAddress(network.allowedStation, client->allowed_)) {
            Log::error("Network.ini: AllowedStation %s is not an IPv4 address; no station is accepted",
                       network.allowedStation.c_str());
            client->allowed_ = 0;
        }
    }
    if (!client->peer_.start(s, std::string())) {
        Log::error("Unable to start the discovery client");
        return nullptr;
    }
    return client;
}

DiscoveryClient::~DiscoveryClient() { peer_.stop(true); }

bool DiscoveryClient::findServer(const std::function<bool()>& stopRequested) {
    const std::string wanted = kStationUserData;
    for (;;) {
        if (stopRequested && stopRequested()) return false;
        auto peers = peer_.listDiscovered();
        if (restricted_) {
            std::vector<udpdiscovery::PeerRecord> allowed;
            for (const auto& p : peers)
                if (allowed_ != 0 && p.address == allowed_) allowed.push_back(p);
            peers.swap(allowed);
        }
        if (!peers.empty() && peers.back().userData == wanted) {
            address_ = udpdiscovery::ipToString(peers.back().address);
            Log::write(Log::Information, "Control station found at %s", address_.c_str());
            return true;
        }
        for (int waited = 0; waited < kPollMs; waited += 50) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (stopRequested && stopRequested()) return false;
        }
    }
}

}  // namespace player
