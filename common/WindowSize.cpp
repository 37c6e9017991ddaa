#include "common/WindowSize.h"

#include <atomic>

namespace {
std::atomic<int> gWidth{1280};
std::atomic<int> gHeight{720};
std::atomic<bool> gSet{false};
}  // namespace

void setApplicationWindowSize(int width, int height) {
    gWidth = width;
    gHeight = height;
    gSet = true;
}

void clearApplicationWindowSize() {
    gWidth = 1280;
    gHeight = 720;
    gSet = false;
}

int applicationWindowWidth() { return gWidth; }
int applicationWindowHeight() { return gHeight; }
bool applicationWindowSizeSet() { return gSet; }
