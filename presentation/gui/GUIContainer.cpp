/*
 * Shared loops through which containers pass updates, drawing, input and state changes to their
 * children, in list order. Characters, keys and presses stop at the first child that accepts them,
 * while a release stops there or reaches everyone, depending on the function chosen. Where
 * children overlap, later ones are drawn over earlier ones, yet the earlier ones are offered a
 * press first.
 */
#include "presentation/gui/GUIContainer.h"

namespace player {

namespace container {

void updateAll(const GUIChildren& list, float elapsed) {
    for (const auto& child : list) child->update(elapsed);
}

void drawAll(const GUIChildren& list, float elapsed) {
    for (const auto& child : list) child->draw(elapsed);
}

bool offerChar(const GUIChildren& list, int character) {
    for (const auto& child : list)
        if (child->charInput(character)) return true;
    return false;
}

bool offerKey(const GUIChildren& list, int keyCode) {
    for (const auto& child : list)
        if (child->keyDown(keyCode)) return true;
    return false;
}

bool press(const GUIChildren& list, int x, int y) {
    GUIElement* taker = nullptr;
    for (const auto& child : list) {
        if (child->mouseDown(x, y)) {
            taker = child.get();
            break;
        }
    }
    // Runs even when no child took the press: taker is then null and matches none, so a press on
    // empty space makes every child inactive.
    for (const auto& child : list) child->setActive(child.get() == taker);
    return taker != nullptr;
}

bool releaseAll(const GUIChildren& list, int x, int y) {
    bool any = false;
    for (const auto& child : list)
        if (child->mouseUp(x, y)) any = true;
    return any;
}

bool releaseFirst(const GUIChildren& list, int x, int y) {
    for (const auto& child : list)
        if (child->mouseUp(x, y)) return true;
    return false;
}

void enableAll(const GUIChildren& list, bool value) {
    for (const auto& child : list) child->setEnabled(value);
}

void deactivateAll(const GUIChildren& list) {
    for (const auto& child : list) child->setActive(false);
}

bool addWidget(GUIElement* parent, GUIChildren& list, const tinyxml2::XMLElement* element, const std::string& tag) {
    std::unique_ptr<GUIElement> widget = GUIElement::createFromXml(parent, element, tag);
    if (!widget) return false;
    list.push_back(std::move(widget));
    return true;
}

}  // namespace container

}  // namespace player
