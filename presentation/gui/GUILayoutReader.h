#pragma once
// The layout loader's walk over an element's settings, the property tables it
// walks, and the small readers every property uses for its value.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>

#include "presentation/gui/GUITypes.h"

namespace tinyxml2 {
class XMLElement;
}

namespace player {

class GUIElement;

// The child element that holds one setting of a layout element.
using GUIValue = const tinyxml2::XMLElement*;
// Stores the value of one setting in the widget.
using GUIPropertySetter = std::function<void(GUIElement& widget, GUIValue value)>;
// The settings a layout element of one type may hold, by their tag (exact case).
using GUIPropertyTable = std::map<std::string, GUIPropertySetter>;

// One row of a widget type's table, with the setter taking the widget's own type.
template <typename Widget>
struct GUIProperty {
    const char* tag;
    void (*set)(Widget& widget, GUIValue value);
};

namespace layout {
// Walks the child elements that have content, in document order: a tag in the
// table sets its property; any other child goes to the widget's
// addChildElement. Stops with false as soon as that answers false.
bool readProperties(GUIElement& widget, const tinyxml2::XMLElement* element, const GUIPropertyTable& table);

// Adds the rows to the table; the table is only ever walked for a Widget.
template <typename Widget>
void addProperties(GUIPropertyTable& table, std::initializer_list<GUIProperty<Widget>> rows) {
    for (const GUIProperty<Widget>& row : rows) {
        auto set = row.set;
        table[row.tag] = [set](GUIElement& widget, GUIValue value) { set(static_cast<Widget&>(widget), value); };
    }
}

// The element's text is "Center" (the alignment flags of labels, buttons and
// check boxes: any other text changes nothing).
bool isCenter(const tinyxml2::XMLElement* element);
// The element's text, empty when it has none.
std::string text(const tinyxml2::XMLElement* element);
// The translation of the element's text (captions and default texts).
std::string translatedText(const tinyxml2::XMLElement* element);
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
