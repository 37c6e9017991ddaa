// Entry points over what the control-station link reads from the network: the
// station's frames, carried out against a recording host, and discovery
// datagrams from a few senders, taken into the bounded peer list.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "stationlink/Client.h"
#include "stationlink/DiscoveryClient.h"
#include "stationlink/DiscoveryPacket.h"
#include "stationlink/DiscoveryPeer.h"
#include "tests/fuzz/FuzzTargets.h"
#include "tests/fuzz/Scratch.h"
#include "tests/stationlink/RecordingHost.h"

namespace fuzz {

// The first byte sets what the host answers (course, stage manager, zeroing,
// zoom, restart; the top three bits the reviewed stage's target count + 1);
// the rest is one frame a line.
void stationFrames(const uint8_t* data, size_t size) {
    if (size == 0) return;
    auto host = std::make_shared<stationtest::RecordingHost>();
    host->course = data[0] & 1;
    host->stages = data[0] & 2;
    host->zeroing = data[0] & 4;
    host->zoomTakes = data[0] & 8;
    host->restartWorks = data[0] & 16;
    host->reviewTargets = (data[0] >> 5) - 1;
    auto client = player::Client::create(host, std::make_shared<stationtest::FixedCatalog>());
    if (!client) std::abort();
    const std::string frames = asText(data + 1, size - 1);
    for (size_t start = 0; start <= frames.size();) {
        const size_t end = std::min(frames.find('\n', start), frames.size());
        client->queueMessage(frames.substr(start, end - start));
        start = end + 1;
    }
    client->processMessages();
}

// The first byte sets the station filter (bit 0: an allowed station, bits 1-2
// which of four loopback senders); then records of a sender byte (bits 0-1 the
// address, bits 2-7 the port), a byte of time passed since the last datagram
// (in tenths of a second), a big-endian two-byte length and that many datagram
// bytes. After every datagram the list stays within its bound and the station
// chosen is one the filter accepts.
void discoveryDatagrams(const uint8_t* data, size_t size) {
    if (size == 0) return;
    constexpr uint32_t kLoopback = 0x7F000001;
    player::StationFilter filter;
    filter.restricted = data[0] & 1;
    filter.allowed = kLoopback + ((data[0] >> 1) & 3);
    const udpdiscovery::PeerListBound bound = filter.bound();
    const udpdiscovery::DiscoverySettings settings;
    std::vector<udpdiscovery::PeerRecord> peers;
    uint64_t now = 0;
    for (size_t at = 1; at + 4 <= size;) {
        const uint8_t sender = data[at];
        now += 100u * data[at + 1];
        const size_t length = std::min<size_t>((size_t(data[at + 2]) << 8) | data[at + 3], size - at - 4);
        at += 4;
        udpdiscovery::impl::handleDatagram(peers, settings, 99, data + at, length, kLoopback + (sender & 3),
                                           uint16_t(5000 + (sender >> 2)), now);
        udpdiscovery::impl::keepWithinBound(peers, bound);
        udpdiscovery::impl::forgetSilentPeers(peers, settings.peerLifetimeMs, now);
        if (peers.size() > bound.maxPeers) std::abort();
        const udpdiscovery::PeerRecord* station = filter.choose(peers);
        if (station && !filter.accepts(*station)) std::abort();
        at += length;
    }
}

}  // namespace fuzz
