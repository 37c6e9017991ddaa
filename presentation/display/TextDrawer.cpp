#include "presentation/display/TextDrawer.h"

#include "presentation/gui/GUIFont.h"
#include "presentation/gui/GUIManager.h"

namespace player {

namespace {

std::shared_ptr<GUIFont> font() {
    auto gui = getGUIManager();
    return gui ? gui->getFont() : nullptr;
}

static_assert(TextInterface::AlignLeft == GUIFont::AlignLeft && TextInterface::AlignCenter == GUIFont::AlignCenter &&
                  TextInterface::AlignRight == GUIFont::AlignRight && TextInterface::AlignTop == GUIFont::AlignTop &&
                  TextInterface::AlignMiddle == GUIFont::AlignMiddle &&
                  TextInterface::AlignBottom == GUIFont::AlignBottom,
              "the course's alignment flags are the font's");

}  // namespace

bool TextDrawer::hasFont() const { return font() != nullptr; }

void TextDrawer::drawText(const std::string& text, float x, float y, const glm::vec4& colour, float size,
                          int flags) {
    if (auto f = font()) f->drawText(text, x, y, colour, size, flags);
}

void TextDrawer::drawTextTopLeft(const std::string& text, float x, float y, const glm::vec4& colour, float size) {
    if (auto f = font()) f->drawTextTopLeft(text, x, y, colour, size);
}

}  // namespace player
