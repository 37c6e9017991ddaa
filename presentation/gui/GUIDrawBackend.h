#pragma once
// What widgets draw with: sprite rectangles of the three atlases and the GUI
// font. The GUI manager's back end draws with OpenGL (the atlases' sprites and
// the GUIFont); tests put a recording one in its place.
#include <string>

#include "common/TextAlign.h"
#include "presentation/gui/GUITypes.h"

namespace player {

enum class GUIAtlasKind { Buttons = 0, Dialog = 1, Edit = 2 };

class GUIDrawBackend {
public:
    virtual ~GUIDrawBackend() = default;

    // Whether the atlas is loaded.
    virtual bool hasAtlas(GUIAtlasKind atlas) const = 0;
    // True and the sprite's rectangle when the atlas has the name, else false
    // and the rectangle unchanged.
    virtual bool getSprite(GUIAtlasKind atlas, const std::string& name, GUIRect& rect) const = 0;
    // The sprite's x, or -1 when the name does not exist.
    virtual float getSpriteX(GUIAtlasKind atlas, const std::string& name) const = 0;
    // Draws the source area of the atlas image into the destination, tinted.
    virtual void drawSprite(GUIAtlasKind atlas, const GUIRect& destination, const GUIRect& source,
                            const WidgetColor& color) = 0;

    // Whether there is a font to draw with.
    virtual bool hasFont() const = 0;
    // GUIFont operations; flags 0x01/0x02/0x04 horizontal, 0x10/0x20/0x40 vertical.
    virtual void drawText(const std::string& text, float x, float y, const WidgetColor& color, float size,
                          int flags) = 0;
    virtual void drawTextInRect(const std::string& text, const GUIRect& rect, const WidgetColor& color,
                                float size, int flags) = 0;
    virtual void drawTextTopLeft(const std::string& text, float x, float y, const WidgetColor& color,
                                 float size) = 0;
    virtual void measureText(const std::string& text, float size, float& width, float& height) = 0;
};

// Font alignment flags: the names the widgets use for TextAlign's.
constexpr int kAlignLeft = TextAlign::AlignLeft;
constexpr int kAlignCenter = TextAlign::AlignCenter;
constexpr int kAlignRight = TextAlign::AlignRight;
constexpr int kAlignTop = TextAlign::AlignTop;
constexpr int kAlignMiddle = TextAlign::AlignMiddle;
constexpr int kAlignBottom = TextAlign::AlignBottom;

}  // namespace player
