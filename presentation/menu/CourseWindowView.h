#pragma once
// The course window's controls as its logic sees them: found by the names the
// skin gives them. The X window implements it; tests put a fake in its place.
#include <cstdint>
#include <string>
#include <vector>

namespace player {

// What the window reports to its logic (on the window's own thread).
class CourseWindowEvents {
public:
    virtual ~CourseWindowEvents() = default;
    // A button, check box or other control was clicked.
    virtual void onClick(const std::string& control) = 0;
    // The operator selected an item of a combo box or a row of a list.
    virtual void onItemSelect(const std::string& control) = 0;
    // The pointer moved over the window (down false) or a button went down on it.
    virtual void onPointer(int x, int y, bool down) = 0;
};

class CourseWindowView {
public:
    virtual ~CourseWindowView() = default;

    // Makes the window from the skin file, owned by `owner` (a native window, 0
    // none), centred and given the keyboard focus; false with a log entry when
    // the skin or its fonts cannot be read or the window cannot be made.
    virtual bool open(const std::string& skinPath, uintptr_t owner, CourseWindowEvents* events) = 0;
    // Runs the window's event loop until it is closed.
    virtual void runLoop() = 0;
    // Any thread, also before open: the window is destroyed and the loop ends.
    virtual void close() = 0;

    virtual bool hasControl(const std::string& name) const = 0;
    virtual std::string text(const std::string& name) const = 0;
    virtual void setText(const std::string& name, const std::string& text) = 0;
    virtual void setEnabled(const std::string& name, bool enabled) = 0;
    virtual bool isEnabled(const std::string& name) const = 0;
    // Combo boxes (one cell) and lists (one cell per column).
    virtual void removeAllItems(const std::string& name) = 0;
    virtual void addItem(const std::string& name, const std::vector<std::string>& cells) = 0;
    virtual int itemCount(const std::string& name) const = 0;
    // -1 when nothing is selected.
    virtual int selectedItem(const std::string& name) const = 0;
    // Selects without a notification; -1 selects nothing.
    virtual void selectItem(const std::string& name, int index) = 0;
    virtual bool isChecked(const std::string& name) const = 0;
    virtual void setChecked(const std::string& name, bool checked) = 0;
};

}  // namespace player
