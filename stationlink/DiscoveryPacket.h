#pragma once
// The discovery peers' datagram and the peer list it keeps up to date: a
// 29-byte big-endian header ("RN6U", reserved word, packet type, application
// id, peer id, snapshot index, user-data and padding lengths), the user data
// and the padding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace udpdiscovery {

// One discovered peer.
struct PeerRecord {
    uint32_t address = 0;  // IPv4, host order
    uint16_t port = 0;     // host order
    std::string userData;
    uint64_t snapshotIndex = 0;
    uint64_t lastSeen = 0;  // ms of the listening side's clock
};

// One peer's parameters, fixed once it has started.
struct DiscoverySettings {
    int port = 28688;
    uint32_t applicationId = 0x32525354;
    int receiveTimeoutMs = 200;
    int announcePeriodMs = 5000;
    int peerLifetimeMs = 10000;
    bool canBeDiscovered = false;
    bool canDiscover = true;
    bool discoverSelf = false;
    int samePeerMode = 1;  // 0 by address, 1 by address and port, else never the same
    // Where the listening socket is bound and where announcements go.
    std::string bindAddress = "0.0.0.0";
    std::string announceAddress = "255.255.255.255";
};

namespace impl {

enum PacketType : uint8_t { kPacketAnnounce = 0, kPacketLeaving = 1 };

constexpr size_t kHeaderSize = 29;
constexpr size_t kMaxUserData = 0x8000;
constexpr size_t kMaxPadding = 0x8000;
constexpr size_t kMaxPacket = 0x10000;

struct AnnounceHeader {
    uint8_t packetType = kPacketAnnounce;
    uint32_t applicationId = 0;
    uint32_t peerId = 0;
    uint64_t snapshotIndex = 0;
    uint16_t userDataLength = 0;
    uint16_t paddingLength = 0;
};

// The datagram for the header (its lengths are taken from the arguments) with
// the user data and zero padding; false when either is too long.
bool writePacket(const AnnounceHeader& header, const std::string& userData, size_t paddingLength,
                 std::vector<uint8_t>& out);

// A received datagram's header and user data; false when it is too short, has
// another magic or packet type, or holds fewer bytes than its lengths announce.
bool readPacket(const uint8_t* data, size_t size, AnnounceHeader& header, std::string& userData);

// Takes one received datagram into the list, as a peer with these settings and
// this peer id does at time now.
void handleDatagram(std::vector<PeerRecord>& peers, const DiscoverySettings& settings, uint32_t ownPeerId,
                    const uint8_t* data, size_t size, uint32_t fromAddress, uint16_t fromPort, uint64_t now);

// Drops every peer not heard for longer than the lifetime.
void forgetSilentPeers(std::vector<PeerRecord>& peers, int lifetimeMs, uint64_t now);

}  // namespace impl
}  // namespace udpdiscovery
