/*
 * Holds the program's window size in three atomics, each read and written by itself and not as a
 * group.
 */
#include "common/WindowSize.h"

#include <atomic>

#include "common/VirtualScreen.h"

namespace {
std::atomic<int> gWidth{kVirtualWidth};
std::atomic<int> gHeight{kVirtualHeight};
std::atomic<bool> gSet{false};
}  // namespace

void setApplicationWindowSize(int width, int height) {
    gWidth = width;
    gHeight = height;
    // Stored last, so a thread that reads true finds this size already in place.
    gSet = true;
}

void clearApplicationWindowSize() {
    gWidth = kVirtualWidth;
    gHeight = kVirtualHeight;
    gSet = false;
}

int applicationWindowWidth() { return gWidth; }
int applicationWindowHeight() { return gHeight; }
bool applicationWindowSizeSet() { return gSet; }
