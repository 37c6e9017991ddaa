#pragma once
// A stage's instruction list: its lines, how long they stay up and a colour,
// read from the stage's "Instructions" element and shown through the display.
#include <memory>
#include <string>
#include <vector>

template <typename Owner>
class CourseElementTable;

namespace tinyxml2 {
class XMLElement;
}

namespace player {

class Instruction {
public:
    static std::shared_ptr<Instruction> create(const std::string& text) {
        return std::make_shared<Instruction>(text);
    }
    explicit Instruction(std::string text) : text(std::move(text)) {}
    std::string text;
};

class Instructions {
public:
    // Empty when a line cannot be made.
    static std::shared_ptr<Instructions> create(const tinyxml2::XMLElement* element);

    // Counts the countdown down; hides the instructions when it runs out.
    void update(float elapsed);
    void restartDelay() { countdown = delay; }
    void show(bool visible);

    size_t lineCount() const { return instructions.size(); }
    std::vector<std::string> texts() const;

    std::vector<std::shared_ptr<Instruction>> instructions;
    float delay = 0.0f;
    float countdown = 0.0f;
    float colour[3] = {1.0f, 1.0f, 1.0f};
    bool visible = false;

private:
    Instructions() = default;
    // How the instructions element's children are read.
    static const CourseElementTable<Instructions>& readRules();
};

}  // namespace player
