/*
 * Keeps widget messages until a reader polls for them; post adds at the back and pop takes from
 * the front, so a Pressed is read before the Released that followed it.
 */
#include "presentation/gui/GUIMessage.h"

namespace player {

std::shared_ptr<GUIMessageQueue> GUIMessageQueue::create() {
    return std::shared_ptr<GUIMessageQueue>(new GUIMessageQueue());
}

void GUIMessageQueue::post(const std::string& name, int type, const std::vector<std::string>& arguments) {
    GUIMessage m;
    m.name = name;
    m.type = type;
    m.arguments = arguments;
    queue_.push_back(std::move(m));
}

bool GUIMessageQueue::pop(GUIMessage& message) {
    if (queue_.empty()) return false;
    message = std::move(queue_.front());
    queue_.pop_front();
    return true;
}

}  // namespace player
