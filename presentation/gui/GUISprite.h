#pragma once
// Draws rectangles of one texture into rectangles of the window.
#include <memory>

#include <glm/glm.hpp>

#include "platform/gl/Texture.h"
#include "presentation/gui/GUIRect.h"

namespace player {

class GUITexture;

class GUISprite {
public:
    // Empty when the texture is empty. Sets the texture's filters to nearest and
    // its wrap modes (s, t, r) to clamp to edge.
    static std::shared_ptr<GUISprite> create(const std::shared_ptr<GUITexture>& texture);

    // Draws the source area (image pixels from the top-left, each of x, y, w, h
    // truncated to an integer) into dest (window pixels), white at full opacity;
    // the drawing colour is restored afterwards.
    void draw(const GUIRect& dest, const GUIRect& source) const;
    // The same, tinted by colour (RGBA 0..1, multiplied with the texture).
    void draw(const GUIRect& dest, const GUIRect& source, const glm::vec4& colour) const;
    // count areas at once, all tinted by colour: what count draws would draw.
    void draw(const GUIRect* dests, const GUIRect* sources, size_t count, const glm::vec4& colour) const;

    const std::shared_ptr<platform::Texture>& getTexture() const { return texture; }

private:
    GUISprite() = default;
    std::shared_ptr<platform::Texture> texture;  // the same object as the GUITexture's
};

}  // namespace player
