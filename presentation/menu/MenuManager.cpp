#include "presentation/menu/MenuManager.h"

#include "engine/app/ProgramState.h"

namespace player {

namespace {
std::mutex factoryMutex;
CourseWindowFactory courseWindowFactory;
std::function<CourseWindowSettings()> settingsSource;
}  // namespace

void MenuManager::setCourseWindowFactory(CourseWindowFactory factory) {
    std::lock_guard<std::mutex> guard(factoryMutex);
    courseWindowFactory = std::move(factory);
}

void MenuManager::setSettingsSource(std::function<CourseWindowSettings()> source) {
    std::lock_guard<std::mutex> guard(factoryMutex);
    settingsSource = std::move(source);
}

std::shared_ptr<MenuManager> MenuManager::create() { return std::shared_ptr<MenuManager>(new MenuManager()); }

MenuManager::~MenuManager() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (window_) window_->close();
        else closeRequested_.store(true);  // a window still being made closes once made
    }
    joinWorker();
    // What the last window decided just before the program ended (Update clears
    // the launcher switch, for one) is still carried out.
    performActions();
}

void MenuManager::performActions() {
    std::deque<std::function<void()>> actions;
    {
        std::lock_guard<std::mutex> guard(lock_);
        actions.swap(actions_);
    }
    for (auto& action : actions) action();
}

void MenuManager::joinWorker() {
    if (worker_.joinable()) worker_.join();
}

bool MenuManager::request(int code) {
    pending_.store(code);
    return true;
}

void MenuManager::post(std::function<void()> action) {
    if (!action) return;
    std::lock_guard<std::mutex> guard(lock_);
    actions_.push_back(std::move(action));
}

void MenuManager::update() {
    bool running = workerRunning_.load();
    performActions();
    if (isNetworkMode() || pending_.load() == -1) return;
    if (running) return;
    joinWorker();  // the last worker has ended: collect it before the next one starts
    int code = pending_.exchange(-1);
    if (code == -1) return;
    active_.store(code);
    closeRequested_.store(false);
    // The window reads this copy only, never the live settings.
    std::function<CourseWindowSettings()> source;
    {
        std::lock_guard<std::mutex> guard(factoryMutex);
        source = settingsSource;
    }
    settings_ = source ? source() : CourseWindowSettings();
    workerRunning_.store(true);
    worker_ = std::thread(&MenuManager::menuThreadMain, this, code);
}

void MenuManager::menuThreadMain(int code) {
    int result = 0;
    if (code == 0) {
        CourseWindowFactory factory;
        {
            std::lock_guard<std::mutex> guard(factoryMutex);
            factory = courseWindowFactory;
        }
        std::shared_ptr<CourseWindow> window = factory ? factory(*this) : nullptr;
        if (window) {
            {
                std::lock_guard<std::mutex> guard(lock_);
                window_ = window;
            }
            // A close asked for while the window was being made still closes it.
            if (exit_.load() || closeRequested_.exchange(false)) window->close();
            result = window->run();
        }
    }
    {
        std::lock_guard<std::mutex> guard(lock_);
        window_.reset();
        active_.store(-1);
    }
    if (result == 1 || exit_.load()) setQuitRequested(true);
    workerRunning_.store(false);
}

void MenuManager::close(bool exit) {
    if (exit) exit_.store(true);
    std::lock_guard<std::mutex> guard(lock_);
    if (window_) {
        window_->close();
    } else if (workerRunning_.load()) {
        closeRequested_.store(true);  // the worker is still making its window
    } else if (exit) {
        setQuitRequested(true);
    }
}

}  // namespace player
