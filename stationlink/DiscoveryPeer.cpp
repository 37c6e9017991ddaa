/*
 * Runs a discovery peer on a worker thread that announces periodically, listens, or both. Peer is
 * the owner's handle: start prepares a PeerEnv and then launches the thread, whose loop sends,
 * receives and passes datagrams through handleDatagram, keepWithinBound and forgetSilentPeers.
 * Owner and worker share the peer list, the user data and the exit flag under one mutex; sockets
 * and settings are set before the thread exists and need no lock. Stopping raises the flag, and
 * the worker ends when its loop next checks it.
 */
#include "stationlink/DiscoveryPeer.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <random>
#include <thread>

#include "platform/net/UdpSocket.h"

namespace udpdiscovery {

namespace impl {

namespace {

uint64_t nowMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

int rankOf(const PeerListBound& bound, const PeerRecord& peer) { return bound.rank ? bound.rank(peer) : 0; }

}  // namespace

void keepWithinBound(std::vector<PeerRecord>& peers, const PeerListBound& bound) {
    while (peers.size() > bound.maxPeers) {
        // Reached only with a bound of 0: a lone newcomer has no other peer to be compared with,
        // and the search below would find no victim to erase.
        if (peers.size() == 1) {
            peers.clear();
            return;
        }
        const int newcomer = rankOf(bound, peers.back());
        auto victim = peers.end();
        int victimRank = 0;
        // The search stops short of the last element, the newcomer. With a bound of 2, A of rank
        // 1, B of rank 0 and newcomer C of rank 0, B goes; had A and B both rank 1, C would go.
        for (auto p = peers.begin(); p + 1 != peers.end(); ++p) {
            const int rank = rankOf(bound, *p);
            if (victim == peers.end() || rank < victimRank || (rank == victimRank && p->lastSeen < victim->lastSeen)) {
                victim = p;
                victimRank = rank;
            }
        }
        if (victimRank > newcomer) peers.pop_back();
        else peers.erase(victim);
    }
}

class PeerEnv : public PeerEnvInterface, public std::enable_shared_from_this<PeerEnv> {
public:
    // Makes the sockets; false (after a message on the error stream) when one fails.
    bool start(const DiscoverySettings& settings, const std::string& userData, const PeerListBound& bound) {
        settings_ = settings;
        userData_ = userData;
        bound_ = bound;
        std::mt19937 random(static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
                            std::random_device{}());
        // The random id lets the worker recognise its own broadcasts and skip them when
        // discoverSelf is off.
        peerId_ = random();
        if (!settings_.canDiscover && !settings_.canBeDiscovered) {
            std::fprintf(stderr, "udpdiscovery::Peer can't discover and can't be discovered\n");
            return false;
        }
        sendSocket_ = platform::UdpSocket::create(true, settings_.receiveTimeoutMs);
        if (!sendSocket_) {
            std::fprintf(stderr, "udpdiscovery::Peer can't create socket\n");
            return false;
        }
        if (settings_.canDiscover) {
            bindSocket_ = platform::UdpSocket::create(false, settings_.receiveTimeoutMs);
            if (!bindSocket_) {
                sendSocket_.reset();
                std::fprintf(stderr, "udpdiscovery::Peer can't create binding socket\n");
                return false;
            }
            if (!bindSocket_->bind(settings_.bindAddress, static_cast<uint16_t>(settings_.port), true)) {
                bindSocket_.reset();
                sendSocket_.reset();
                std::fprintf(stderr, "udpdiscovery::Peer can't bind socket\n");
                return false;
            }
        }
        // An address that cannot be parsed does not fail the start; announcements then go to
        // 255.255.255.255.
        if (!platform::UdpSocket::parseAddress(settings_.announceAddress, announceAddress_))
            announceAddress_ = 0xFFFFFFFFu;
        buffer_.resize(65536);
        return true;
    }

    int boundPort() const { return bindSocket_ ? bindSocket_->localPort() : 0; }

    void run() {
        bool announced = false;
        uint64_t lastAnnounce = 0;
        for (;;) {
            bool exiting;
            {
                // The lock covers just the flag, because send below takes the same mutex, which is
                // not recursive.
                std::lock_guard<std::mutex> guard(lock_);
                exiting = exit_;
            }
            if (exiting) {
                if (settings_.canBeDiscovered) send(kPacketLeaving);
                return;
            }
            const uint64_t now = nowMs();
            // The first pass announces at once. Later the period is checked once per pass and must
            // be exceeded, so the gap between announcements is somewhat longer than the period.
            if (settings_.canBeDiscovered &&
                (!announced || now - lastAnnounce > static_cast<uint64_t>(settings_.announcePeriodMs))) {
                send(kPacketAnnounce);
                announced = true;
                lastAnnounce = now;
            }
            if (!settings_.canDiscover) {
                // With no receive to wait in, this sleep paces the loop; it also delays how soon a
                // raised exit flag is seen.
                std::this_thread::sleep_for(std::chrono::milliseconds(settings_.receiveTimeoutMs));
                continue;
            }
            size_t size = 0;
            uint32_t from = 0;
            uint16_t fromPort = 0;
            // Receiving comes before the lock is taken, so listDiscovered, setUserData and exit do
            // not have to wait for a datagram.
            const bool received = bindSocket_->receive(buffer_, size, from, fromPort);
            std::lock_guard<std::mutex> guard(lock_);
            if (received) {
                handleDatagram(peers_, settings_, peerId_, buffer_.data(), size, from, fromPort, nowMs());
                keepWithinBound(peers_, bound_);
            }
            // Runs when nothing was received too, so peers expire even on a silent network.
            forgetSilentPeers(peers_, settings_.peerLifetimeMs, nowMs());
        }
    }

    void setUserData(const std::string& userData) override {
        std::lock_guard<std::mutex> guard(lock_);
        userData_ = userData;
    }

    std::vector<PeerRecord> listDiscovered() override {
        std::lock_guard<std::mutex> guard(lock_);
        return peers_;
    }

    void exit() override {
        std::lock_guard<std::mutex> guard(lock_);
        exit_ = true;
    }

private:
    void send(PacketType type) {
        std::string userData;
        {
            std::lock_guard<std::mutex> guard(lock_);
            userData = userData_;
        }
        AnnounceHeader header;
        header.packetType = type;
        header.applicationId = settings_.applicationId;
        header.peerId = peerId_;
        // Only the worker calls send, so the counter needs no lock. It rises with each packet,
        // which lets receivers tell newer text from older.
        header.snapshotIndex = snapshot_++;
        std::vector<uint8_t> packet;
        if (!writePacket(header, userData, 0, packet)) return;
        sendSocket_->sendTo(announceAddress_, static_cast<uint16_t>(settings_.port), packet.data(), packet.size());
    }

    DiscoverySettings settings_;
    PeerListBound bound_;
    uint32_t peerId_ = 0;
    uint32_t announceAddress_ = 0xFFFFFFFFu;
    std::unique_ptr<platform::UdpSocket> bindSocket_;
    std::unique_ptr<platform::UdpSocket> sendSocket_;
    std::vector<uint8_t> buffer_;
    uint64_t snapshot_ = 0;
    std::mutex lock_;
    bool exit_ = false;
    std::string userData_;
    std::vector<PeerRecord> peers_;
};

class MinimalisticThread : public MinimalisticThreadInterface {
public:
    explicit MinimalisticThread(std::thread thread) : thread_(std::move(thread)) {}
    ~MinimalisticThread() override {
        // Destroying a std::thread that is still joinable ends the program, so the thread is let
        // go first.
        if (thread_.joinable()) thread_.detach();
    }
    void detach() override {
        if (thread_.joinable()) thread_.detach();
    }
    void join() override {
        if (thread_.joinable()) thread_.join();
    }

private:
    std::thread thread_;
};

}  // namespace impl

// Does not wait for the worker; an owner that needs it gone must call stop(true) beforehand.
Peer::~Peer() { stop(false); }

bool Peer::start(const DiscoverySettings& settings, const std::string& userData, const PeerListBound& bound) {
    // Stopping first means that a failed start leaves the peer stopped, with an empty list and
    // port 0.
    stop(false);
    auto env = std::make_shared<impl::PeerEnv>();
    if (!env->start(settings, userData, bound)) return false;
    boundPort_ = env->boundPort();
    // The worker holds the environment, so a detached worker may outlive the peer.
    std::thread worker([env] { env->run(); });
    env_ = env;
    thread_ = std::make_unique<impl::MinimalisticThread>(std::move(worker));
    return true;
}

void Peer::stop(bool wait) {
    if (!env_) return;
    // The flag must be raised before this reference is dropped; the worker's own reference keeps
    // the environment alive until run returns.
    env_->exit();
    env_.reset();
    boundPort_ = 0;
    if (thread_) {
        if (wait) thread_->join();
        else thread_->detach();
        thread_.reset();
    }
}

void Peer::setUserData(const std::string& userData) {
    if (env_) env_->setUserData(userData);
}

std::vector<PeerRecord> Peer::listDiscovered() const {
    if (!env_) return {};
    return env_->listDiscovered();
}

std::string ipToString(uint32_t address) {
    // The highest byte comes first: 0x7F000001 gives 127.0.0.1.
    return std::to_string((address >> 24) & 0xFF) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

}  // namespace udpdiscovery
