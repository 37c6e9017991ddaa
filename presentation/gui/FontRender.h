#pragma once
// Puts the glyph atlas on the screen: the glyph context's render callbacks
// over an RGBA GUI texture and the sprite drawing of the GUI toolkit.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "presentation/gui/GlyphContext.h"

namespace player {

class GUITexture;
class GUISprite;

class FontRender {
public:
    // Empty when the glyph context (and so its texture) cannot be made.
    static std::shared_ptr<FontRender> create(int width, int height);
    ~FontRender();
    FontRender(const FontRender&) = delete;
    FontRender& operator=(const FontRender&) = delete;

    // Loads the one font while none is loaded; true when its id is 0 or more.
    bool addFont(const std::string& name, const std::string& path);

    GlyphContext* getContext() const { return context.get(); }
    int getFontId() const { return fontId; }
    const std::shared_ptr<GUITexture>& getTexture() const { return texture; }
    const std::shared_ptr<GUISprite>& getSprite() const { return sprite; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    // The CPU copy of the texture, rows bottom-up (width x height x 4 bytes):
    // held only until the texture is made from it, null afterwards.
    const uint8_t* getPixels() const { return pixels.empty() ? nullptr : pixels.data(); }

private:
    FontRender() = default;
    static int renderCreate(void* user, int width, int height);
    static void renderUpdate(void* user, const int* rect, const uint8_t* data);
    static void renderDraw(void* user, const float* positions, const float* texRects, const uint32_t* colours,
                           int count);
    static void renderDelete(void* user);

    std::unique_ptr<GlyphContext> context;
    int fontId = -1;
    std::shared_ptr<GUITexture> texture;
    std::shared_ptr<GUISprite> sprite;
    int width = -1;
    int height = -1;
    std::vector<uint8_t> pixels;
};

}  // namespace player
