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
    std::mutex lock;  // guards the observer and the failure count
    std::function<void()> connectObserver;
    int failuresInARow = 0;
};

Client::Client(std::shared_ptr<StationHost> host, std::shared_ptr<CourseCatalog> catalog)
    : host_(std::move(host)), catalog_(std::move(catalog)), transport_(new Transport()) {}

Client::~Client() = default;

std::shared_ptr<Client> Client::create(std::shared_ptr<StationHost> host, std::shared_ptr<CourseCatalog> catalog) {
    if (!host) return nullptr;
    std::shared_ptr<Client> client(new Client(std::move(host), std::move(catalog)));
    Endpoint& e = client->transport_->endpoint;
    try {
        e.set_access_channels(websocketpp::log::alevel::all);
        e.clear_access_channels(websocketpp::log::alevel::frame_payload);
        e.init_asio();
    } catch (const std::exception& ex) {
        Log::error("Client Error: %s", ex.what());
        return nullptr;
    }
    Client* self = client.get();
    e.set_open_handler([self](websocketpp::connection_hdl) {
        std::lock_guard<std::mutex> guard(self->transport_->lock);
        if (self->transport_->failuresInARow > 0)
            Log::write(Log::Information, "Client: connected to %s", self->uri_.c_str());
        self->transport_->failuresInARow = 0;
    });
    e.set_interrupt_handler([](websocketpp::connection_hdl) {});
    e.set_close_handler([self](websocketpp::connection_hdl) {
        // The station ended the session: so does the player.
        Log::write(Log::Information, "Client: the station closed the connection");
        self->host_->requestQuit();
    });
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
        if (self->stopRequested()) return;
        self->transport_->endpoint.set_timer(kReconnectDelayMs, [self](const std::error_code& ec) {
            if (ec || self->stopRequested()) return;
            std::error_code error;
            auto con = self->transport_->endpoint.get_connection(self->uri_, error);
            if (error) {
                Log::error("Client Error: %s", error.message().c_str());
                return;
            }
            {
                std::lock_guard<std::mutex> guard(self->transport_->lock);
                if (self->transport_->connectObserver) self->transport_->connectObserver();
            }
            self->transport_->endpoint.connect(con);
        });
    });
    e.set_message_handler([self](websocketpp::connection_hdl hdl, Endpoint::message_ptr message) {
        std::lock_guard<std::mutex> guard(self->queueLock_);
        self->queue_.push_back(ClientMessage{hdl, message->get_payload()});
    });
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

void Client::run(std::shared_ptr<Client> client) {
    if (client) client->run();
}

bool Client::stopRequested() const { return stop_.load() || host_->quitRequested(); }

bool Client::run() {
    uri_.clear();
    readSettings();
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
        Endpoint& e = transport_->endpoint;
        std::error_code error;
        auto con = e.get_connection(uri_, error);
        if (error) {
            Log::error("Client Error: %s", error.message().c_str());
            return false;
        }
        if (stopRequested()) return false;
        {
            std::lock_guard<std::mutex> guard(transport_->lock);
            if (transport_->connectObserver) transport_->connectObserver();
        }
        e.connect(con);
        e.run();
    } catch (const std::exception& ex) {
        Log::error("Client Error: %s", ex.what());
        return false;
    }
    return true;
}

void Client::shutdown() {
    stop_.store(true);
    // The station sees the connection drop; no closing handshake is made.
    transport_->endpoint.stop();
}

bool Client::readSettings() {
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

void Client::processMessages() {
    for (;;) {
        ClientMessage message;
        {
            std::lock_guard<std::mutex> guard(queueLock_);
            if (queue_.empty()) return;
            message = std::move(queue_.front());
            queue_.pop_front();
        }
        const std::string code = message.text.substr(0, 4);
        const std::string payload = message.text.size() > 4 ? message.text.substr(4) : std::string();
        dispatch(message.connection, code, payload);
    }
}

void Client::queueMessage(const std::string& text) {
    std::lock_guard<std::mutex> guard(queueLock_);
    queue_.push_back(ClientMessage{std::weak_ptr<void>(), text});
}

void Client::send(const std::string& code, const std::string& payload) { send(remembered_, code, payload); }

void Client::send(const std::weak_ptr<void>& connection, const std::string& code, const std::string& payload) {
    const std::string text = code + payload;
    if (sendObserver_) sendObserver_(text);
    Endpoint& e = transport_->endpoint;
    if (e.stopped()) return;
    std::error_code error;
    e.send(connection, text, websocketpp::frame::opcode::text, error);
    if (error) Log::write(Log::Warning, "Client: %s not sent: %s", code.c_str(), error.message().c_str());
}

void Client::setSendObserver(std::function<void(const std::string&)> observer) { sendObserver_ = std::move(observer); }

void Client::setConnectObserver(std::function<void()> observer) {
    std::lock_guard<std::mutex> guard(transport_->lock);
    transport_->connectObserver = std::move(observer);
}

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
