/*
 * Opens the course window from its skin file and passes what happens in it on to the window's
 * logic. open loads the skin, checks it and then creates the window; the three handlers forward to
 * the events object given to open.
 */
#include "presentation/menu/XCourseWindowView.h"

#include "common/Log.h"

namespace player {

bool XCourseWindowView::open(const std::string& skinPath, uintptr_t owner, CourseWindowEvents* events) {
    xwin::WindowSkin layout;
    std::string error;
    if (!xwin::loadWindowSkin(skinPath, layout, error)) {
        Log::error("Unable to load course window skin: %s", error.c_str());
        return false;
    }
    if (layout.fonts.count(kRowFont) == 0) {
        Log::error("Unable to load course window skin: %s gives no font %d", skinPath.c_str(), kRowFont);
        return false;
    }
    // Set before the window is opened, so a notification sent during opening already finds its
    // receiver.
    events_ = events;
    if (!window_.open(layout, owner, this, error)) {
        Log::error("Unable to open course window: %s", error.c_str());
        return false;
    }
    return true;
}

void XCourseWindowView::onClick(const std::string& control) {
    if (events_) events_->onClick(control);
}

void XCourseWindowView::onItemSelect(const std::string& control) {
    if (events_) events_->onItemSelect(control);
}

void XCourseWindowView::onPointer(int x, int y, bool down) {
    if (events_) events_->onPointer(x, y, down);
}

}  // namespace player
