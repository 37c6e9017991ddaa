#pragma once
// The course's text (lane bars, titles, review figures) drawn with the GUI
// toolkit's font.
#include "engine/app/Interfaces.h"

namespace player {

class TextDrawer : public TextInterface {
public:
    bool hasFont() const override;
    void drawText(const std::string& text, float x, float y, const glm::vec4& colour, float size,
                  int flags) override;
    void drawTextTopLeft(const std::string& text, float x, float y, const glm::vec4& colour, float size) override;
};

}  // namespace player
