#pragma once
// The menu manager: runs the course window on a worker thread for a request
// code (0 = the course window, -1 = none) and carries out, on the main thread,
// what the window decided. The course window itself is supplied by a factory;
// without one, a request ends at once with no window (the player then stays on
// the course behind it).
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/app/Interfaces.h"
#include "presentation/menu/CourseWindowHost.h"

namespace player {

class MenuManager;

// A window run by the menu manager's worker thread.
class CourseWindow {
public:
    virtual ~CourseWindow() = default;
    // Shows the window and runs its message loop until it is closed; 1 asks the
    // program to end once the window is gone, 0 does not.
    virtual int run() = 0;
    // Any thread: asks the open window to close.
    virtual void close() = 0;
};

// Makes the course window on the worker thread; empty when it cannot be made.
using CourseWindowFactory = std::function<std::shared_ptr<CourseWindow>(MenuManager&)>;

class MenuManager : public MenuInterface {
public:
    static std::shared_ptr<MenuManager> create();
    // Closes an open window, waits for the worker thread and carries out the
    // actions still queued.
    ~MenuManager() override;
    MenuManager(const MenuManager&) = delete;
    MenuManager& operator=(const MenuManager&) = delete;

    // Stores the pending request; takes effect at the next update. True.
    bool request(int code) override;
    // Main thread, first step of every update pass: carries out the queued
    // actions, then starts a worker for a pending request (not in network mode).
    void update() override;
    // Closes the open window; exit set also ends the program (at once when no
    // window is open, else when the worker ends).
    void close(bool exit) override;

    int activeRequest() const override { return active_.load(); }
    int pendingRequest() const override { return pending_.load(); }
    bool isWorkerRunning() const { return workerRunning_.load(); }

    // Any thread (the course window's): queues an effect for the main thread.
    void post(std::function<void()> action);

    // The factory of the course window (the program installs it before the engine starts).
    static void setCourseWindowFactory(CourseWindowFactory factory);
    // Where the copy of the program settings comes from that each window gets:
    // called on the main thread just before a worker starts.
    static void setSettingsSource(std::function<CourseWindowSettings()> source);
    // The worker's copy (fixed while the worker runs).
    const CourseWindowSettings& settingsSnapshot() const { return settings_; }

private:
    MenuManager() = default;
    void menuThreadMain(int code);
    // Swaps the queue out under the lock and carries it out without the lock.
    void performActions();
    void joinWorker();

    std::atomic<int> active_{-1};
    std::atomic<int> pending_{-1};
    std::atomic<bool> workerRunning_{false};
    std::atomic<bool> exit_{false};
    std::atomic<bool> closeRequested_{false};
    std::thread worker_;
    std::mutex lock_;
    std::shared_ptr<CourseWindow> window_;
    std::deque<std::function<void()>> actions_;
    CourseWindowSettings settings_;
};

}  // namespace player
