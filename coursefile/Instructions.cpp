/*
 * Reads, copies, edits and writes a stage's instruction lines with their delay and colour. Reading
 * goes through a table that pairs element names with handlers; writing puts out the lines first,
 * then the delay and the colour. The colour is held as floats and converted from and to a packed
 * RRGGBB value when read and written. Failed reads and copies come back as an empty pointer,
 * failed writes as false.
 */
#include "coursefile/Instructions.h"

#include "common/CourseElementTable.h"
#include "common/CourseXml.h"
#include "coursefile/CourseFileFormat.h"
#include "coursefile/DocumentHooks.h"

namespace editor {

// Instruction -------------------------------------------------------------------

std::shared_ptr<Instruction> Instruction::create() { return std::make_shared<Instruction>(); }

std::shared_ptr<Instruction> Instruction::clone(const Instruction& source) {
    auto copy = create();
    if (copy) copy->text = source.text;
    return copy;
}

std::shared_ptr<Instruction> Instruction::fromXml(const tinyxml2::XMLElement* element) {
    auto instruction = create();
    // An element without content still gives an instruction, with empty text, so a blank line
    // keeps its place in the list.
    if (instruction && element && courseHasContent(element)) instruction->text = courseText(element);
    return instruction;
}

bool Instruction::write(CourseOutput out, const std::string& indentation) const {
    return catchAndLog([&] { writeTextValue(out, indentation, "Instruction", text); });
}

// Instructions --------------------------------------------------------------------

std::shared_ptr<Instructions> Instructions::create() { return std::make_shared<Instructions>(); }

// Each line is copied into an object of its own, so editing the copy leaves the source's text
// alone.
std::shared_ptr<Instructions> Instructions::clone(const Instructions& source) {
    auto copy = create();
    if (!copy) return nullptr;
    copy->InstructionDelay = source.InstructionDelay;
    copy->colour = source.colour;
    for (const auto& line : source.instructions) {
        // One null line fails the whole copy, so the caller gets either every line or nothing.
        if (!line) return nullptr;
        auto lineCopy = Instruction::clone(*line);
        if (!lineCopy) return nullptr;
        copy->instructions.push_back(lineCopy);
    }
    return copy;
}

std::shared_ptr<Instructions> Instructions::createFromXml(const tinyxml2::XMLElement* element) {
    auto list = create();
    if (!list || !list->load(element)) return nullptr;
    return list;
}

namespace {
// RRGGBB as the colour's channels; opaque.
InstructionColour colourFromRgb(uint32_t rgb) {
    InstructionColour colour;
    courseColorToFloats(rgb, colour.red, colour.green, colour.blue);
    // write() puts out only red, green and blue, so alpha has to be set here.
    colour.alpha = 1.0f;
    return colour;
}
}  // namespace

const CourseElementTable<Instructions>& Instructions::readRules() {
    using Rules = CourseElementTable<Instructions>;
    // Built on first use and shared by later reads; the handlers receive the list as an argument
    // and keep no state.
    static const Rules rules{
        Rules::custom("Instruction",
                      [](Instructions& list, const tinyxml2::XMLElement* child) {
                          auto line = Instruction::fromXml(child);
                          if (!line) return false;
                          list.instructions.push_back(line);
                          return true;
                      }),
        Rules::field("InstructionDelay", &Instructions::InstructionDelay, courseReal),
        Rules::field("InstructionColor", &Instructions::colour,
                     [](const tinyxml2::XMLElement* child) { return colourFromRgb(courseColor(child)); }),
    };
    return rules;
}

bool Instructions::load(const tinyxml2::XMLElement* element) {
    if (!element) return false;
    // White unless the list names its colour.
    colour = colourFromRgb(0xFFFFFF);
    return readRules().read(*this, element);
}

bool Instructions::write(CourseOutput out, const std::string& indentation) const {
    return catchAndLog([&] {
        const std::string inner = indentation + "\t";
        writeOpenTag(out, indentation, "Instructions");
        for (const auto& line : instructions) {
            // Throwing leaves the closing tag unwritten and makes the whole write report failure.
            if (!line || !line->write(out, inner)) throw CourseWriteError("Error writing instruction");
        }
        writeRealValue(out, inner, "InstructionDelay", InstructionDelay);
        writeColorValue(out, inner, "InstructionColor", courseColorFromFloats(colour.red, colour.green, colour.blue));
        writeCloseTag(out, indentation, "Instructions");
    });
}

void Instructions::addInstruction() {
    auto line = Instruction::create();
    if (!line) return;
    line->text = kNewInstructionText;
    instructions.push_back(line);
    // Comes after the append, so that a refill can pick up the new line. Without a registered view
    // model only the list changes.
    if (CourseViewModel* viewModel = getCourseViewModel()) viewModel->loadInstructions();
    markCourseModified();
}

}  // namespace editor
