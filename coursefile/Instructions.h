#pragma once
// The instruction lines of one stage, with the instruction delay and colour
// ("Instructions", "Instruction", "InstructionDelay", "InstructionColor").
#include <memory>
#include <string>
#include <vector>

#include "coursefile/CourseOutput.h"

template <typename Owner>
class CourseElementTable;

namespace tinyxml2 {
class XMLElement;
}

namespace editor {

class Instruction {
public:
    static std::shared_ptr<Instruction> create();
    static std::shared_ptr<Instruction> clone(const Instruction& source);
    // The text of the element's first child node; empty without a child.
    static std::shared_ptr<Instruction> fromXml(const tinyxml2::XMLElement* element);
    // One "Instruction" line; false (after "Exception: %s") on a short write.
    bool write(CourseOutput out, const std::string& indentation) const;

    std::string text;
};

struct InstructionColour {
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
    float alpha = 1.0f;
};

class Instructions {
public:
    static constexpr const char* kNewInstructionText = "New Instruction";

    // An empty list, delay 0, colour white.
    static std::shared_ptr<Instructions> create();
    // A copy of the source: its delay, colour and every line; empty when a line
    // cannot be copied.
    static std::shared_ptr<Instructions> clone(const Instructions& source);
    // A list read by load(); empty when the read fails.
    static std::shared_ptr<Instructions> createFromXml(const tinyxml2::XMLElement* element);

    bool load(const tinyxml2::XMLElement* element);
    bool write(CourseOutput out, const std::string& indentation) const;

    // Appends "New Instruction", refills the view model's instruction list and
    // marks the course modified.
    void addInstruction();

    std::vector<std::shared_ptr<Instruction>> instructions;
    float InstructionDelay = 0.0f;
    InstructionColour colour;

private:
    // How the instructions element's children are read.
    static const CourseElementTable<Instructions>& readRules();
};

}  // namespace editor
