/*
 * Packs and unpacks discovery datagrams and applies received ones to a list of peers the caller
 * owns. handleDatagram has readPacket check the bytes, filters by application and sender, then
 * adds, refreshes or removes one record; expiry is a separate pass over the same list. Nothing
 * here locks, so a caller sharing the list between threads must hold a lock of its own.
 */
#include "stationlink/DiscoveryPacket.h"

#include <algorithm>
#include <cstring>

namespace udpdiscovery {
namespace impl {

namespace {

const char kMagic[4] = {'R', 'N', '6', 'U'};

// Writes value big-endian at p; returns the byte after it.
uint8_t* putBig(uint8_t* p, uint64_t value, int bytes) {
    // The highest byte goes first: 0x0102 in 2 bytes is shifted by 8, then by 0, which writes 01
    // and 02.
    for (int i = bytes - 1; i >= 0; --i) *p++ = static_cast<uint8_t>(value >> (8 * i));
    return p;
}

uint64_t getBig(const uint8_t* p, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}

bool samePeer(const PeerRecord& r, int mode, uint32_t address, uint16_t port) {
    // Under a mode other than 0 and 1 no record matches, so each announcement adds a record and a
    // leaving packet removes none.
    if (mode == 0) return r.address == address;
    if (mode == 1) return r.address == address && r.port == port;
    return false;
}

}  // namespace

bool writePacket(const AnnounceHeader& header, const std::string& userData, size_t paddingLength,
                 std::vector<uint8_t>& out) {
    if (userData.size() > kMaxUserData || paddingLength > kMaxPadding) return false;
    // Both lengths can pass their own limits and still not fit together: 29 + 32768 + 32768 is
    // 65565, above 65536.
    if (kHeaderSize + userData.size() + paddingLength > kMaxPacket) return false;
    // The whole datagram is sized first and filled in place (the padding stays
    // zero): growing it piece by piece from a reserved buffer made the compiler
    // see a copy beyond the magic's four bytes at -O2.
    out.assign(kHeaderSize + userData.size() + paddingLength, 0);
    uint8_t* p = std::copy(kMagic, kMagic + 4, out.data());
    p = putBig(p, 0, 4);
    *p++ = header.packetType;
    p = putBig(p, header.applicationId, 4);
    p = putBig(p, header.peerId, 4);
    p = putBig(p, header.snapshotIndex, 8);
    p = putBig(p, userData.size(), 2);
    p = putBig(p, paddingLength, 2);
    std::copy(userData.begin(), userData.end(), p);
    return true;
}

bool readPacket(const uint8_t* data, size_t size, AnnounceHeader& header, std::string& userData) {
    // The length test must come first, since the magic and the fixed offsets below are read
    // without further checks.
    if (size <= kHeaderSize - 1 || std::memcmp(data, kMagic, 4) != 0) return false;
    header.packetType = data[8];
    if (header.packetType != kPacketAnnounce && header.packetType != kPacketLeaving) return false;
    header.applicationId = static_cast<uint32_t>(getBig(data + 9, 4));
    header.peerId = static_cast<uint32_t>(getBig(data + 13, 4));
    header.snapshotIndex = getBig(data + 17, 8);
    header.userDataLength = static_cast<uint16_t>(getBig(data + 25, 2));
    header.paddingLength = static_cast<uint16_t>(getBig(data + 27, 2));
    if (header.userDataLength > kMaxUserData || header.paddingLength > kMaxPadding) return false;
    const size_t rest = size - kHeaderSize;
    // The lengths are taken off one at a time so that the unsigned difference cannot wrap. Of 40
    // bytes, 11 follow the header; 8 of user data leave 3, so a padding of 4 is refused. Surplus
    // bytes are ignored.
    if (rest < header.userDataLength) return false;
    if (rest - header.userDataLength < header.paddingLength) return false;
    userData.assign(reinterpret_cast<const char*>(data + kHeaderSize), header.userDataLength);
    return true;
}

void handleDatagram(std::vector<PeerRecord>& peers, const DiscoverySettings& settings, uint32_t ownPeerId,
                    const uint8_t* data, size_t size, uint32_t fromAddress, uint16_t fromPort, uint64_t now) {
    AnnounceHeader header;
    std::string userData;
    if (!readPacket(data, size, header, userData)) return;
    if (header.applicationId != settings.applicationId) return;
    if (header.peerId == ownPeerId && !settings.discoverSelf) return;

    auto known = std::find_if(peers.begin(), peers.end(), [&](const PeerRecord& r) {
        return samePeer(r, settings.samePeerMode, fromAddress, fromPort);
    });
    if (header.packetType == kPacketLeaving) {
        if (known != peers.end()) peers.erase(known);
        return;
    }
    // New records go at the end, where keepWithinBound looks for the newcomer.
    if (known == peers.end()) {
        PeerRecord r;
        r.address = fromAddress;
        r.port = fromPort;
        r.userData = userData;
        r.snapshotIndex = header.snapshotIndex;
        r.lastSeen = now;
        peers.push_back(std::move(r));
        return;
    }
    // UDP may reorder or repeat datagrams, so only a higher index replaces the text; with 7
    // stored, a late 6 just refreshes lastSeen.
    if (header.snapshotIndex > known->snapshotIndex) {
        known->userData = userData;
        known->snapshotIndex = header.snapshotIndex;
    }
    known->lastSeen = now;
}

void forgetSilentPeers(std::vector<PeerRecord>& peers, int lifetimeMs, uint64_t now) {
    peers.erase(std::remove_if(peers.begin(), peers.end(),
                               [&](const PeerRecord& r) {
                                   // The first test keeps the unsigned subtraction from wrapping.
                                   // With a lifetime of 10000, a peer heard at 5000 stays at 15000
                                   // and goes at 15001.
                                   return now > r.lastSeen && now - r.lastSeen > static_cast<uint64_t>(lifetimeMs);
                               }),
                peers.end());
}

}  // namespace impl
}  // namespace udpdiscovery
