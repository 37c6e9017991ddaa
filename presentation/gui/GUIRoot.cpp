/*
 * Finds widgets by name and hands them messages and texts. The control map holds plain pointers it
 * does not own, so an element's entry has to be removed before the element is destroyed, or find
 * would return a dangling pointer. sendMessage calls the target's handler directly and returns its
 * answer, with no queue in between.
 */
#include "presentation/gui/GUIRoot.h"

#include "presentation/gui/GUIElement.h"

namespace player {

std::shared_ptr<GUIControlMap> GUIControlMap::create() {
    return std::shared_ptr<GUIControlMap>(new GUIControlMap());
}

void GUIControlMap::add(const std::string& name, GUIElement* element) { map_.emplace(name, element); }

GUIElement* GUIControlMap::find(const std::string& name) const {
    auto it = map_.find(name);
    return it == map_.end() ? nullptr : it->second;
}

void GUIControlMap::remove(const std::string& name) { map_.erase(name); }

void GUIControlMap::removeElement(const std::string& name, const GUIElement* element) {
    auto it = map_.find(name);
    // When two widgets share a name, add keeps the first; the pointer check stops the second one's
    // removal from erasing that entry.
    if (it != map_.end() && it->second == element) map_.erase(it);
}

std::shared_ptr<GUIRoot> GUIRoot::create() {
    std::shared_ptr<GUIRoot> root(new GUIRoot());
    root->controls_ = GUIControlMap::create();
    if (!root->controls_) return nullptr;
    return root;
}

bool GUIRoot::sendMessage(const std::string& messageName, const std::string& targetName, int type,
                          const std::vector<std::string>& arguments) {
    GUIElement* target = controls_->find(targetName);
    if (!target) return false;
    GUIMessage message;
    message.name = messageName;
    message.type = type;
    message.arguments = arguments;
    return target->handleMessage(message);
}

void GUIRoot::setText(const std::string& name, const std::string& text) {
    GUIElement* target = controls_->find(name);
    if (target) target->setText(text);
}

}  // namespace player
