/*
 * Wraps one IPv4 datagram socket whose descriptor is closed with the object that owns it. Callers
 * see addresses and ports in host order; they are swapped to network order only where a socket
 * address is filled or read.
 */
#include "platform/net/UdpSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

std::unique_ptr<UdpSocket> UdpSocket::create(bool allowBroadcast, int receiveTimeoutMs) {
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (fd < 0) return nullptr;
    // From here the object owns fd, so the early returns below close it through the destructor.
    std::unique_ptr<UdpSocket> s(new UdpSocket(fd));
    if (allowBroadcast) {
        int on = 1;
        if (::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) return nullptr;
    }
    // 1500 ms becomes 1 s and 500000 us. With zero or less no timeout is set, and receive waits
    // until a datagram comes.
    if (receiveTimeoutMs > 0) {
        timeval tv{};
        tv.tv_sec = receiveTimeoutMs / 1000;
        tv.tv_usec = (receiveTimeoutMs % 1000) * 1000;
        if (::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0) return nullptr;
    }
    return s;
}

UdpSocket::~UdpSocket() {
    if (fd_ >= 0) ::close(fd_);
}

bool UdpSocket::parseAddress(const std::string& text, uint32_t& address) {
    in_addr a{};
    if (::inet_pton(AF_INET, text.c_str(), &a) != 1) return false;
    address = ntohl(a.s_addr);
    return true;
}

bool UdpSocket::bind(const std::string& address, uint16_t port, bool reuseAddress) {
    uint32_t host = 0;
    if (!parseAddress(address, host)) return false;
    if (reuseAddress) {
        int on = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    }
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = htonl(host);
    return ::bind(fd_, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0;
}

// Asks the kernel, so after a bind to port 0 this is the port it picked.
uint16_t UdpSocket::localPort() const {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return 0;
    return ntohs(sa.sin_port);
}

bool UdpSocket::sendTo(uint32_t address, uint16_t port, const uint8_t* data, size_t size) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = htonl(address);
    ssize_t n = ::sendto(fd_, data, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
    return n == static_cast<ssize_t>(size);
}

// The buffer is never resized: its current size is the room for the datagram, a longer one is cut
// to it, and size tells how many bytes count.
bool UdpSocket::receive(std::vector<uint8_t>& buffer, size_t& size, uint32_t& fromAddress, uint16_t& fromPort) {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    ssize_t n;
    // A signal during the wait is not a missing datagram, so the call is made again; a timeout
    // sets another errno and ends the loop.
    do {
        n = ::recvfrom(fd_, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&sa), &len);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return false;
    size = static_cast<size_t>(n);
    fromAddress = ntohl(sa.sin_addr.s_addr);
    fromPort = ntohs(sa.sin_port);
    return true;
}

}  // namespace platform
