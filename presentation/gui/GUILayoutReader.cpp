/*
 * Applies the child elements of a layout element to a widget and converts their text to the values
 * that the property setters store. The converters all start from text(), so a null or textless
 * element reads as an empty string.
 */
#include "presentation/gui/GUILayoutReader.h"

#include <tinyxml2.h>

#include <cmath>
#include <limits>

#include "common/Strings.h"
#include "presentation/gui/GUIElement.h"
#include "presentation/gui/GUIEnvironment.h"

namespace player {

namespace layout {

bool readProperties(GUIElement& widget, const tinyxml2::XMLElement* element, const GUIPropertyTable& table) {
    if (!element) return true;
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        // An empty element such as <Text></Text> is passed over, so the widget keeps its default
        // for that setting.
        if (!hasContent(child)) continue;
        const std::string tag = child->Name();
        auto property = table.find(tag);
        // The table is asked first, so a tag listed there never reaches addChildElement. Settings
        // applied before a failing child stay applied.
        if (property != table.end())
            property->second(widget, child);
        else if (!widget.addChildElement(tag, child))
            return false;
    }
    return true;
}

bool isCenter(const tinyxml2::XMLElement* element) { return text(element) == "Center"; }

std::string text(const tinyxml2::XMLElement* element) {
    const char* t = element ? element->GetText() : nullptr;
    return t ? std::string(t) : std::string();
}

std::string translatedText(const tinyxml2::XMLElement* element) { return guiTranslate(text(element)); }

bool hasContent(const tinyxml2::XMLElement* element) { return element && element->FirstChild() != nullptr; }

float toFloat(const tinyxml2::XMLElement* element) { return convertStringToFloat(text(element), 0.0f); }
bool toBool(const tinyxml2::XMLElement* element) { return convertStringToBool(text(element), false); }
int32_t toInt(const tinyxml2::XMLElement* element) { return convertStringToInt(text(element), 0); }
WidgetColor toColor(const tinyxml2::XMLElement* element) {
    return colorFromArgb(convertHexStringToUnsigned32(text(element), 0));
}

int truncateToInt(float value) {
    if (std::isnan(value)) return 0;
    // 2147483520 is the largest float below 2^31. Anything above it would overflow the cast, which
    // is undefined behaviour, as is casting a NaN.
    if (value >= 2147483520.0f) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

float toEvenSize(const tinyxml2::XMLElement* element) {
    int v = truncateToInt(toFloat(element));
    // Clearing the lowest bit rounds down for negative numbers too: 7 becomes 6 and -3 becomes -4.
    return static_cast<float>(v & ~1);
}

}  // namespace layout

}  // namespace player
