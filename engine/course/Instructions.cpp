/*
 * Builds a stage's instruction list from XML through a static rule table and pushes its lines and
 * colour to the display on request. The countdown runs in update, which hides the list when time
 * is up; the owning stage learns of this by watching the visible flag. A list whose countdown is 0
 * stays up until something else hides it, so restartDelay has to run before a timed showing.
 */
#include "engine/course/Instructions.h"

#include <tinyxml2.h>

#include "common/CourseElementTable.h"
#include "common/CourseXml.h"
#include "common/Strings.h"
#include "engine/app/ProgramState.h"

namespace player {

namespace {

// The value of the element's first child node as it stands, whatever its kind.
std::string firstChildValue(const tinyxml2::XMLElement* element) {
    const char* raw = element->FirstChild()->Value();
    return raw ? raw : "";
}

void setColour(float (&colour)[3], uint32_t rgb) { courseColorToFloats(rgb, colour[0], colour[1], colour[2]); }

}  // namespace

const CourseElementTable<Instructions>& Instructions::readRules() {
    using Rules = CourseElementTable<Instructions>;
    static const Rules rules{
        Rules::custom("Instruction",
                      [](Instructions& list, const tinyxml2::XMLElement* child) {
                          auto line = Instruction::create(firstChildValue(child));
                          if (!line) return false;
                          list.instructions.push_back(line);
                          return true;
                      }),
        Rules::field("InstructionDelay", &Instructions::delay,
                     [](const tinyxml2::XMLElement* child) { return convertStringToFloat(firstChildValue(child), 0.0f); }),
        Rules::custom("InstructionColor",
                      [](Instructions& list, const tinyxml2::XMLElement* child) {
                          setColour(list.colour, convertHexStringToUnsigned32(firstChildValue(child), 0));
                          return true;
                      }),
    };
    return rules;
}

std::shared_ptr<Instructions> Instructions::create(const tinyxml2::XMLElement* element) {
    std::shared_ptr<Instructions> list(new Instructions());
    // White unless the list names its colour.
    setColour(list->colour, 0xFFFFFF);
    // A null element is no failure: it gives an empty, hidden, white list.
    if (element && !readRules().read(*list, element)) return nullptr;
    list->visible = !list->instructions.empty();
    return list;
}

std::vector<std::string> Instructions::texts() const {
    std::vector<std::string> out;
    out.reserve(instructions.size());
    for (const auto& line : instructions) out.push_back(line->text);
    return out;
}

void Instructions::update(float elapsed) {
    // Testing for a value above 0 makes the hiding happen once. A countdown of 0.5 with frames of
    // 0.2 goes to 0.3, then 0.1, then below 0, where it is held at 0 and later calls do nothing.
    if (countdown > 0.0f) {
        countdown -= elapsed;
        if (countdown <= 0.0f) {
            countdown = 0.0f;
            show(false);
        }
    }
}

void Instructions::show(bool show) {
    // Set before the display is looked up, so the flag stays right in a run without a display.
    visible = show;
    auto display = getDisplay();
    if (!display) return;
    if (show) {
        display->setInstructionLines(texts());
        display->setInstructionColor(colour[0], colour[1], colour[2]);
        display->showInstructionDialog(!instructions.empty());
    } else {
        display->showInstructionDialog(false);
    }
}

}  // namespace player
