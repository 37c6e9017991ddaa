#include "presentation/gui/GUISprite.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "platform/gl/Draw.h"
#include "presentation/gui/GUITexture.h"

namespace player {

namespace {
// A term truncated toward zero as an int would hold it; a value beyond an
// int's range is held at its end and one that is not a number counts as 0,
// where the plain conversion would be undefined.
double truncated(float v) {
    if (!(v == v)) return 0.0;
    const double t = std::trunc(static_cast<double>(v));
    return std::min(std::max(t, static_cast<double>(INT_MIN)), static_cast<double>(INT_MAX));
}
}  // namespace

std::shared_ptr<GUISprite> GUISprite::create(const std::shared_ptr<GUITexture>& texture) {
    if (!texture || !texture->getTexture()) return nullptr;
    std::shared_ptr<GUISprite> s(new GUISprite());
    s->texture = texture->getTexture();
    s->texture->setFilter(platform::FilterNearest, platform::FilterNearest);
    s->texture->setWrap(platform::WrapClampToEdge, platform::WrapClampToEdge, platform::WrapClampToEdge);
    return s;
}

void GUISprite::draw(const GUIRect& dest, const GUIRect& source) const {
    draw(dest, source, glm::vec4(1.0f, 1.0f, 1.0f, 1.0f));
}

namespace {
// Each term is truncated on its own: x = 10.7, w = 20.6 covers columns 10 to 29.
platform::Rectf sourceArea(const GUIRect& source) {
    const double sx = truncated(source.x);
    const double sy = truncated(source.y);
    const double sw = truncated(source.w);
    const double sh = truncated(source.h);
    return platform::Rectf(static_cast<float>(sx), static_cast<float>(sy), static_cast<float>(sx + sw),
                           static_cast<float>(sy + sh));
}
}  // namespace

void GUISprite::draw(const GUIRect& dest, const GUIRect& source, const glm::vec4& colour) const {
    if (!texture) return;
    const platform::Rectf dst(dest.x, dest.y, dest.x + dest.w, dest.y + dest.h);
    platform::ScopedColor keep(colour);
    platform::drawTexture(*texture, sourceArea(source), dst);
}

void GUISprite::draw(const GUIRect* dests, const GUIRect* sources, size_t count, const glm::vec4& colour) const {
    if (!texture || count == 0) return;
    std::vector<platform::Rectf> src, dst;
    src.reserve(count);
    dst.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        src.push_back(sourceArea(sources[i]));
        dst.emplace_back(dests[i].x, dests[i].y, dests[i].x + dests[i].w, dests[i].y + dests[i].h);
    }
    platform::ScopedColor keep(colour);
    platform::drawTextureAreas(*texture, src.data(), dst.data(), count);
}

}  // namespace player
