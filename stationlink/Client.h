#pragma once
// The player's end of the control-station link: a WebSocket client that a
// thread of its own points at the station found by discovery; received frames
// wait in a queue until the main thread carries them out once per update
// pass, and every reply and event is sent from the main thread.
#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "stationlink/NetworkSettings.h"

namespace player {

class CourseCatalog;
class StationHost;

// A received frame and the connection it came on.
struct ClientMessage {
    std::weak_ptr<void> connection;
    std::string text;
};

class Client {
public:
    static constexpr const char* kProtocolVersion = "1003";
    // Between a failed connection attempt, or a connection the player closed, and the next attempt.
    static constexpr int kReconnectDelayMs = 500;
    // What may wait for the main thread (which a message box holds up), and what
    // may wait to reach a station that reads no more; past either the player
    // closes the link. An empty queue takes any one frame the library accepts
    // (up to 32 MB).
    static constexpr size_t kMaxQueuedFrames = 1024;
    static constexpr size_t kMaxQueuedBytes = size_t(16) << 20;
    static constexpr size_t kMaxUnsentFrames = 4096;
    static constexpr size_t kMaxUnsentBytes = size_t(8) << 20;
    static constexpr char kFieldSeparator = '\x01';
    static constexpr char kRecordSeparator = '\x02';

    // The client over the host's operations, with the catalogue of the working
    // folder (or the one given); empty (after "Unable to load course list")
    // when the catalogue cannot be read.
    static std::shared_ptr<Client> create(std::shared_ptr<StationHost> host,
                                          std::shared_ptr<CourseCatalog> catalog = nullptr);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Body of the client thread: settings, discovery, connection, io loop.
    static void run(std::shared_ptr<Client> client);
    bool run();
    // Any thread: ends a discovery wait and the io loop, so that run returns.
    void shutdown();
    void stop() { shutdown(); }

    // Main thread, once per update pass: carries out every queued frame in arrival order.
    void processMessages();
    // One received command (Part of the protocol: code and payload split).
    void dispatch(const std::weak_ptr<void>& connection, const std::string& code, const std::string& payload);
    // Sends code + payload on the connection of the most recent command, or on
    // the given one; dropped (and logged) when it cannot be sent.
    void send(const std::string& code, const std::string& payload);
    void send(const std::weak_ptr<void>& connection, const std::string& code, const std::string& payload);

    // "Network.ini" and the command line's screen name into the fields; true.
    bool readSettings();
    std::string screenName() const;
    NetworkSettings settings() const;
    const std::string& selectedCategory() const { return selectedCategory_; }

    // Queues a frame as if it had arrived on no connection (tests, the client
    // thread); false (and logged) when the queue is full.
    bool queueMessage(const std::string& text);
    // Seams for tests: every text the player tries to send, and every
    // connection attempt, as they happen.
    void setSendObserver(std::function<void(const std::string&)> observer);
    void setConnectObserver(std::function<void()> observer);

private:
    struct Transport;
    // One command of the station: its code, its guard and its handler.
    struct CommandRow;
    // The row of a command's code; null for an unknown code.
    static const CommandRow* findCommand(const std::string& code);
    Client(std::shared_ptr<StationHost> host, std::shared_ptr<CourseCatalog> catalog);
    bool stopRequested() const;
    // Client thread: a new connection to the uri, connected; false (logged) when none can be made.
    bool connect();
    void connectLater();
    // A received frame into the queue, unless the queue is full or the player
    // is closing its connection.
    bool enqueue(const std::weak_ptr<void>& connection, std::string text);
    // False when the frame would take the connection's unsent frames past their limits.
    bool unsentHasRoom(const std::weak_ptr<void>& connection, size_t bytes);
    // The player ends the connection itself, with the close code and reason
    // (short, it travels in the close frame) and why (for the log); the
    // reconnection rule then applies, not the end of the program.
    void closeLink(const std::weak_ptr<void>& connection, int code, const std::string& reason, const std::string& why);
    void onClose(const std::weak_ptr<void>& connection);

    void sendName(const std::weak_ptr<void>& connection);
    void sendCategories(const std::weak_ptr<void>& connection);
    void sendCourses(const std::weak_ptr<void>& connection);
    void selectCourse(const std::weak_ptr<void>& connection, const std::string& payload);
    void setReviewTarget(const std::weak_ptr<void>& connection, const std::string& payload);
    void openZeroing(const std::weak_ptr<void>& connection, const std::string& payload);
    void setStationIds(const std::weak_ptr<void>& connection, const std::string& payload);
    void stopCourse();

    std::shared_ptr<StationHost> host_;
    std::shared_ptr<CourseCatalog> catalog_;
    std::unique_ptr<Transport> transport_;
    std::deque<ClientMessage> queue_;
    size_t queuedBytes_ = 0;
    std::mutex queueLock_;  // guards the queue and its byte count
    // Main thread: frames handed to the connection since its unsent queue was last seen empty.
    std::weak_ptr<void> unsentConnection_;
    size_t unsentFrames_ = 0;
    std::weak_ptr<void> remembered_;
    std::string uri_;
    NetworkSettings settings_;
    mutable std::mutex settingsLock_;
    std::string selectedCategory_;
    std::atomic<bool> stop_{false};
    std::function<void(const std::string&)> sendObserver_;
};

// The fields of a payload split at the separator; empty fields are kept.
std::vector<std::string> splitFields(const std::string& payload, char separator = Client::kFieldSeparator);

}  // namespace player
