#include "editor/render/SpriteBatch.h"

#include <algorithm>
#include <vector>

#include "editor/render/OffscreenRenderer.h"

namespace editor {

namespace {

// Opens a painter on the renderer's target, clipped to its viewport, or with
// paintArea to where the renderer paints now; on failure leaves both the
// painter and the renderer reference empty.
bool openPainter(const std::weak_ptr<OffscreenRenderer>& renderer, std::shared_ptr<OffscreenRenderer>& active,
                 std::unique_ptr<QPainter>& painter, bool paintArea) {
    active = renderer.lock();
    if (!active || !active->context()) {
        active.reset();
        return false;
    }
    active->notePainting();
    painter.reset(new QPainter());
    if (!painter->begin(active->context())) {
        painter.reset();
        active.reset();
        return false;
    }
    if (paintArea) {
        painter->setClipRegion(active->paintArea());
    } else {
        painter->setClipRect(active->viewport());
    }
    return true;
}

// The largest rectangle of pixels with alpha 255 made of whole squares of
// kCell pixels (cut off at the picture's edges), found row of squares by row
// from the heights of the opaque columns ending in each (empty when none, or
// when the format's alpha is not the fourth byte). Squares instead of pixels
// make it cheap beside the scaling, and the scene skips only whole tiles.
QRect largestOpaqueRect(const QImage& picture) {
    constexpr int kCell = 4;
    if (picture.format() != QImage::Format_RGBA8888 && picture.format() != QImage::Format_RGBA8888_Premultiplied)
        return QRect();
    const int width = picture.width(), height = picture.height();
    const int columns = (width + kCell - 1) / kCell;
    std::vector<uchar> alphas(static_cast<size_t>(columns));  // the lowest of each square's, as far as 255 goes
    std::vector<int> heights(static_cast<size_t>(columns) + 1, 0);  // the last stays 0: it empties the stack
    std::vector<int> rising;  // columns of rising height
    rising.reserve(heights.size());
    QRect best;
    qint64 bestArea = 0;
    for (int cellRow = 0; cellRow * kCell < height; ++cellRow) {
        std::fill(alphas.begin(), alphas.end(), uchar(255));
        for (int y = cellRow * kCell; y < std::min(height, cellRow * kCell + kCell); ++y) {
            const uchar* row = picture.constScanLine(y);
            for (int x = 0; x < width; ++x) alphas[x / kCell] &= row[4 * x + 3];
        }
        for (int c = 0; c < columns; ++c) heights[c] = alphas[c] == 255 ? heights[c] + 1 : 0;
        rising.clear();
        for (int c = 0; c <= columns; ++c) {
            while (!rising.empty() && heights[rising.back()] >= heights[c]) {
                const int cells = heights[rising.back()];
                rising.pop_back();
                const int left = rising.empty() ? 0 : rising.back() + 1;
                const qint64 area = static_cast<qint64>(cells) * (c - left);
                if (area > bestArea) {
                    bestArea = area;
                    best = QRect(left * kCell, (cellRow - cells + 1) * kCell, (c - left) * kCell, cells * kCell);
                }
            }
            rising.push_back(c);
        }
    }
    return best.intersected(picture.rect());
}

}  // namespace

std::unique_ptr<SpriteBatch> SpriteBatch::create(const std::shared_ptr<OffscreenRenderer>& renderer) {
    if (!renderer || !renderer->context()) return nullptr;
    return std::unique_ptr<SpriteBatch>(new SpriteBatch(renderer));
}

SpriteBatch::~SpriteBatch() { end(); }

bool SpriteBatch::begin(bool alphaBlend) {
    end();
    // Clipped by the draws themselves: QPainter clips a picture to a region
    // span by span over all of its rows.
    if (!openPainter(renderer_, active_, painter_, false)) return false;
    painter_->setCompositionMode(alphaBlend ? QPainter::CompositionMode_SourceOver : QPainter::CompositionMode_Source);
    // Pictures are scaled (smoothly) when prepared and drawn at their own size
    // and whole-pixel places; the filter would only send each draw down
    // QPainter's transformed path, which is many times slower.
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
    return true;
}

bool SpriteBatch::ready(OffscreenRenderer& renderer, const QImage& texture, const QRect& dest,
                        const QColor& tint, QRect& visible) {
    if (texture.isNull() || dest.width() <= 0 || dest.height() <= 0 || !renderer.context()) return false;
    visible = dest.intersected(renderer.viewport());
    if (visible.isEmpty()) return false;
    const QRect part = visible.translated(-dest.topLeft());
    const QImage::Format format = renderer.context()->format();
    const Prepared& p = prepared_;
    if (p.picture.isNull() || p.textureKey != texture.cacheKey() || p.tint != tint.rgba() || p.size != dest.size() ||
        p.visible != part || p.picture.format() != format)
        prepare(texture, dest.size(), part, tint, format);
    return !prepared_.picture.isNull();
}

void SpriteBatch::draw(const QImage& texture, const QRect& dest, const QColor& tint) {
    if (!painter_) return;
    QRect visible;
    if (!ready(*active_, texture, dest, tint, visible)) return;
    // The same format, no scaling and no filter: QPainter blends the rows
    // straight on, only those of the part being painted.
    for (const QRect& area : active_->paintArea()) {
        const QRect drawn = visible.intersected(area);
        if (!drawn.isEmpty()) painter_->drawImage(drawn.topLeft(), prepared_.picture, drawn.translated(-visible.topLeft()));
    }
}

QRect SpriteBatch::opaqueArea(const QImage& texture, const QRect& dest, const QColor& tint) {
    std::shared_ptr<OffscreenRenderer> renderer = renderer_.lock();
    QRect visible;
    if (!renderer || !ready(*renderer, texture, dest, tint, visible)) return QRect();
    if (!prepared_.opaqueKnown) {
        prepared_.opaque = largestOpaqueRect(prepared_.picture);
        prepared_.opaqueKnown = true;
    }
    return prepared_.opaque.translated(visible.topLeft());
}

void SpriteBatch::prepare(const QImage& texture, QSize size, const QRect& part, const QColor& tint,
                          QImage::Format format) {
    ++preparations_;
    prepared_ = Prepared();
    QImage source = texture;
    if (tint != QColor(255, 255, 255, 255)) {
        source = texture.convertToFormat(QImage::Format_RGBA8888);
        for (int y = 0; y < source.height(); ++y) {
            uchar* row = source.scanLine(y);
            for (int x = 0; x < source.width(); ++x) {
                row[4 * x + 0] = static_cast<uchar>(row[4 * x + 0] * tint.red() / 255);
                row[4 * x + 1] = static_cast<uchar>(row[4 * x + 1] * tint.green() / 255);
                row[4 * x + 2] = static_cast<uchar>(row[4 * x + 2] * tint.blue() / 255);
                row[4 * x + 3] = static_cast<uchar>(row[4 * x + 3] * tint.alpha() / 255);
            }
        }
    }
    QImage picture;
    if (size == source.size() && part == QRect(QPoint(0, 0), size)) {
        picture = source.convertToFormat(format);
    } else {
        // Scaled as a smooth draw into the rectangle would scale it (the same
        // sample points: the part is only moved by whole pixels), kept without
        // blending, then converted once.
        QImage scaled(part.size(), QImage::Format_RGBA8888);
        if (scaled.isNull()) return;
        scaled.fill(Qt::transparent);
        QPainter painter;
        if (!painter.begin(&scaled)) return;
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.translate(-part.x(), -part.y());
        painter.drawImage(QRect(QPoint(0, 0), size), source);
        painter.end();
        picture = scaled.convertToFormat(format);
    }
    if (picture.isNull()) return;
    prepared_.textureKey = texture.cacheKey();
    prepared_.tint = tint.rgba();
    prepared_.size = size;
    prepared_.visible = part;
    prepared_.picture = std::move(picture);
}

void SpriteBatch::end() {
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
    active_.reset();
}

std::unique_ptr<LineBatch> LineBatch::create(const std::shared_ptr<OffscreenRenderer>& renderer) {
    if (!renderer || !renderer->context()) return nullptr;
    return std::unique_ptr<LineBatch>(new LineBatch(renderer));
}

LineBatch::~LineBatch() { end(); }

bool LineBatch::begin() {
    end();
    if (!openPainter(renderer_, active_, painter_, true)) return false;
    painter_->setCompositionMode(QPainter::CompositionMode_Source);  // opaque
    painter_->setRenderHint(QPainter::Antialiasing, false);
    return true;
}

void LineBatch::drawLine(float x0, float y0, float x1, float y1, const QColor& color) {
    if (!painter_) return;
    QPen pen(color);
    pen.setWidth(1);
    pen.setCapStyle(Qt::SquareCap);
    painter_->setPen(pen);
    painter_->drawLine(QLineF(x0, y0, x1, y1));
}

void LineBatch::end() {
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
    active_.reset();
}

}  // namespace editor
