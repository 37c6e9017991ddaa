#pragma once
// A UDP socket over IPv4 for the station discovery: bound or unbound, with a
// receive timeout, sending to and receiving from dotted addresses or numbers
// in host order.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class UdpSocket {
public:
    // An unbound socket for sending (broadcast allowed when asked); empty when
    // the socket cannot be made.
    static std::unique_ptr<UdpSocket> create(bool allowBroadcast, int receiveTimeoutMs);
    ~UdpSocket();
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    // Binds to the dotted IPv4 address and port (0 picks a free port), with
    // address reuse allowed. False when the address is not IPv4 text or the bind fails.
    bool bind(const std::string& address, uint16_t port, bool reuseAddress);
    // The port bound, 0 when unbound.
    uint16_t localPort() const;

    // One datagram to the address (host order) and port; false when not sent whole.
    bool sendTo(uint32_t address, uint16_t port, const uint8_t* data, size_t size);
    // Waits at most the receive timeout for one datagram; false for none. The
    // sender's address and port are given in host order.
    bool receive(std::vector<uint8_t>& buffer, size_t& size, uint32_t& fromAddress, uint16_t& fromPort);

    // Dotted IPv4 text to a number in host order; false when it is no such text.
    static bool parseAddress(const std::string& text, uint32_t& address);

private:
    explicit UdpSocket(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace platform
