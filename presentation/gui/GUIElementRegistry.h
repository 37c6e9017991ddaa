#pragma once
// The element types of the layout files by name, and the maker each registers.
#include <memory>
#include <string>

#include "presentation/gui/GUIElement.h"

namespace tinyxml2 {
class XMLElement;
}

namespace player {

// The element types by name, as the layout files spell them. Each element type
// registers itself in its own source file:
//     const bool registered = GUIElementRegistry::add("Button", makeGUIElement<GUIButton>);
using GUIElementMaker = std::unique_ptr<GUIElement> (*)(GUIElement* parent, const tinyxml2::XMLElement* element);

class GUIElementRegistry {
public:
    // False when the name is taken already (the first type keeps it).
    static bool add(const std::string& name, GUIElementMaker maker);
    // The maker of the name; null when no type has it.
    static GUIElementMaker find(const std::string& name);
};

// Makes a Widget with the parent and loads it from the element; none when the load fails.
template <typename Widget>
std::unique_ptr<GUIElement> makeGUIElement(GUIElement* parent, const tinyxml2::XMLElement* element) {
    std::unique_ptr<Widget> widget(new Widget(parent));
    if (!widget->load(element)) return nullptr;
    return widget;
}

}  // namespace player
