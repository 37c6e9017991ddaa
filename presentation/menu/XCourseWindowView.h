#pragma once
// The course window's view on the X widget kit: the skin file read into a
// window of the kit, the kit's notifications handed to the window's logic.
#include <memory>

#include "platform/xwin/DialogWindow.h"
#include "presentation/menu/CourseWindowView.h"

namespace player {

class XCourseWindowView : public CourseWindowView, private xwin::DialogEvents {
public:
    // The skin's font that the course rows are written in; a skin must give it.
    static constexpr int kRowFont = 2;

    bool open(const std::string& skinPath, uintptr_t owner, CourseWindowEvents* events) override;
    void runLoop() override { window_.runLoop(); }
    void close() override { window_.close(); }

    bool hasControl(const std::string& name) const override { return window_.hasControl(name); }
    std::string text(const std::string& name) const override { return window_.text(name); }
    void setText(const std::string& name, const std::string& text) override { window_.setText(name, text); }
    void setEnabled(const std::string& name, bool enabled) override { window_.setEnabled(name, enabled); }
    bool isEnabled(const std::string& name) const override { return window_.isEnabled(name); }
    void removeAllItems(const std::string& name) override { window_.removeAllItems(name); }
    void addItem(const std::string& name, const std::vector<std::string>& cells) override {
        window_.addItem(name, cells);
    }
    int itemCount(const std::string& name) const override { return window_.itemCount(name); }
    int selectedItem(const std::string& name) const override { return window_.selectedItem(name); }
    void selectItem(const std::string& name, int index) override { window_.selectItem(name, index); }
    bool isChecked(const std::string& name) const override { return window_.isChecked(name); }
    void setChecked(const std::string& name, bool checked) override { window_.setChecked(name, checked); }

private:
    void onClick(const std::string& control) override;
    void onItemSelect(const std::string& control) override;
    void onPointer(int x, int y, bool down) override;

    xwin::DialogWindow window_;
    CourseWindowEvents* events_ = nullptr;
};

}  // namespace player
