#pragma once
// A draw back end that records every call instead of drawing, with sprite
// tables set by the test and text measured as 10 pixels a code point at size 20
// (width = code points * size / 2, height = size).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "presentation/gui/GUIDrawBackend.h"
#include "presentation/gui/GUIManager.h"

namespace guitest {

struct DrawCall {
    std::string what;  // "sprite", "text", "textInRect", "textTopLeft"
    player::GUIAtlasKind atlas = player::GUIAtlasKind::Buttons;
    player::GUIRect destination;
    player::GUIRect source;
    player::WidgetColor color;
    std::string text;
    float x = 0, y = 0, size = 0;
    int flags = 0;
};

class RecordingBackend : public player::GUIDrawBackend {
public:
    std::map<std::string, player::GUIRect> sprites[3];
    bool atlasLoaded[3] = {true, true, true};
    bool fontLoaded = true;
    std::vector<DrawCall> calls;

    void addSprite(player::GUIAtlasKind atlas, const std::string& name, float x, float y, float w, float h) {
        sprites[static_cast<int>(atlas)][name] = player::GUIRect{x, y, w, h};
    }
    // The standard set: Button 3 x 60 x 40, ToggleButton and RadioButton 6 x 10 x 20,
    // nine 16 x 16 Dialog slices and nine 4 x 4 Edit slices.
    void addStandardSprites();

    bool hasAtlas(player::GUIAtlasKind atlas) const override { return atlasLoaded[static_cast<int>(atlas)]; }
    bool getSprite(player::GUIAtlasKind atlas, const std::string& name, player::GUIRect& rect) const override;
    float getSpriteX(player::GUIAtlasKind atlas, const std::string& name) const override;
    void drawSprite(player::GUIAtlasKind atlas, const player::GUIRect& destination, const player::GUIRect& source,
                    const player::WidgetColor& color) override;
    bool hasFont() const override { return fontLoaded; }
    void drawText(const std::string& text, float x, float y, const player::WidgetColor& color, float size,
                  int flags) override;
    void drawTextInRect(const std::string& text, const player::GUIRect& rect, const player::WidgetColor& color,
                        float size, int flags) override;
    void drawTextTopLeft(const std::string& text, float x, float y, const player::WidgetColor& color,
                         float size) override;
    void measureText(const std::string& text, float size, float& width, float& height) override;

    std::vector<DrawCall> callsOf(const std::string& what) const;
};

// Installs a GUI manager over a recording back end (UI sounds from the built
// data tree's GUI folder), an active root, and records the sounds asked for;
// undoes it all at destruction.
class GUIFixture {
public:
    GUIFixture();
    ~GUIFixture();

    std::shared_ptr<RecordingBackend> backend;
    std::shared_ptr<player::GUIManager> manager;
    std::shared_ptr<player::GUIRoot> root;
    std::vector<std::string> sounds;

    // Every message in the queue, oldest first (the queue is left empty).
    std::vector<player::GUIMessage> drain();
};

}  // namespace guitest
