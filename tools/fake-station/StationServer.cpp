/*
 * Runs a WebSocket server on a background thread and lets other threads send to the current
 * connection, close it or wait for what it does. Handlers are installed before listening, and the
 * thread starts last. From then on they record the connection, its open flag and the received
 * frames under one mutex and signal one condition variable. Accessors copy that state under the
 * same mutex, while the waiting methods sleep on the condition. Destruction stops the server and
 * joins its thread before the shared state goes. The announcer works apart from all this.
 */
#include "tools/fake-station/StationServer.h"

#include <websocketpp/config/asio_no_tls.hpp>
#include <websocketpp/server.hpp>

#include <chrono>

namespace fakestation {

using Server = websocketpp::server<websocketpp::config::asio>;

struct StationServer::Impl {
    Server server;
    mutable std::mutex lock;
    mutable std::condition_variable changed;
    std::vector<std::string> frames;
    // A weak handle: it does not keep the connection alive, and using it after the connection is
    // gone yields an error.
    websocketpp::connection_hdl connection;
    bool open = false;
    // Counts openings and is not lowered on close, so one reconnect makes it 2.
    int connections = 0;
    std::function<void(const std::string&)> observer;
    // A connection that reads nothing waits for no transfer that would keep it.
    Server::connection_ptr paused;

    // The connection of the player connected last; false when it is closed.
    bool openConnection(websocketpp::connection_hdl& hdl) const {
        // Handle and flag are read together; the lock is released on return, so callers use the
        // server without holding it.
        std::lock_guard<std::mutex> guard(lock);
        hdl = connection;
        return open;
    }
};

StationServer::StationServer() : impl_(new Impl()) {}

std::unique_ptr<StationServer> StationServer::start(const std::string& address, int port, std::string& error) {
    std::unique_ptr<StationServer> s(new StationServer());
    // The handlers keep this raw pointer, which stays valid when the owning unique_ptr is moved to
    // the caller.
    Impl* impl = s->impl_.get();
    Server& server = impl->server;
    try {
        server.clear_access_channels(websocketpp::log::alevel::all);
        server.clear_error_channels(websocketpp::log::elevel::all);
        server.init_asio();
        server.set_reuse_addr(true);
        server.set_open_handler([impl](websocketpp::connection_hdl hdl) {
            std::lock_guard<std::mutex> guard(impl->lock);
            impl->connection = hdl;
            impl->open = true;
            ++impl->connections;
            impl->changed.notify_all();
        });
        server.set_close_handler([impl](websocketpp::connection_hdl) {
            std::lock_guard<std::mutex> guard(impl->lock);
            impl->open = false;
            impl->changed.notify_all();
        });
        server.set_message_handler([impl](websocketpp::connection_hdl, Server::message_ptr message) {
            // Copied under the lock but called outside it, so an observer may call send() or
            // frames() without deadlocking. The frame is stored only afterwards.
            std::function<void(const std::string&)> observer;
            {
                std::lock_guard<std::mutex> guard(impl->lock);
                observer = impl->observer;
            }
            if (observer) observer(message->get_payload());
            std::lock_guard<std::mutex> guard(impl->lock);
            impl->frames.push_back(message->get_payload());
            impl->changed.notify_all();
        });
        asio::error_code ec;
        auto ip = asio::ip::make_address(address, ec);
        if (ec) {
            error = "bad address " + address;
            return nullptr;
        }
        server.listen(asio::ip::tcp::endpoint(ip, static_cast<unsigned short>(port)));
        server.start_accept();
        // Port 0 lets the system choose, so the real number is read back from the socket.
        s->port_ = server.get_local_endpoint(ec).port();
        if (ec) {
            error = ec.message();
            return nullptr;
        }
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
    s->thread_ = std::thread([impl] { impl->server.run(); });
    return s;
}

StationServer::~StationServer() {
    // Makes run() return so that the join can finish. Destroying the object from an observer would
    // make the thread join itself.
    impl_->server.stop();
    if (thread_.joinable()) thread_.join();
}

void StationServer::setFrameObserver(std::function<void(const std::string&)> observer) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    impl_->observer = std::move(observer);
}

// True means the frame was queued, not that it arrived. A connection lost after the check is
// reported through ec instead of an exception.
bool StationServer::send(const std::string& text) {
    websocketpp::connection_hdl hdl;
    if (!impl_->openConnection(hdl)) return false;
    std::error_code ec;
    impl_->server.send(hdl, text, websocketpp::frame::opcode::text, ec);
    return !ec;
}

// Only begins the closing; connected() stays true until the close handler runs, which
// waitForDisconnection() can await.
bool StationServer::closeConnection() {
    websocketpp::connection_hdl hdl;
    if (!impl_->openConnection(hdl)) return false;
    std::error_code ec;
    impl_->server.close(hdl, websocketpp::close::status::normal, "course over", ec);
    return !ec;
}

bool StationServer::stopReading() {
    websocketpp::connection_hdl hdl;
    if (!impl_->openConnection(hdl)) return false;
    std::error_code ec;
    auto con = impl_->server.get_con_from_hdl(hdl, ec);
    if (!con || con->pause_reading()) return false;
    std::lock_guard<std::mutex> guard(impl_->lock);
    impl_->paused = con;
    return true;
}

std::vector<std::string> StationServer::frames() const {
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->frames;
}

bool StationServer::connected() const {
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->open;
}

int StationServer::connections() const {
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->connections;
}

// The test runs with the lock held, so it must not call this object's methods. Frames already
// received count at once.
bool StationServer::waitFor(const std::function<bool(const std::vector<std::string>&)>& test, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(impl_->lock);
    return impl_->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return test(impl_->frames); });
}

bool StationServer::waitForConnection(int timeoutMs) const {
    std::unique_lock<std::mutex> lock(impl_->lock);
    return impl_->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return impl_->open; });
}

// Also true at once when nobody has connected yet.
bool StationServer::waitForDisconnection(int timeoutMs) const {
    std::unique_lock<std::mutex> lock(impl_->lock);
    return impl_->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return !impl_->open; });
}

bool Announcer::start(const std::string& address, int port, int periodMs, const std::string& userData) {
    udpdiscovery::DiscoverySettings s;
    s.port = port;
    s.canBeDiscovered = true;
    s.canDiscover = false;
    s.announcePeriodMs = periodMs;
    s.receiveTimeoutMs = 50;
    s.announceAddress = address;
    return peer_.start(s, userData);
}

}  // namespace fakestation
