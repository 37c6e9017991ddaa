#pragma once
// Drawing into the offscreen renderer's picture: a sprite batch that draws
// textures stretched into rectangles, and a line batch for outlines. Each batch
// paints between begin() and end() and holds the painter only meanwhile.
//
// Every target and the background own a sprite batch, and a stage is drawn
// again after each change, mostly with the same pictures at the same sizes. So
// a sprite batch keeps the last texture it drew, scaled, tinted and converted
// to the scene's format, and only copies it onto the scene while the texture,
// the tint, the rectangle's size and the part of it inside the scene stay the
// same; any of them changing makes it scale again.
#include <memory>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>

namespace editor {

class OffscreenRenderer;

class SpriteBatch {
public:
    // Empty when the renderer has no drawing context.
    static std::unique_ptr<SpriteBatch> create(const std::shared_ptr<OffscreenRenderer>& renderer);
    // Non-premultiplied alpha blending (source over) when alphaBlend, else opaque copy.
    bool begin(bool alphaBlend = true);
    // Draws the whole texture stretched into dest (whole pixels; QRect(left, top,
    // right - left, bottom - top)), multiplied by tint.
    void draw(const QImage& texture, const QRect& dest, const QColor& tint = QColor(255, 255, 255, 255));
    void end();
    // A rectangle of the scene, as large as whole squares of four pixels give,
    // in which what draw() with the same arguments paints is wholly opaque (so
    // it replaces what lay there in either mode of begin()); empty when none,
    // as with a tint that is not opaque. Needs no painter; scales the texture
    // for drawing if draw() would, and is worked out once for each scaling.
    QRect opaqueArea(const QImage& texture, const QRect& dest, const QColor& tint = QColor(255, 255, 255, 255));
    ~SpriteBatch();

    // How many times a texture was scaled for drawing (for tests of the cache).
    int preparedCount() const { return preparations_; }

private:
    // The texture as it was last drawn: its picture covers the visible part of
    // the rectangle, at that part's size.
    struct Prepared {
        qint64 textureKey = 0;  // QImage::cacheKey(): new for every image and every change of one
        QRgb tint = 0;
        QSize size;     // of the whole rectangle
        QRect visible;  // the part inside the viewport, relative to the rectangle's top left
        QImage picture;
        bool opaqueKnown = false;
        QRect opaque;  // in the picture, once known
    };

    explicit SpriteBatch(const std::shared_ptr<OffscreenRenderer>& renderer) : renderer_(renderer) {}
    // Prepares the picture for drawing into dest on the renderer's context
    // unless the kept one is it; false when there is nothing to draw, else
    // visible is the part of dest inside the viewport.
    bool ready(OffscreenRenderer& renderer, const QImage& texture, const QRect& dest, const QColor& tint,
               QRect& visible);
    void prepare(const QImage& texture, QSize size, const QRect& visible, const QColor& tint, QImage::Format format);

    std::weak_ptr<OffscreenRenderer> renderer_;  // drawing stops once the renderer is gone
    std::unique_ptr<QPainter> painter_;
    std::shared_ptr<OffscreenRenderer> active_;  // kept while painting
    Prepared prepared_;
    int preparations_ = 0;
};

class LineBatch {
public:
    static constexpr int kMaxVertices = 2048;
    static constexpr int kMaxIndices = 6144;
    static std::unique_ptr<LineBatch> create(const std::shared_ptr<OffscreenRenderer>& renderer);
    bool begin();
    // One line in scene pixels (floats), opaque in the given colour.
    void drawLine(float x0, float y0, float x1, float y1, const QColor& color);
    void end();
    ~LineBatch();

private:
    explicit LineBatch(const std::shared_ptr<OffscreenRenderer>& renderer) : renderer_(renderer) {}
    std::weak_ptr<OffscreenRenderer> renderer_;
    std::unique_ptr<QPainter> painter_;
    std::shared_ptr<OffscreenRenderer> active_;
};

}  // namespace editor
