#pragma once
// The queued widget message and the first-in, first-out queue widgets post to.
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace player {

// Used as GUIMessageType::Pressed and so on; the values convert to int.
struct GUIMessageType {
    enum Value : int {
        Enable = 0,
        Disable = 1,
        IsEnabled = 2,
        Activate = 3,
        Deactivate = 4,
        IsActive = 5,
        IsSelected = 6,
        Show = 7,
        Hide = 8,
        SetAlpha = 9,
        Pressed = 10,
        Released = 11,
        TogglePressed = 12,
        ToggleReleased = 13,
        IsToggled = 14,
        IsChecked = 15,
        Check = 16,
        Uncheck = 17,
    };
};

struct GUIMessage {
    std::string name;
    int type = 0;
    std::vector<std::string> arguments;
};

class GUIMessageQueue {
public:
    static std::shared_ptr<GUIMessageQueue> create();

    // Appends one message; the arguments are copied in order.
    void post(const std::string& name, int type, const std::vector<std::string>& arguments = {});
    // False when empty (message untouched); else moves the oldest message out.
    bool pop(GUIMessage& message);
    size_t size() const { return queue_.size(); }
    bool empty() const { return queue_.empty(); }

private:
    GUIMessageQueue() = default;
    std::deque<GUIMessage> queue_;
};

}  // namespace player
