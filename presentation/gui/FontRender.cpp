/*
 * Connects a glyph context to an RGBA texture and the sprite that draws from it. The context gets
 * static functions plus the address of the FontRender, which each callback casts back. Creation
 * and resizing share one callback that replaces both texture and sprite, updates copy changed
 * atlas rectangles into the texture, and draws turn glyph quads into batches of sprite rectangles.
 */
#include "presentation/gui/FontRender.h"

#include <new>

#include "platform/gl/Draw.h"
#include "platform/gl/Texture.h"
#include "presentation/gui/GUISprite.h"
#include "presentation/gui/GUITexture.h"

namespace player {

std::shared_ptr<FontRender> FontRender::create(int width, int height) {
    std::shared_ptr<FontRender> f(new FontRender());
    GlyphRenderCallbacks cb;
    // A raw pointer, so the callbacks hold no reference to the object; it must stay alive as long
    // as the context may call back.
    cb.user = f.get();
    cb.create = &FontRender::renderCreate;
    cb.resize = &FontRender::renderCreate;
    cb.update = &FontRender::renderUpdate;
    cb.draw = &FontRender::renderDraw;
    cb.remove = &FontRender::renderDelete;
    f->context = GlyphContext::create(width, height, cb);
    if (!f->context) return nullptr;
    return f;
}

FontRender::~FontRender() {
    pixels.clear();
    pixels.shrink_to_fit();
    // The context goes before the sprite and texture, so that a callback made while it shuts down
    // still finds a whole object.
    context.reset();
    sprite.reset();
    texture.reset();
}

bool FontRender::addFont(const std::string& name, const std::string& path) {
    if (fontId != -1 || !context) return false;
    fontId = context->addFont(name, path);
    return fontId >= 0;
}

int FontRender::renderCreate(void* user, int w, int h) {
    FontRender* f = static_cast<FontRender*>(user);
    f->width = w;
    f->height = h;
    try {
        // Zero bytes make the new atlas fully transparent. The cast comes first so that the whole
        // product is computed as size_t.
        f->pixels.assign(static_cast<size_t>(w) * h * 4, 0);
    } catch (const std::bad_alloc&) {
        f->pixels.clear();
        return 0;
    }
    f->texture = GUITexture::create(w, h, f->pixels.data());
    // Nothing reads the copy once the texture holds it: later regions are
    // turned into the texture's layout one at a time.
    f->pixels.clear();
    f->pixels.shrink_to_fit();
    if (!f->texture) return 0;
    f->sprite = GUISprite::create(f->texture);
    return f->sprite ? 1 : 0;
}

void FontRender::renderUpdate(void* user, const int* rect, const uint8_t* data) {
    FontRender* f = static_cast<FontRender*>(user);
    if (!f->texture || !platform::contextAlive()) return;
    const auto& texture = f->texture->getTexture();
    if (!texture) return;
    const int x0 = rect[0], y0 = rect[1], x1 = rect[2], y1 = rect[3];
    const int w = f->width, h = f->height;
    // The right and bottom edges are exclusive. An empty rectangle, or one reaching outside the
    // atlas, is dropped whole rather than clipped.
    if (x0 < 0 || y0 < 0 || x1 > w || y1 > h || x0 >= x1 || y0 >= y1) return;
    // Coverage into all four channels, rows turned upside down: the texture
    // keeps OpenGL row order, as the sprite drawing expects of buffer textures.
    const int rw = x1 - x0, rh = y1 - y0;
    std::vector<uint8_t> region(static_cast<size_t>(rw) * rh * 4);
    for (int r = 0; r < rh; ++r) {
        // The source is the whole atlas, w bytes a row with the top row first. With h = 512, y0 =
        // 10 and y1 = 14, region row 0 reads atlas row 13 and row 3 reads row 10; the upload then
        // starts at texture row 512 - 14 = 498.
        const uint8_t* src = data + static_cast<size_t>(y1 - 1 - r) * w + x0;
        uint8_t* dst = region.data() + static_cast<size_t>(r) * rw * 4;
        for (int x = 0; x < rw; ++x) {
            const uint8_t c = src[x];
            dst[x * 4 + 0] = c;
            dst[x * 4 + 1] = c;
            dst[x * 4 + 2] = c;
            dst[x * 4 + 3] = c;
        }
    }
    texture->uploadRegion(x0, h - y1, rw, rh, region.data(), rw);
}

void FontRender::renderDraw(void* user, const float* positions, const float* texRects, const uint32_t* colours,
                            int count) {
    FontRender* f = static_cast<FontRender*>(user);
    if (!f->sprite) return;
    // Every glyph comes from the one atlas texture: each run of one colour is one draw.
    std::vector<GUIRect> dests, sources;
    dests.reserve(static_cast<size_t>(count));
    sources.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count;) {
        const uint32_t c = colours[i];
        dests.clear();
        sources.clear();
        for (; i < count && colours[i] == c; ++i) {
            const float* p = positions + i * 4;
            const float* t = texRects + i * 4;
            // Quads arrive as two corners and leave as position and size. The added 1 counts both
            // end pixels: corners at 10 and 17 give a width of 8.
            dests.push_back(GUIRect{p[0], p[1], p[2] - p[0] + 1.0f, p[3] - p[1] + 1.0f});
            sources.push_back(GUIRect{t[0], t[1], t[2] - t[0] + 1.0f, t[3] - t[1] + 1.0f});
        }
        // The colour is packed with alpha in the top byte, then red, green and blue: 0x80FF0000
        // becomes red 1, green 0, blue 0 and alpha 128/255, about 0.5.
        const glm::vec4 colour(static_cast<float>((c >> 16) & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
                               static_cast<float>(c & 0xFF) / 255.0f, static_cast<float>((c >> 24) & 0xFF) / 255.0f);
        f->sprite->draw(dests.data(), sources.data(), dests.size(), colour);
    }
}

void FontRender::renderDelete(void* user) {
    FontRender* f = static_cast<FontRender*>(user);
    f->pixels.clear();
    f->pixels.shrink_to_fit();
}

}  // namespace player
