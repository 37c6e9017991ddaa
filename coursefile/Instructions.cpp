#include "coursefile/Instructions.h"

#include "common/CourseXml.h"
#include "coursefile/CourseFileFormat.h"
#include "coursefile/EditorHooks.h"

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
    if (instruction && element && courseHasContent(element)) instruction->text = courseText(element);
    return instruction;
}

bool Instruction::write(CourseOutput out, const std::string& indentation) const {
    return catchAndLog([&] { writeTextValue(out, indentation, "Instruction", text); });
}

// Instructions --------------------------------------------------------------------

std::shared_ptr<Instructions> Instructions::create() { return std::make_shared<Instructions>(); }

std::shared_ptr<Instructions> Instructions::clone(const Instructions& source) {
    auto copy = create();
    if (!copy) return nullptr;
    copy->InstructionDelay = source.InstructionDelay;
    copy->colour = source.colour;
    for (const auto& line : source.instructions) {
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

bool Instructions::load(const tinyxml2::XMLElement* element) {
    if (!element) return false;
    bool colourRead = false;
    uint32_t rgb = 0xFFFFFF;
    for (const tinyxml2::XMLElement* child = firstCourseChild(element); child; child = nextCourseChild(child)) {
        if (courseNameIs(child, "Instruction")) {
            auto line = Instruction::fromXml(child);
            if (!line) return false;
            instructions.push_back(line);
        } else if (courseNameIs(child, "InstructionDelay")) {
            InstructionDelay = courseReal(child);
        } else if (courseNameIs(child, "InstructionColor")) {
            rgb = courseColor(child);
            colourRead = true;
        }
    }
    if (!colourRead) rgb = 0xFFFFFF;
    colour.red = static_cast<float>((rgb >> 16) & 0xFF) / 255.0f;
    colour.green = static_cast<float>((rgb >> 8) & 0xFF) / 255.0f;
    colour.blue = static_cast<float>(rgb & 0xFF) / 255.0f;
    colour.alpha = 1.0f;
    return true;
}

bool Instructions::write(CourseOutput out, const std::string& indentation) const {
    return catchAndLog([&] {
        const std::string inner = indentation + "\t";
        writeOpenTag(out, indentation, "Instructions");
        for (const auto& line : instructions) {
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
    if (CourseViewModel* viewModel = getCourseViewModel()) viewModel->loadInstructions();
    markCourseModified();
}

}  // namespace editor
