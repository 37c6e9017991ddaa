// The menu manager: the course window's worker thread, its request codes, the
// actions it hands to the main thread, closing and quitting.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "player/app/AppCore.h"
#include "presentation/menu/MenuManager.h"

using namespace player;

namespace {

// A window that stays open until it is closed, and answers `result`.
class FakeWindow : public CourseWindow {
public:
    explicit FakeWindow(int result) : result_(result) {}
    int run() override {
        std::unique_lock<std::mutex> lock(mutex_);
        open = true;
        opened.notify_all();
        cv_.wait_for(lock, std::chrono::seconds(10), [this] { return closed_; });
        open = false;
        return result_;
    }
    void close() override {
        std::lock_guard<std::mutex> guard(mutex_);
        closed_ = true;
        cv_.notify_all();
    }
    bool waitOpen() {
        std::unique_lock<std::mutex> lock(mutex_);
        return opened.wait_for(lock, std::chrono::seconds(5), [this] { return open; });
    }
    bool open = false;
    std::condition_variable opened;

private:
    int result_;
    bool closed_ = false;
    std::mutex mutex_;
    std::condition_variable cv_;
};

bool waitIdle(MenuManager& menu) {
    for (int i = 0; i < 500; ++i) {
        if (!menu.isWorkerRunning() && menu.activeRequest() == -1) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class Menu : public ::testing::Test {
protected:
    void SetUp() override {
        resetEngineState();
        setSharedValue(&SharedValues::programFlags, 0);
        MenuManager::setCourseWindowFactory([this](MenuManager&) {
            last = std::make_shared<FakeWindow>(result);
            ++windows;
            return last;
        });
    }
    void TearDown() override {
        MenuManager::setCourseWindowFactory(nullptr);
        resetEngineState();
    }
    int result = 0;
    std::atomic<int> windows{0};
    std::shared_ptr<FakeWindow> last;
};

}  // namespace

TEST_F(Menu, ARequestOpensTheWindowAtTheNextUpdate) {
    auto menu = MenuManager::create();
    EXPECT_EQ(menu->activeRequest(), -1);
    EXPECT_EQ(menu->pendingRequest(), -1);
    EXPECT_TRUE(menu->request(0));
    EXPECT_EQ(windows.load(), 0);
    menu->update();
    EXPECT_EQ(menu->activeRequest(), 0);
    EXPECT_EQ(menu->pendingRequest(), -1);
    // The worker makes the window: one, and only after the update. The count is
    // read first; the factory sets the window before it counts it.
    for (int i = 0; i < 500 && windows.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(windows.load(), 1);
    ASSERT_TRUE(last);
    ASSERT_TRUE(last->waitOpen());
    // A second request waits while the worker runs.
    menu->request(0);
    menu->update();
    EXPECT_EQ(windows.load(), 1);
    menu->close(false);
    ASSERT_TRUE(waitIdle(*menu));
    EXPECT_FALSE(isQuitRequested());
    menu->update();  // the waiting request starts the next window
    for (int i = 0; i < 500 && windows.load() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(windows.load(), 2);
    menu.reset();  // the destructor closes the window and joins the worker
    EXPECT_FALSE(isQuitRequested());
}

TEST_F(Menu, ExitEndsTheProgram) {
    struct Case {
        int windowResult;
        bool closeWithExit;
        bool openWindow;
    };
    for (Case c : {Case{1, false, true}, Case{0, true, true}, Case{0, true, false}}) {
        resetEngineState();
        result = c.windowResult;
        auto menu = MenuManager::create();
        if (c.openWindow) {
            last.reset();
            menu->request(0);
            menu->update();
            for (int i = 0; i < 500 && !last; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ASSERT_TRUE(last && last->waitOpen());
        }
        menu->close(c.closeWithExit);
        ASSERT_TRUE(waitIdle(*menu));
        EXPECT_TRUE(isQuitRequested()) << c.windowResult << c.closeWithExit << c.openWindow;
    }
}

TEST_F(Menu, OtherCodesAndNetworkMode) {
    auto menu = MenuManager::create();
    menu->request(7);  // no window for other codes: the worker ends at once
    menu->update();
    ASSERT_TRUE(waitIdle(*menu));
    EXPECT_EQ(windows.load(), 0);
    setSharedValue(&SharedValues::programFlags, kFlagNetworkMode);
    menu->request(0);
    menu->update();
    EXPECT_EQ(menu->activeRequest(), -1);
    EXPECT_EQ(menu->pendingRequest(), 0);
    EXPECT_FALSE(menu->isWorkerRunning());
}

TEST_F(Menu, WithoutAWindowTheRequestEndsQuietly) {
    MenuManager::setCourseWindowFactory(nullptr);
    auto menu = MenuManager::create();
    menu->request(0);
    menu->update();
    ASSERT_TRUE(waitIdle(*menu));
    EXPECT_FALSE(isQuitRequested());
}

TEST_F(Menu, ActionsOfTheWindowRunOnTheMainThreadInOrder) {
    auto menu = MenuManager::create();
    std::vector<int> done;
    std::thread::id mainThread = std::this_thread::get_id();
    bool allOnMain = true;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            menu->post([&, i] {
                done.push_back(i);
                allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
            });
    });
    worker.join();
    EXPECT_TRUE(done.empty());
    menu->update();
    EXPECT_EQ(done, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(allOnMain);
}

TEST_F(Menu, ReleasingTheManagerWhileItsWindowIsBeingMadeClosesThatWindow) {
    std::atomic<bool> making{false};
    MenuManager::setCourseWindowFactory([&](MenuManager&) {
        making = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        last = std::make_shared<FakeWindow>(0);  // stays open up to 10 s unless closed
        return last;
    });
    auto menu = MenuManager::create();
    menu->request(0);
    menu->update();
    for (int i = 0; i < 500 && !making; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(making);
    const auto start = std::chrono::steady_clock::now();
    menu.reset();  // the window is not made yet: it must still be closed and the worker joined
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count(), 5000);
    ASSERT_TRUE(last);
    EXPECT_FALSE(last->open);
    EXPECT_FALSE(isQuitRequested());
}
