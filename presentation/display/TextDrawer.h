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
    // Keeps the glyph quads of the font of the time; drawn with another font
    // (a test's, a new GUI manager's) the text is laid out again.
    std::shared_ptr<TextLayout> layoutText(const std::string& text, float x, float y, float size,
                                           int flags) override;
    void drawLayout(const TextLayout& layout, const glm::vec4& colour) override;
};

}  // namespace player
