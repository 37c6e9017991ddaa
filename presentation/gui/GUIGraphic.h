#pragma once
// A texture atlas: one image with named sprite rectangles, read from a
// TextureAtlas XML file:
//   <TextureAtlas imagePath="Buttons.png">
//     <sprite n="Button" x="0" y="0" w="300" h="60"/>
//   </TextureAtlas>
#include <map>
#include <memory>
#include <string>

#include "presentation/gui/GUIRect.h"

namespace player {

class GUITexture;
class GUISprite;

class GUIGraphic {
public:
    // Loads the atlas file; image paths are relative to folder (which is used as
    // given, so it normally ends with a separator). Empty on any failure.
    static std::shared_ptr<GUIGraphic> create(const std::string& atlasPath, const std::string& folder);

    // True and the rectangle when the name exists, else false and out unchanged.
    bool getSprite(const std::string& name, GUIRect& out) const;
    // The sprite's x, or -1 when the name does not exist.
    float getSpriteX(const std::string& name) const;
    std::shared_ptr<GUISprite> getAtlasSprite() const { return sprite; }
    std::shared_ptr<GUITexture> getTexture() const { return texture; }
    const std::map<std::string, GUIRect>& getSprites() const { return sprites; }
    const std::string& getFolder() const { return folder; }

    // Frame index of a sprite holding count equal frames side by side:
    // (x + index * w / count, y, w / count, h).
    static GUIRect frame(const GUIRect& sprite, int index, int count);

private:
    GUIGraphic() = default;
    std::map<std::string, GUIRect> sprites;
    std::shared_ptr<GUITexture> texture;
    std::shared_ptr<GUISprite> sprite;
    std::string folder;
};

}  // namespace player
