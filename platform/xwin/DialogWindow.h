#pragma once
// A dialog window of our small X widget kit: a top-level window on a display
// connection of its own, drawn with cairo, made from a WindowSkin. Its event
// loop runs on the thread that opened it; any other thread may only close it
// (through an eventfd that wakes the loop). Controls are found by name.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/xwin/WindowSkin.h"

namespace xwin {

// Once, first thing in main, before any other X call of the process: makes Xlib
// safe for connections on several threads and turns X protocol errors into log
// entries instead of an exit.
void initThreads();

// What the window reports, on its own thread.
class DialogEvents {
public:
    virtual ~DialogEvents() = default;
    virtual void onClick(const std::string& control) = 0;
    virtual void onItemSelect(const std::string& control) = 0;
    // Root-window coordinates of a pointer movement or a button press.
    virtual void onPointer(int x, int y, bool down) = 0;
};

class DialogWindow {
public:
    DialogWindow();
    ~DialogWindow();
    DialogWindow(const DialogWindow&) = delete;
    DialogWindow& operator=(const DialogWindow&) = delete;

    // Loads the fonts, makes the window (transient for `owner` when it is not 0),
    // centres it over the owner (else on the screen), shows it and gives it the
    // keyboard focus. False with a reason when a font cannot be read or there is
    // no display.
    bool open(const WindowSkin& layout, uintptr_t owner, DialogEvents* events, std::string& error);
    // Runs until the window is closed, then destroys it and its connection.
    void runLoop();
    // Any thread, at any time: the loop ends and the window is destroyed.
    void close();

    bool hasControl(const std::string& name) const;
    std::string text(const std::string& name) const;
    void setText(const std::string& name, const std::string& text);
    void setEnabled(const std::string& name, bool enabled);
    bool isEnabled(const std::string& name) const;
    void removeAllItems(const std::string& name);
    void addItem(const std::string& name, const std::vector<std::string>& cells);
    int itemCount(const std::string& name) const;
    int selectedItem(const std::string& name) const;
    void selectItem(const std::string& name, int index);
    bool isChecked(const std::string& name) const;
    void setChecked(const std::string& name, bool checked);

    // The X window, 0 before open and after the loop ended.
    unsigned long nativeWindow() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace xwin
