/*
 * Keeps a WebSocket link to a station and passes its frames to the player. run() finds the
 * address, connects and stays in the endpoint's loop, whose handlers put arriving frames into a
 * bounded queue; processMessages() empties that queue on its caller's thread, and replies leave
 * through send(). A failed attempt is retried and a link closed from this side is opened again,
 * while a close by the station ends the player. The transport, queue and settings locks are never
 * held together here; keep it so, to rule out deadlocks.
 */
#include "stationlink/Client.h"

#include <websocketpp/client.hpp>
#include <websocketpp/config/asio_no_tls_client.hpp>

#include "common/Log.h"
#include "stationlink/CourseCatalog.h"
#include "stationlink/DiscoveryClient.h"
#include "stationlink/StationHost.h"

namespace player {

using Endpoint = websocketpp::client<websocketpp::config::asio_client>;

// The WebSocket endpoint and what the client thread keeps of its connection.
struct Client::Transport {
    Endpoint endpoint;
    std::mutex lock;  // guards the observer, the failure count and the closing connection
    std::function<void()> connectObserver;
    int failuresInARow = 0;
    bool reconnecting = false;  // the player closed the last connection: the next one is logged
    // The connection the player is closing, its close code and why.
    bool closing = false;
    // Weak, so remembering the connection does not keep it alive.
    std::weak_ptr<void> closingConnection;
    int closingCode = 0;
    std::string closingWhy;
};

namespace {

bool sameConnection(const std::weak_ptr<void>& a, const std::weak_ptr<void>& b) {
    // Weak pointers have no equality operator; two belong together when neither orders before the
    // other. This also works once the connection is gone, and an empty pointer matches no real
    // connection.
    return !a.owner_before(b) && !b.owner_before(a);
}

std::string framesOfBytes(size_t frames, size_t bytes) {
    return std::to_string(frames) + " frames of " + std::to_string(bytes) + " bytes in all";
}

}  // namespace

Client::Client(std::shared_ptr<StationHost> host, std::shared_ptr<CourseCatalog> catalog)
    : host_(std::move(host)), catalog_(std::move(catalog)), transport_(new Transport()) {}

Client::~Client() = default;

std::shared_ptr<Client> Client::create(std::shared_ptr<StationHost> host, std::shared_ptr<CourseCatalog> catalog) {
    if (!host) return nullptr;
    std::shared_ptr<Client> client(new Client(std::move(host), std::move(catalog)));
    Endpoint& e = client->transport_->endpoint;
    try {
        e.set_access_channels(websocketpp::log::alevel::all);
        // Must follow the line above, which turns every channel on: this takes the frame contents
        // out of the log again.
        e.clear_access_channels(websocketpp::log::alevel::frame_payload);
        e.init_asio();
    } catch (const std::exception& ex) {
        Log::error("Client Error: %s", ex.what());
        return nullptr;
    }
    // The handlers hold a plain pointer because the client owns the endpoint that stores them; a
    // shared pointer would form a circle and the client would never be freed.
    Client* self = client.get();
    e.set_open_handler([self](websocketpp::connection_hdl) {
        std::lock_guard<std::mutex> guard(self->transport_->lock);
        // A first connection that succeeds at once is not logged, only one that ends a row of
        // failures or follows a close by the player.
        if (self->transport_->failuresInARow > 0 || self->transport_->reconnecting)
            Log::write(Log::Information, "Client: connected to %s", self->uri_.c_str());
        self->transport_->failuresInARow = 0;
        self->transport_->reconnecting = false;
    });
    e.set_interrupt_handler([](websocketpp::connection_hdl) {});
    e.set_close_handler([self](websocketpp::connection_hdl hdl) { self->onClose(hdl); });
    e.set_fail_handler([self](websocketpp::connection_hdl hdl) {
        std::string reason;
        std::error_code lookup;
        if (auto con = self->transport_->endpoint.get_con_from_hdl(hdl, lookup)) reason = con->get_ec().message();
        {
            std::lock_guard<std::mutex> guard(self->transport_->lock);
            // One entry for a row of failures, not one every half second.
            if (self->transport_->failuresInARow++ == 0)
                Log::write(Log::Warning, "Client: the station at %s does not answer (%s); trying again every %d ms",
                           self->uri_.c_str(), reason.c_str(), kReconnectDelayMs);
        }
        self->connectLater();
    });
    e.set_message_handler([self](websocketpp::connection_hdl hdl, Endpoint::message_ptr message) {
        // The payload is returned by reference, so moving it takes the text over without copying a
        // large frame.
        self->enqueue(hdl, std::move(message->get_raw_payload()));
    });
    // Returning true lets the library answer the ping with a pong.
    e.set_ping_handler([](websocketpp::connection_hdl, std::string) { return true; });
    e.set_pong_handler([](websocketpp::connection_hdl, std::string) {});
    e.set_socket_init_handler([](websocketpp::connection_hdl, asio::ip::tcp::socket&) {});
    e.set_tcp_pre_init_handler([](websocketpp::connection_hdl) {});
    e.set_tcp_post_init_handler([](websocketpp::connection_hdl) {});

    if (!client->catalog_) client->catalog_ = CourseCatalog::create();
    if (!client->catalog_) {
        Log::error("Unable to load course list");
        return nullptr;
    }
    return client;
}

// Holding the shared pointer by value keeps the client alive until the loop has ended, even if
// every other owner lets go.
void Client::run(std::shared_ptr<Client> client) {
    if (client) client->run();
}

bool Client::stopRequested() const { return stop_.load() || host_->quitRequested(); }

bool Client::run() {
    uri_.clear();
    readSettings();
    // A copy, so the search and the address below use one consistent set even if the settings are
    // read again meanwhile.
    const NetworkSettings network = settings();
    std::string address;
    {
        auto discovery = DiscoveryClient::create(network);
        if (!discovery) {
            Log::error("Unable to create discovery client");
            return false;
        }
        if (!discovery->findServer([this] { return stopRequested(); })) {
            Log::error("Unable to find server address");
            return false;
        }
        address = discovery->address();
    }
    try {
        uri_ = "ws://" + address + ":" + std::to_string(network.stationPort);
        // Asked again because the search may have taken long enough for a stop to arrive.
        if (stopRequested() || !connect()) return false;
        // Blocks while there is a connection, an attempt or a timer. Retries run inside this loop;
        // after a close by the station no timer is set, so the loop runs out and run() returns
        // true.
        transport_->endpoint.run();
    } catch (const std::exception& ex) {
        Log::error("Client Error: %s", ex.what());
        return false;
    }
    return true;
}

bool Client::connect() {
    std::error_code error;
    auto con = transport_->endpoint.get_connection(uri_, error);
    if (error) {
        Log::error("Client Error: %s", error.message().c_str());
        return false;
    }
    {
        std::lock_guard<std::mutex> guard(transport_->lock);
        // Called before every attempt, retries included, and with the lock held: the observer must
        // not call setConnectObserver(), which would wait for the same lock forever.
        if (transport_->connectObserver) transport_->connectObserver();
    }
    // Only starts the attempt. Whether it succeeded is learned in the open or fail handler, so
    // true does not mean connected.
    transport_->endpoint.connect(con);
    return true;
}

void Client::connectLater() {
    if (stopRequested()) return;
    transport_->endpoint.set_timer(kReconnectDelayMs, [this](const std::error_code& ec) {
        // The error is set when the timer was cancelled; a stop may also have been asked for
        // during the delay.
        if (ec || stopRequested()) return;
        connect();
    });
}

void Client::closeLink(const std::weak_ptr<void>& connection, int code, const std::string& reason,
                       const std::string& why) {
    {
        std::lock_guard<std::mutex> guard(transport_->lock);
        // A second close of the same connection changes nothing, so the first code and reason are
        // the ones logged.
        if (transport_->closing && sameConnection(transport_->closingConnection, connection)) return;
        // Marked before the library is asked to close: enqueue() refuses further frames from now
        // on, and onClose() may run on the other thread before close() returns.
        transport_->closing = true;
        transport_->closingConnection = connection;
        transport_->closingCode = code;
        transport_->closingWhy = why;
    }
    std::error_code error;
    transport_->endpoint.close(connection, static_cast<websocketpp::close::status::value>(code), reason, error);
    if (!error) return;
    Log::error("Client Error: %s", error.message().c_str());
    std::lock_guard<std::mutex> guard(transport_->lock);
    // The close did not start, so the mark is taken back; otherwise enqueue() would go on refusing
    // this connection's frames.
    transport_->closing = false;
}

// Decides between connecting again and quitting. A close by closeLink() or by the library itself
// leads to a new connection; a close by the station or a dropped link makes the host quit.
void Client::onClose(const std::weak_ptr<void>& connection) {
    using websocketpp::close::status::abnormal_close;
    bool byPlayer = false;
    int code = abnormal_close;
    std::string why;
    {
        std::lock_guard<std::mutex> guard(transport_->lock);
        if (transport_->closing && sameConnection(transport_->closingConnection, connection)) {
            byPlayer = true;
            code = transport_->closingCode;
            why = transport_->closingWhy;
            transport_->closing = false;
        }
    }
    std::error_code lookup;
    auto con = transport_->endpoint.get_con_from_hdl(connection, lookup);
    // The library closes by itself a link that brings a frame it will not take
    // (invalid UTF-8, a protocol error, a frame too large); the station then
    // sent no close frame before the connection ended.
    if (!byPlayer && con && con->get_remote_close_code() == abnormal_close &&
        con->get_local_close_code() != abnormal_close) {
        // For example, local code 1007 with remote 1006 counts as a close by the player, while
        // 1006 on both sides is a dropped link.
        byPlayer = true;
        code = con->get_local_close_code();
        why = con->get_local_close_reason();
    }
    if (byPlayer) {
        Log::write(Log::Warning, "Client: the player closed the connection to the station (code %d, %s); "
                   "connecting again in %d ms", code, why.c_str(), kReconnectDelayMs);
        {
            std::lock_guard<std::mutex> guard(transport_->lock);
            transport_->reconnecting = true;
        }
        connectLater();
        return;
    }
    std::string reason;
    if (con) {
        code = con->get_remote_close_code();
        reason = code == abnormal_close ? "the connection dropped: " + con->get_ec().message()
                                        : con->get_remote_close_reason();
    }
    // The station ended the session: so does the player.
    Log::write(Log::Information, "Client: the station closed the connection (code %d, %s)", code,
               reason.empty() ? "no reason given" : reason.c_str());
    host_->requestQuit();
}

void Client::shutdown() {
    // Set before the loop is stopped, so a handler still running sees it and sets no new timer.
    stop_.store(true);
    // The station sees the connection drop; no closing handshake is made.
    transport_->endpoint.stop();
}

bool Client::readSettings() {
    // Read before the lock is taken, so settings() on another thread does not wait for the file.
    NetworkSettings n = NetworkSettings::read(NetworkSettings::kPath, host_->screenNameArgument());
    std::lock_guard<std::mutex> guard(settingsLock_);
    settings_ = n;
    return true;
}

NetworkSettings Client::settings() const {
    std::lock_guard<std::mutex> guard(settingsLock_);
    return settings_;
}

std::string Client::screenName() const {
    std::lock_guard<std::mutex> guard(settingsLock_);
    return settings_.screenName;
}

// Runs until the queue is empty, including frames that arrive meanwhile. The lock covers only the
// removal of one frame, so the endpoint's thread can go on queueing while dispatch() works.
void Client::processMessages() {
    for (;;) {
        ClientMessage message;
        {
            std::lock_guard<std::mutex> guard(queueLock_);
            if (queue_.empty()) return;
            message = std::move(queue_.front());
            queue_.pop_front();
            queuedBytes_ -= message.text.size();
        }
        // The first four characters are the code: "ABCD12" gives "ABCD" and "12". A shorter text
        // is all code, with an empty payload.
        const std::string code = message.text.substr(0, 4);
        const std::string payload = message.text.size() > 4 ? message.text.substr(4) : std::string();
        dispatch(message.connection, code, payload);
    }
}

// The empty connection means there is no link to close: if the queue is full, the text is dropped
// with a log entry.
bool Client::queueMessage(const std::string& text) { return enqueue(std::weak_ptr<void>(), text); }

bool Client::enqueue(const std::weak_ptr<void>& connection, std::string text) {
    {
        std::lock_guard<std::mutex> guard(transport_->lock);
        // What arrives after the player's close is not carried out.
        if (transport_->closing && sameConnection(transport_->closingConnection, connection)) return false;
    }
    size_t frames = 0, bytes = 0;
    {
        std::lock_guard<std::mutex> guard(queueLock_);
        // An empty queue takes a frame of any size, so one large frame alone is never refused.
        // Otherwise both limits hold: were the limit 100 bytes with 90 waiting, 10 more would fit
        // and 20 would not.
        if (queue_.empty() || (queue_.size() < kMaxQueuedFrames && queuedBytes_ + text.size() <= kMaxQueuedBytes)) {
            // Counted before the move below, which may leave the text empty.
            queuedBytes_ += text.size();
            queue_.push_back(ClientMessage{connection, std::move(text)});
            return true;
        }
        // Copied under the lock so that logging and closing can happen after it is released.
        frames = queue_.size();
        bytes = queuedBytes_;
    }
    const std::string why = framesOfBytes(frames, bytes) + " wait for the player";
    if (!connection.lock()) {
        Log::write(Log::Warning, "Client: a frame was dropped: %s", why.c_str());
        return false;
    }
    closeLink(connection, websocketpp::close::status::policy_violation, "too many frames waiting",
              "the station sends faster than the player carries out its frames: " + why);
    return false;
}

bool Client::unsentHasRoom(const std::weak_ptr<void>& connection, size_t bytes) {
    std::error_code lookup;
    auto con = transport_->endpoint.get_con_from_hdl(connection, lookup);
    if (!con) return true;  // the send itself reports it
    // The count belongs to one connection and starts over with a new one. It has no lock, so
    // sending must stay on one thread.
    if (!sameConnection(unsentConnection_, connection)) {
        unsentConnection_ = connection;
        unsentFrames_ = 0;
    }
    // The library counts the unsent bytes only: frames are counted since its
    // queue was last seen empty, which is never fewer than it holds.
    const size_t unsent = con->get_buffered_amount();
    // If three frames were sent and one is still waiting, the count stays at 3 until the buffer is
    // empty.
    if (unsent == 0) unsentFrames_ = 0;
    if (unsent == 0 || (unsentFrames_ < kMaxUnsentFrames && unsent + bytes <= kMaxUnsentBytes)) {
        ++unsentFrames_;
        return true;
    }
    closeLink(connection, websocketpp::close::status::policy_violation, "replies not read",
              "the station reads no replies: " +
                  framesOfBytes(unsentFrames_, unsent) + " wait to be sent");
    return false;
}

void Client::send(const std::string& code, const std::string& payload) { send(remembered_, code, payload); }

void Client::send(const std::weak_ptr<void>& connection, const std::string& code, const std::string& payload) {
    const std::string text = code + payload;
    // The observer comes before the checks, so it also sees texts that are then not sent.
    if (sendObserver_) sendObserver_(text);
    Endpoint& e = transport_->endpoint;
    if (e.stopped()) return;
    if (!unsentHasRoom(connection, text.size())) return;
    std::error_code error;
    // Hands the text to the library's buffer; the endpoint's loop writes it out later, so no error
    // here does not mean it has arrived.
    e.send(connection, text, websocketpp::frame::opcode::text, error);
    if (error) Log::write(Log::Warning, "Client: %s not sent: %s", code.c_str(), error.message().c_str());
}

void Client::setSendObserver(std::function<void(const std::string&)> observer) { sendObserver_ = std::move(observer); }

void Client::setConnectObserver(std::function<void()> observer) {
    std::lock_guard<std::mutex> guard(transport_->lock);
    transport_->connectObserver = std::move(observer);
}

// Empty fields are kept, so n separators give n + 1 fields: "a;;b" split at ';' gives "a", "" and
// "b", and an empty payload gives one empty field.
std::vector<std::string> splitFields(const std::string& payload, char separator) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t at = payload.find(separator, start);
        if (at == std::string::npos) {
            fields.push_back(payload.substr(start));
            return fields;
        }
        fields.push_back(payload.substr(start, at - start));
        start = at + 1;
    }
}

}  // namespace player
