// course-window-input: clicks through a dialog window of the player's X widget
// kit with synthetic input (XTest), for scripted runs.
//
//   course-window-input SKIN [--timeout MS] STEP ...
//
// Waits (up to --timeout, 60000 ms) for the window whose name is the skin's
// caption, then carries out the steps in order:
//   click:NAME            clicks the middle of the named control
//   choose:NAME:INDEX     opens the named combo box and clicks its item INDEX
//   row:NAME:INDEX        clicks row INDEX of the named list
//   pause:MS              waits MS milliseconds
// Exits 0 when every step was done, 2 when the window did not show, 1 on a bad step.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/xwin/SyntheticInput.h"
#include "platform/xwin/WindowSkin.h"

namespace {

std::vector<std::string> fields(const std::string& step) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t colon; (colon = step.find(':', start)) != std::string::npos; start = colon + 1)
        out.push_back(step.substr(start, colon - start));
    out.push_back(step.substr(start));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: course-window-input SKIN [--timeout MS] STEP ...\n");
        return 1;
    }
    xwin::WindowSkin layout;
    std::string error;
    if (!xwin::loadWindowSkin(argv[1], layout, error)) {
        std::fprintf(stderr, "course-window-input: %s\n", error.c_str());
        return 1;
    }
    int timeout = 60000;
    std::vector<std::string> steps;
    for (int i = 2; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--timeout" && i + 1 < argc) timeout = std::atoi(argv[++i]);
        else steps.push_back(word);
    }
    xwin::SyntheticInput input;
    if (!input.ready()) {
        std::fprintf(stderr, "course-window-input: no display with the XTest extension\n");
        return 1;
    }
    int ox = 0, oy = 0;
    if (!input.waitForWindow(layout.caption, timeout, ox, oy)) {
        std::fprintf(stderr, "course-window-input: no window \"%s\" within %d ms\n", layout.caption.c_str(), timeout);
        return 2;
    }
    // Let the window draw and take its focus before the first click.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (const std::string& step : steps) {
        const std::vector<std::string> f = fields(step);
        if (f[0] == "pause" && f.size() == 2) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(f[1].c_str())));
            continue;
        }
        const xwin::SkinControl* control = f.size() >= 2 ? layout.find(f[1]) : nullptr;
        if (!control) {
            std::fprintf(stderr, "course-window-input: bad step %s\n", step.c_str());
            return 1;
        }
        if (f[0] == "click" && f.size() == 2) {
            input.click(ox + control->rect.centreX(), oy + control->rect.centreY());
        } else if (f[0] == "choose" && f.size() == 3) {
            input.click(ox + control->rect.centreX(), oy + control->rect.centreY());
            const xwin::Rect item = xwin::dropDownItemRect(*control, std::atoi(f[2].c_str()));
            input.click(ox + item.centreX(), oy + item.centreY());
        } else if (f[0] == "row" && f.size() == 3) {
            const xwin::Rect row = xwin::listRowRect(*control, std::atoi(f[2].c_str()));
            input.click(ox + row.centreX(), oy + row.centreY());
        } else {
            std::fprintf(stderr, "course-window-input: bad step %s\n", step.c_str());
            return 1;
        }
    }
    return 0;
}
