#pragma once
// The control-station client (quiet form until the station link takes its
// place: it reads the screen name, finds no station, queues nothing and sends
// nothing; its thread waits until it is stopped).
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

namespace player {

class Client {
public:
    static std::shared_ptr<Client> create();

    // Body of the client thread: reads "Network.ini" of the shared settings
    // folder (key Name of section Client, "Screen1" by default; the command
    // line's screen name wins), then waits until stop().
    static void run(std::shared_ptr<Client> client);
    // Ends run(), so that its thread can be joined.
    void stop();
    void shutdown() { stop(); }

    // Main thread, once per update pass: carries out every queued message.
    void processMessages();
    // One station command; false when it is not one the player knows.
    bool dispatch(const std::string& code, const std::string& payload);
    // Sends code + payload to the station; dropped without a connection.
    void send(const std::string& code, const std::string& payload);
    // Client thread: queues a received text frame.
    void queueMessage(const std::string& message);

    std::string screenName() const;

private:
    Client() = default;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::string> queue_;
    std::string screenName_ = "Screen1";
    bool stopped_ = false;
};

}  // namespace player
