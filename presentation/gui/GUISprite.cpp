#include "presentation/gui/GUISprite.h"

#include "platform/gl/Draw.h"
#include "presentation/gui/GUITexture.h"

namespace player {

std::shared_ptr<GUISprite> GUISprite::create(const std::shared_ptr<GUITexture>& texture) {
    if (!texture || !texture->getTexture()) return nullptr;
    std::shared_ptr<GUISprite> s(new GUISprite());
    s->texture = texture->getTexture();
    s->texture->setFilter(GL_NEAREST, GL_NEAREST);
    s->texture->setWrap(GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE);
    return s;
}

void GUISprite::draw(const GUIRect& dest, const GUIRect& source) const {
    draw(dest, source, glm::vec4(1.0f, 1.0f, 1.0f, 1.0f));
}

void GUISprite::draw(const GUIRect& dest, const GUIRect& source, const glm::vec4& colour) const {
    if (!texture) return;
    // Each term is truncated on its own: x = 10.7, w = 20.6 covers columns 10 to 29.
    const int sx = static_cast<int>(source.x);
    const int sy = static_cast<int>(source.y);
    const int sw = static_cast<int>(source.w);
    const int sh = static_cast<int>(source.h);
    const platform::Rectf src(static_cast<float>(sx), static_cast<float>(sy), static_cast<float>(sx + sw),
                              static_cast<float>(sy + sh));
    const platform::Rectf dst(dest.x, dest.y, dest.x + dest.w, dest.y + dest.h);
    platform::ScopedColor keep(colour);
    platform::drawTexture(*texture, src, dst);
}

}  // namespace player
