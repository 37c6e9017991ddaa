#pragma once
// The element types of the layout files by name: how each is made, and the
// properties its layout element may set, registered beside the type.
#include <memory>
#include <string>

#include "presentation/gui/GUIElement.h"
#include "presentation/gui/GUILayoutReader.h"

namespace player {

// Makes an empty widget of one type with its parent.
using GUIElementMaker = std::unique_ptr<GUIElement> (*)(GUIElement* parent);

// What the layout loader needs of one element type.
struct GUIElementType {
    GUIElementMaker make = nullptr;
    GUIPropertyTable properties;
};

// Each element type registers itself in its own source file:
//     const bool registered =
//         GUIElementRegistry::add("Button", makeGUIElement<GUIButton>, GUIButton::properties());
class GUIElementRegistry {
public:
    // False when the name is taken already (the first type keeps it).
    static bool add(const std::string& name, GUIElementMaker maker, GUIPropertyTable properties);
    // The type of the name, as the layout files spell it; null when no type has it.
    static const GUIElementType* find(const std::string& name);
};

template <typename Widget>
std::unique_ptr<GUIElement> makeGUIElement(GUIElement* parent) {
    return std::make_unique<Widget>(parent);
}

}  // namespace player
