#pragma once
// The top-level windows of the X display, for finding another program's window.
#include <functional>
#include <string>

namespace platform {

struct TopLevelWindow {
    unsigned long id = 0;
    std::string className;  // WM_CLASS class part (UTF-8)
    std::string title;      // _NET_WM_NAME, else WM_NAME (UTF-8)
};

// Calls visit for each top-level window until it returns true. False when there
// is no display (then there are no windows).
bool forEachTopLevelWindow(const std::function<bool(const TopLevelWindow&)>& visit);

// Raises the window and asks the window manager to activate it.
bool bringWindowToFront(unsigned long id);

}  // namespace platform
