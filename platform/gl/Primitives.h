#pragma once
// Textured and solid rectangles and lines, drawn with the current matrices in
// the drawing colour.
#include <cstddef>

#include <glm/glm.hpp>

#include "platform/gl/GL.h"

namespace platform {

class Texture;

// The source area is in texture pixels measured from the picture's top-left
// (the texture's row order is taken into account); dest is in the space of the
// current matrices (window pixels after setMatricesWindow).
void drawTexture(const Texture& texture, const Rectf& source, const Rectf& dest);
// The whole texture into dest.
void drawTexture(const Texture& texture, const Rectf& dest);
// Many source areas of one texture into as many destinations, in one draw with
// the drawing colour: the picture of drawing them one after another.
void drawTextureAreas(const Texture& texture, const Rectf* sources, const Rectf* dests, size_t count);
void drawSolidRect(const Rectf& rect);
// An outline of the given width inside the rectangle's edges.
void drawStrokedRect(const Rectf& rect, float lineWidth = 1.0f);
// A line; width 1 draws a GL line, wider lines are drawn as quads.
void drawLine(const glm::vec2& from, const glm::vec2& to, float width = 1.0f);

}  // namespace platform
