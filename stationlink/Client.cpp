#include "stationlink/Client.h"

#include "common/File.h"
#include "common/IniReader.h"
#include "engine/app/Main.h"

namespace player {

std::shared_ptr<Client> Client::create() { return std::shared_ptr<Client>(new Client()); }

void Client::run(std::shared_ptr<Client> client) {
    if (!client) return;
    std::string name = "Screen1";
    const std::string path = "../../../Settings/Network.ini";
    if (fileExists(path, true)) {
        if (auto settings = Settings::create(path, true)) name = settings->getString("Client", "Name", "Screen1");
    }
    if (!commandLineScreenName.empty()) name = commandLineScreenName;
    std::unique_lock<std::mutex> lock(client->mutex_);
    client->screenName_ = name;
    client->wake_.wait(lock, [&] { return client->stopped_; });
}

void Client::stop() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        stopped_ = true;
    }
    wake_.notify_all();
}

void Client::processMessages() {
    std::deque<std::string> messages;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        messages.swap(queue_);
    }
    for (const auto& m : messages) {
        if (m.size() >= 4) dispatch(m.substr(0, 4), m.substr(4));
    }
}

bool Client::dispatch(const std::string& code, const std::string& payload) {
    (void)code;
    (void)payload;
    return false;
}

void Client::send(const std::string& code, const std::string& payload) {
    (void)code;
    (void)payload;
}

void Client::queueMessage(const std::string& message) {
    std::lock_guard<std::mutex> guard(mutex_);
    queue_.push_back(message);
}

std::string Client::screenName() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return screenName_;
}

}  // namespace player
