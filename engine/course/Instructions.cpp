#include "engine/course/Instructions.h"

#include <tinyxml2.h>

#include "common/Strings.h"
#include "engine/app/AppCore.h"

namespace player {

std::shared_ptr<Instructions> Instructions::create(const tinyxml2::XMLElement* element) {
    std::shared_ptr<Instructions> list(new Instructions());
    uint32_t colourValue = 0xFFFFFF;
    if (element) {
        for (const tinyxml2::XMLNode* node = element->FirstChild(); node; node = node->NextSibling()) {
            const tinyxml2::XMLElement* child = node->ToElement();
            if (!child || !child->FirstChild()) continue;
            const char* raw = child->FirstChild()->Value();
            std::string text = raw ? raw : "";
            std::string name = child->Name();
            if (name == "Instruction") {
                auto line = Instruction::create(text);
                if (!line) return nullptr;
                list->instructions.push_back(line);
            } else if (name == "InstructionDelay") {
                list->delay = convertStringToFloat(text, 0.0f);
            } else if (name == "InstructionColor") {
                colourValue = convertHexStringToUnsigned32(text, 0);
            }
        }
    }
    list->colour[0] = static_cast<float>((colourValue >> 16) & 0xFF) / 255.0f;
    list->colour[1] = static_cast<float>((colourValue >> 8) & 0xFF) / 255.0f;
    list->colour[2] = static_cast<float>(colourValue & 0xFF) / 255.0f;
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
    if (countdown > 0.0f) {
        countdown -= elapsed;
        if (countdown <= 0.0f) {
            countdown = 0.0f;
            show(false);
        }
    }
}

void Instructions::show(bool show) {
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
