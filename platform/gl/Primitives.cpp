#include "platform/gl/Primitives.h"

#include <cmath>
#include <vector>

#include "platform/gl/Draw.h"
#include "platform/gl/HeldDraws.h"
#include "platform/gl/Matrices.h"
#include "platform/gl/Texture.h"

namespace platform {

namespace {

// The vertices of drawTextureAreas, kept between draws for their storage.
std::vector<float> gAreaVertices;

// Whether the source area drawn into dest covers more than one texel per
// pixel in some direction, with the current matrices and viewport: only then
// does the sampler read mipmaps. A projection that is not affine counts as
// minifying.
bool minifies(const Rectf& source, const Rectf& dest) {
    const glm::mat4 mvp = modelViewProjection();
    if (mvp[0][3] != 0.0f || mvp[1][3] != 0.0f || mvp[3][3] == 0.0f) return true;
    const Viewport v = viewport();
    const float w = mvp[3][3];
    // Window pixels per unit of dest x and dest y.
    const float a = mvp[0][0] * float(v.width) * 0.5f / w, b = mvp[1][0] * float(v.width) * 0.5f / w;
    const float c = mvp[0][1] * float(v.height) * 0.5f / w, d = mvp[1][1] * float(v.height) * 0.5f / w;
    const float det = a * d - b * c;
    const float dw = dest.x2 - dest.x1, dh = dest.y2 - dest.y1;
    if (!(std::fabs(det) > 1e-12f) || dw == 0.0f || dh == 0.0f) return true;
    // Texels per pixel: the texels per dest unit times dest units per pixel.
    const float su = (source.x2 - source.x1) / dw, sv = (source.y2 - source.y1) / dh;
    const float i00 = d / det, i01 = -b / det, i10 = -c / det, i11 = a / det;
    const float alongX = std::hypot(su * i00, sv * i10), alongY = std::hypot(su * i01, sv * i11);
    // A hair above one texel a pixel still samples the picture itself.
    return alongX > 1.0001f || alongY > 1.0001f;
}

void quad(const Rectf& d, float u0, float v0, float u1, float v1, const Texture* texture) {
    const float v[20] = {d.x1, d.y1, 0, u0, v0, d.x2, d.y1, 0, u1, v0,
                         d.x1, d.y2, 0, u0, v1, d.x2, d.y2, 0, u1, v1};
    drawStream(GL_TRIANGLE_STRIP, v, 4, texture);
}

}  // namespace

void drawTexture(const Texture& texture, const Rectf& source, const Rectf& dest) {
    if (!initDrawing() || texture.id() == 0) return;
    if (texture.mipmapsPending() && minifies(source, dest)) texture.buildMipmaps();
    const Rectf t = texture.areaTexCoords(source);
    quad(dest, t.x1, t.y1, t.x2, t.y2, &texture);
}

void drawTexture(const Texture& texture, const Rectf& dest) {
    if (!initDrawing() || texture.id() == 0) return;
    if (texture.mipmapsPending() &&
        minifies(Rectf(0.0f, 0.0f, float(texture.width()), float(texture.height())), dest))
        texture.buildMipmaps();
    quad(dest, 0.0f, 0.0f, 1.0f, 1.0f, &texture);
}

void drawTextureAreas(const Texture& texture, const Rectf* sources, const Rectf* dests, size_t count) {
    if (!initDrawing() || texture.id() == 0 || count == 0) return;
    if (texture.mipmapsPending()) {
        for (size_t i = 0; i < count; ++i) {
            if (!minifies(sources[i], dests[i])) continue;
            texture.buildMipmaps();
            break;
        }
    }
    // Each area as the two triangles of the strip a single draw makes of it.
    std::vector<float>& v = gAreaVertices;
    v.clear();
    v.reserve(count * 30);
    for (size_t i = 0; i < count; ++i) {
        const Rectf t = texture.areaTexCoords(sources[i]);
        const Rectf& d = dests[i];
        const float corner[4][5] = {{d.x1, d.y1, 0, t.x1, t.y1},
                                    {d.x2, d.y1, 0, t.x2, t.y1},
                                    {d.x1, d.y2, 0, t.x1, t.y2},
                                    {d.x2, d.y2, 0, t.x2, t.y2}};
        for (int k : {0, 1, 2, 2, 1, 3}) v.insert(v.end(), corner[k], corner[k] + 5);
    }
    drawStream(GL_TRIANGLES, v.data(), static_cast<int>(count * 6), &texture);
}

void drawSolidRect(const Rectf& rect) {
    if (!initDrawing()) return;
    quad(rect, 0.0f, 0.0f, 1.0f, 1.0f, nullptr);
}

void drawStrokedRect(const Rectf& r, float w) {
    if (!initDrawing() || w <= 0.0f) return;
    drawSolidRect(Rectf(r.x1, r.y1, r.x2, r.y1 + w));          // top
    drawSolidRect(Rectf(r.x1, r.y2 - w, r.x2, r.y2));          // bottom
    drawSolidRect(Rectf(r.x1, r.y1 + w, r.x1 + w, r.y2 - w));  // left
    drawSolidRect(Rectf(r.x2 - w, r.y1 + w, r.x2, r.y2 - w));  // right
}

void drawLine(const glm::vec2& a, const glm::vec2& b, float width) {
    if (!initDrawing()) return;
    if (width <= 1.0f) {
        const float v[10] = {a.x, a.y, 0, 0, 0, b.x, b.y, 0, 1, 1};
        drawStream(GL_LINES, v, 2, nullptr);
        return;
    }
    glm::vec2 d = b - a;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len == 0.0f) return;
    const glm::vec2 n = glm::vec2(-d.y, d.x) / len * (width * 0.5f);
    const float v[20] = {a.x + n.x, a.y + n.y, 0, 0, 0, b.x + n.x, b.y + n.y, 0, 1, 0,
                         a.x - n.x, a.y - n.y, 0, 0, 1, b.x - n.x, b.y - n.y, 0, 1, 1};
    drawStream(GL_TRIANGLE_STRIP, v, 4, nullptr);
}

}  // namespace platform
