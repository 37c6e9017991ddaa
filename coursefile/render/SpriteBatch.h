#pragma once
// Drawing into the offscreen renderer's picture: a sprite batch that draws
// textures stretched into rectangles, and a line batch for outlines. Each batch
// paints between begin() and end() and holds the painter only meanwhile.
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
    ~SpriteBatch();

private:
    explicit SpriteBatch(const std::shared_ptr<OffscreenRenderer>& renderer) : renderer_(renderer) {}
    std::weak_ptr<OffscreenRenderer> renderer_;  // drawing stops once the renderer is gone
    std::unique_ptr<QPainter> painter_;
    std::shared_ptr<OffscreenRenderer> active_;  // kept while painting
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
