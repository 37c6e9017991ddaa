/*
 * Forwards text calls to the font held by the current GUI manager, looked up afresh on each call,
 * so a replaced manager or font takes effect at the next call. Without a manager or a font the
 * draw calls do nothing. A layout keeps its inputs beside its glyph quads, so it can still be
 * drawn when the font it was made with is no longer the current one.
 */
#include "presentation/display/TextDrawer.h"

#include "presentation/gui/GUIFont.h"
#include "presentation/gui/GUIManager.h"

namespace player {

namespace {

std::shared_ptr<GUIFont> font() {
    auto gui = getGUIManager();
    return gui ? gui->getFont() : nullptr;
}

class GlyphLayout : public TextLayout {
public:
    std::weak_ptr<GUIFont> font;
    std::vector<GlyphQuad> quads;
};

}  // namespace

bool TextDrawer::hasFont() const { return font() != nullptr; }

void TextDrawer::drawText(const std::string& text, float x, float y, const glm::vec4& colour, float size,
                          int flags) {
    if (auto f = font()) f->drawText(text, x, y, colour, size, flags);
}

void TextDrawer::drawTextTopLeft(const std::string& text, float x, float y, const glm::vec4& colour, float size) {
    if (auto f = font()) f->drawTextTopLeft(text, x, y, colour, size);
}

std::shared_ptr<TextLayout> TextDrawer::layoutText(const std::string& text, float x, float y, float size,
                                                   int flags) {
    auto layout = std::make_shared<GlyphLayout>();
    layout->text = text;
    layout->x = x;
    layout->y = y;
    layout->size = size;
    layout->flags = flags;
    if (auto f = font()) {
        layout->font = f;
        layout->quads = f->layoutText(text, x, y, size, flags);
    }
    return layout;
}

void TextDrawer::drawLayout(const TextLayout& layout, const glm::vec4& colour) {
    auto f = font();
    if (!f) return;
    auto glyphs = dynamic_cast<const GlyphLayout*>(&layout);
    // The quads fit only the font that made them. lock() gives null once that font is gone, and
    // null cannot equal f, which was checked above.
    if (glyphs && glyphs->font.lock() == f) {
        f->drawLayout(glyphs->quads, colour);
        return;
    }
    f->drawText(layout.text, layout.x, layout.y, colour, layout.size, layout.flags);
}

}  // namespace player
