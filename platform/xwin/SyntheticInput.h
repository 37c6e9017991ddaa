#pragma once
// Synthetic pointer input for tests and scripted runs: finds a top-level window
// by its name on the display and clicks points of it through the XTest extension.
#include <string>

namespace xwin {

class SyntheticInput {
public:
    SyntheticInput();
    ~SyntheticInput();
    SyntheticInput(const SyntheticInput&) = delete;
    SyntheticInput& operator=(const SyntheticInput&) = delete;

    // False without a display or without the XTest extension.
    bool ready() const;
    // The number of mapped windows of that name (the window manager's frames are
    // looked through).
    int countWindows(const std::string& name);
    // Waits at most timeoutMs for a mapped window of that name; its root
    // position in x, y.
    bool waitForWindow(const std::string& name, int timeoutMs, int& x, int& y);
    // Waits at most timeoutMs until no mapped window of that name is left.
    bool waitForNoWindow(const std::string& name, int timeoutMs);
    // Moves the pointer to the root point, presses and releases button 1.
    void click(int x, int y);

private:
    struct Impl;
    Impl* impl_;
};

}  // namespace xwin
