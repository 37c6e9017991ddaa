// Finding an open updater dialog among the X display's top-level windows.
#include "common/Launcher.h"
#include "platform/sys/WindowList.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

using namespace testsupport;

namespace {

// Closing the display connection also destroys the windows made through it, so no dialog stays
// open for the next test. TearDown runs even when SetUp skips, hence its check for a null display.
class Windows : public ::testing::Test {
protected:
    void SetUp() override {
        display = XOpenDisplay(nullptr);
        if (!display) GTEST_SKIP() << "no X display";
    }
    void TearDown() override {
        if (display) XCloseDisplay(display);
    }
    // XSync waits until the server has handled the requests. Without it, code that looks through
    // another connection might not see the window yet.
    Window open(const char* className, const char* title) {
        Window w = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 100, 80, 0, 0, 0);
        XClassHint hint;
        hint.res_name = const_cast<char*>("updater");
        hint.res_class = const_cast<char*>(className);
        XSetClassHint(display, w, &hint);
        XStoreName(display, w, title);
        XMapWindow(display, w);
        XSync(display, False);
        return w;
    }
    Display* display = nullptr;
};

TEST_F(Windows, TopLevelWindowsAreListedWithClassAndTitle) {
    Window w = open("SomeClass", "Some Title");
    bool seen = false;
    // Other programs may have windows on the same display, so just the window made here is
    // compared, and seen proves that it was met at all.
    EXPECT_TRUE(platform::forEachTopLevelWindow([&](const platform::TopLevelWindow& t) {
        if (t.id == w) {
            seen = true;
            EXPECT_EQ(t.className, "SomeClass");
            EXPECT_EQ(t.title, "Some Title");
        }
        return false;
    }));
    EXPECT_TRUE(seen);
}

TEST_F(Windows, AnOpenUpdaterDialogIsBroughtForwardInsteadOfStartingAnother) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    std::string marker = dir.file("started");
    // The script leaves a marker file, which makes a start visible from outside.
    writeText("Updater.exe", "#!/bin/sh\necho started > '" + marker + "'\n");
    chmod("Updater.exe", 0755);

    open("#32770", "Some other dialog");  // a dialog of another program does not count
    EXPECT_TRUE(runUpdater(""));
    // The script runs on its own, so the marker is polled for up to 250 * 20 ms, which is 5
    // seconds.
    for (int i = 0; i < 250 && readText(marker).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(readText(marker).empty());

    std::filesystem::remove(marker);
    // The title has text in front of kUpdaterWindowTitle, so a match on the whole title would miss
    // it.
    open("#32770", (std::string("Checking - ") + kUpdaterWindowTitle).c_str());
    EXPECT_FALSE(runUpdater(""));
    // Gives a script started by mistake time to write its marker before its absence is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(readText(marker).empty());
}

}  // namespace
