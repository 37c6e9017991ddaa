#pragma once
// The font every widget draws and measures its text with.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "common/TextAlign.h"

#include "presentation/gui/GUIRect.h"
#include "presentation/gui/GlyphContext.h"

namespace player {

class FontRender;

// The draw operations take the TextAlign flags (GUIFont::AlignLeft, ...).
class GUIFont : public TextAlign {
public:
    // A font renderer with a 1024 x 1024 atlas and the font file added under
    // name; empty when either fails.
    static std::shared_ptr<GUIFont> create(const std::string& name, const std::string& path);

    // colour RGBA 0..1; size in pixels.
    void drawText(const std::string& text, float x, float y, const glm::vec4& colour, float size, int flags);
    // Draws at the rectangle's top-left, moved to its centre line for centre and
    // to its middle for middle alignment.
    void drawTextInRect(const std::string& text, const GUIRect& rect, const glm::vec4& colour, float size,
                        int flags);
    void drawTextTopLeft(const std::string& text, float x, float y, const glm::vec4& colour, float size);
    // The glyph quads drawText would draw for the text at (x, y); drawn again
    // in any colour by drawLayout without laying the text out anew.
    std::vector<GlyphQuad> layoutText(const std::string& text, float x, float y, float size, int flags);
    void drawLayout(const std::vector<GlyphQuad>& quads, const glm::vec4& colour);
    // Sets font and size only and measures at (0, 0): the bounds' width and height.
    void measureText(const std::string& text, float size, float& width, float& height);

    // The glyph alignment for the draw flags.
    static int glyphAlignment(int flags);
    // 0xAARRGGBB from RGBA floats, each byte (int)(component * 255).
    static uint32_t packColour(const glm::vec4& colour);

    const std::shared_ptr<FontRender>& getRender() const { return render; }

private:
    GUIFont() = default;
    std::shared_ptr<FontRender> render;
};

}  // namespace player
