#pragma once
// The small readers every widget uses for the settings of its layout element.
#include <cstdint>
#include <functional>
#include <string>

#include "presentation/gui/GUITypes.h"

namespace tinyxml2 {
class XMLElement;
}

namespace player {

namespace layout {
// Calls read with the tag and the element of every child element that has
// content, in document order; stops with false as soon as read answers false.
using SettingReader = std::function<bool(const std::string& tag, const tinyxml2::XMLElement* child)>;
bool readSettings(const tinyxml2::XMLElement* element, const SettingReader& read);
// The element's text is "Center" (the alignment flags of labels, buttons and
// check boxes: any other text changes nothing).
bool isCenter(const tinyxml2::XMLElement* element);
// The element's text, empty when it has none.
std::string text(const tinyxml2::XMLElement* element);
// A child element without content is ignored by every reader.
bool hasContent(const tinyxml2::XMLElement* element);
float toFloat(const tinyxml2::XMLElement* element);
bool toBool(const tinyxml2::XMLElement* element);
int32_t toInt(const tinyxml2::XMLElement* element);
WidgetColor toColor(const tinyxml2::XMLElement* element);
// Truncated to an integer and rounded down to an even number.
float toEvenSize(const tinyxml2::XMLElement* element);
// A float cut to an int without overflow.
int truncateToInt(float value);
}  // namespace layout

}  // namespace player
