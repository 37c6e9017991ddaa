#pragma once
// The children of a container (layer, dialog panel, radio group) and the ways
// the containers hand input and drawing on to them.
#include <memory>
#include <string>
#include <vector>

#include "presentation/gui/GUIElement.h"

namespace tinyxml2 {
class XMLElement;
}

namespace player {

// In document order.
using GUIChildren = std::vector<std::unique_ptr<GUIElement>>;

namespace container {
void updateAll(const GUIChildren& list, float elapsed);
void drawAll(const GUIChildren& list, float elapsed);
// Offered in order until a child consumes it.
bool offerChar(const GUIChildren& list, int character);
bool offerKey(const GUIChildren& list, int keyCode);
// Offered in order until a child takes the press; that child becomes active
// and every other one inactive (the ones after it are not offered the press).
bool press(const GUIChildren& list, int x, int y);
// Every child gets the release; true when any took it.
bool releaseAll(const GUIChildren& list, int x, int y);
// Offered in order until a child takes the release.
bool releaseFirst(const GUIChildren& list, int x, int y);
void enableAll(const GUIChildren& list, bool value);
void deactivateAll(const GUIChildren& list);
// The widget of a child element, made by the factory with the parent and
// appended; false when the factory makes nothing.
bool addWidget(GUIElement* parent, GUIChildren& list, const tinyxml2::XMLElement* element, const std::string& tag);
}  // namespace container

}  // namespace player
