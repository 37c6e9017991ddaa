#include "editor/render/OffscreenRenderer.h"

#include <algorithm>
#include <cstring>

#include <QPainter>

#include "common/Log.h"
#include "editor/render/SceneBrush.h"

namespace editor {

namespace {
constexpr unsigned kOutOfMemory = 0x8007000Eu;
// The side of the squares in which items covered by an opaque one above are
// left out: small enough to fit inside the targets' pictures, large enough
// that each item is painted in few rectangles.
constexpr int kTile = 32;
}

OffscreenRenderer::~OffscreenRenderer() {
    staging_.reset();
    renderTarget_ = nullptr;
    renderTexture_.reset();
    deviceReady_ = false;
}

bool OffscreenRenderer::create() {
    // The drawing device of the CPU compositor needs nothing beyond the images.
    deviceReady_ = true;
    return createTargets();
}

bool OffscreenRenderer::createTargets() {
    renderTexture_.reset(new QImage(kWidth, kHeight, kFormat));
    if (renderTexture_->isNull()) {
        renderTexture_.reset();
        Log::error("Unable to create Texture2D (%08X)", kOutOfMemory);
        return false;
    }
    renderTexture_->fill(Qt::transparent);
    staging_.reset(new QImage(kWidth, kHeight, kFormat));
    if (staging_->isNull()) {
        staging_.reset();
        Log::error("Unable to create Texture2D (%08X)", kOutOfMemory);
        return false;
    }
    staging_->fill(Qt::transparent);
    under_ = UnderLayer();
    viewport_ = QRect(0, 0, kWidth, kHeight);
    bindRenderTarget();
    return true;
}

void OffscreenRenderer::copyArea(const QImage& source, QImage& target, const QRegion& area) {
    const int pixelBytes = source.depth() / 8;
    for (const QRect& rect : area & source.rect() & target.rect()) {
        const size_t offset = static_cast<size_t>(rect.left()) * pixelBytes;
        const size_t bytes = static_cast<size_t>(rect.width()) * pixelBytes;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            std::memcpy(target.scanLine(y) + offset, source.constScanLine(y) + offset, bytes);
    }
}

void OffscreenRenderer::bindRenderTarget() {
    forgetComposedScene();
    renderTarget_ = renderTexture_.get();
    viewport_ = QRect(0, 0, kWidth, kHeight);
}

void OffscreenRenderer::flushAndCopy() {
    // Every batch finishes its painting in end(), so nothing is pending here.
    copyToStaging();
}

void OffscreenRenderer::copyToStaging() {
    if (!renderTarget_ || !staging_ || !renderTexture_) return;
    static quint64 lastSerial = 0;
    lastStaged_ = unstaged_ & QRect(0, 0, kWidth, kHeight);
    unstaged_ = QRegion();
    copyArea(*renderTexture_, *staging_, lastStaged_);
    stagingSerial_ = ++lastSerial;
}

std::unique_ptr<SceneCanvas::Brush> OffscreenRenderer::createBrush(bool outline) {
    return SceneBrush::create(shared_from_this(), outline);
}

void OffscreenRenderer::clear() {
    if (composing_) {
        Step step;
        step.area = viewport_;
        note(std::move(step));
        return;
    }
    forgetComposedScene();
    if (QImage* picture = context()) picture->fill(Qt::black);
}

QRect OffscreenRenderer::Item::area() const {
    QRect all;
    for (const Step& step : steps) all |= step.area;
    return all;
}

void OffscreenRenderer::beginFrame() {
    frame_.clear();
    composing_ = true;
}

void OffscreenRenderer::noteImage(SceneBrush* brush, std::shared_ptr<const QImage> texture, const QRect& dest) {
    Step step;
    step.kind = Step::Image;
    step.brush = brush;
    step.textureKey = texture ? texture->cacheKey() : 0;
    step.texture = std::move(texture);
    step.dest = dest;
    step.area = dest.intersected(viewport_);
    note(std::move(step));
}

void OffscreenRenderer::noteOutline(SceneBrush* brush, const std::array<float, 4>& edges) {
    Step step;
    step.kind = Step::Outline;
    step.brush = brush;
    step.edges = edges;
    // One-pixel lines with square caps: two pixels around the edges hold them.
    const QRectF rect(QPointF(edges[0], edges[1]), QPointF(edges[2], edges[3]));
    step.area = rect.normalized().adjusted(-2, -2, 2, 2).intersected(QRectF(viewport_)).toAlignedRect();
    note(std::move(step));
}

void OffscreenRenderer::note(Step step) {
    if (frame_.empty() || step.kind == Step::Clear || frame_.back().brush != step.brush ||
        frame_.back().steps.front().kind == Step::Clear) {
        frame_.push_back(Item());
        frame_.back().brush = step.brush;
    }
    frame_.back().steps.push_back(std::move(step));
}

bool OffscreenRenderer::startsWithOnlyClear(const std::vector<Item>& items) {
    if (items.empty() || items.front().steps.front().kind != Step::Clear) return false;
    for (size_t i = 1; i < items.size(); ++i)
        if (items[i].steps.front().kind == Step::Clear) return false;
    return true;
}

void OffscreenRenderer::paint(const Step& step) {
    switch (step.kind) {
    case Step::Clear:
        if (QImage* picture = context()) {
            if (!repainting_) {
                picture->fill(Qt::black);
                break;
            }
            QPainter painter;
            if (!painter.begin(picture)) return;
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            for (const QRect& area : paintArea()) painter.fillRect(area, QColor(Qt::black));
        }
        break;
    case Step::Image:
        step.brush->paintImage(*step.texture, step.dest);
        break;
    case Step::Outline:
        step.brush->paintOutline(step.edges);
        break;
    }
}

void OffscreenRenderer::paintItems(const std::vector<Item>& frame, size_t from, size_t to, bool clipped,
                                   const QRegion& area) {
    const std::vector<QRegion> parts = uncoveredParts(frame, from, to, clipped, area);
    repainting_ = clipped || !parts.empty();
    paintArea_ = area;
    for (size_t i = from; i < to; ++i) {
        if (!parts.empty()) {
            if (parts[i - from].isEmpty()) continue;
            paintArea_ = parts[i - from];
        } else if (clipped && !area.intersects(frame[i].area())) {
            continue;
        }
        for (const Step& step : frame[i].steps) paint(step);
    }
    repainting_ = false;
    paintArea_ = QRegion();
}

QRect OffscreenRenderer::opaqueArea(const Item& item) const {
    const Step* image = nullptr;
    for (const Step& step : item.steps) {
        if (step.kind == Step::Clear) return viewport_;
        if (step.kind != Step::Image) continue;
        // A brush drawing two pictures would scale each again for every one.
        if (image) return QRect();
        image = &step;
    }
    if (!image || !image->brush || !image->texture) return QRect();
    return image->brush->opaqueArea(*image->texture, image->dest);
}

std::vector<QRegion> OffscreenRenderer::uncoveredParts(const std::vector<Item>& frame, size_t from, size_t to,
                                                       bool clipped, const QRegion& clip) {
    std::vector<QRegion> parts;
    const QImage* picture = context();
    // Clearing outside a composed frame's painting fills the whole picture,
    // while it would fill only tiles: so only where the viewport is all of it.
    if (!skippingCovered_ || !picture || viewport_ != picture->rect() || from >= to) return parts;
    const QRegion within = clipped ? clip : QRegion(viewport_);
    const int columns = (viewport_.width() + kTile - 1) / kTile;
    const int rows = (viewport_.height() + kTile - 1) / kTile;
    // The first item painted in each tile: the topmost one opaque over all of
    // it (a tile at the right or bottom edge ends with the viewport).
    std::vector<size_t> first(static_cast<size_t>(columns) * rows, from);
    std::vector<bool> painted(to - from, false);
    for (size_t i = from; i < to; ++i) {
        if (!within.intersects(frame[i].area())) continue;
        painted[i - from] = true;
        // The first one covers nothing that would be painted: it is not asked,
        // which would only work out its opaque part after each new scaling.
        if (i == from) continue;
        const QRect opaque = opaqueArea(frame[i]).intersected(viewport_);
        if (opaque.isEmpty()) continue;
        const int column0 = (opaque.left() + kTile - 1) / kTile;
        const int row0 = (opaque.top() + kTile - 1) / kTile;
        const int column1 = opaque.right() == viewport_.right() ? columns : (opaque.right() + 1) / kTile;
        const int row1 = opaque.bottom() == viewport_.bottom() ? rows : (opaque.bottom() + 1) / kTile;
        for (int row = row0; row < row1; ++row)
            for (int column = column0; column < column1; ++column) first[static_cast<size_t>(row) * columns + column] = i;
    }
    parts.resize(to - from);
    std::vector<QRect> rects;
    for (size_t i = from; i < to; ++i) {
        if (!painted[i - from]) continue;
        const QRect area = frame[i].area();
        rects.clear();
        // Each row of tiles gives a band of rectangles; a band with the same
        // spans as the one right above it only lengthens that one.
        size_t band = 0;
        for (int row = area.top() / kTile; row <= area.bottom() / kTile; ++row) {
            const int top = std::max(row * kTile, area.top());
            const int bottom = std::min(row * kTile + kTile - 1, area.bottom());
            const size_t start = rects.size();
            for (int column = area.left() / kTile; column <= area.right() / kTile; ++column) {
                if (first[static_cast<size_t>(row) * columns + column] > i) continue;
                const int left = std::max(column * kTile, area.left());
                const int right = std::min(column * kTile + kTile - 1, area.right());
                if (rects.size() > start && rects.back().right() + 1 == left) {
                    rects.back().setRight(right);
                } else {
                    rects.push_back(QRect(QPoint(left, top), QPoint(right, bottom)));
                }
            }
            const size_t count = rects.size() - start;
            const bool sameSpans = count > 0 && start - band == count && rects[band].bottom() + 1 == top &&
                                   std::equal(rects.begin() + static_cast<std::ptrdiff_t>(band),
                                              rects.begin() + static_cast<std::ptrdiff_t>(start),
                                              rects.begin() + static_cast<std::ptrdiff_t>(start),
                                              [](const QRect& a, const QRect& b) {
                                                  return a.left() == b.left() && a.right() == b.right();
                                              });
            if (sameSpans) {
                for (size_t k = band; k < start; ++k) rects[k].setBottom(bottom);
                rects.resize(start);
            } else {
                band = start;
            }
        }
        QRegion part;
        part.setRects(rects.data(), static_cast<int>(rects.size()));
        parts[i - from] = clipped ? part.intersected(clip) : part;
    }
    return parts;
}

bool OffscreenRenderer::copyUnderLayer(const std::vector<Item>& frame, size_t firstChanged, const QRegion& damage) {
    QImage* picture = context();
    if (!picture) return false;
    const bool sameItems = under_.items.size() == firstChanged &&
                           std::equal(under_.items.begin(), under_.items.end(), frame.begin());
    if (!under_.picture || !sameItems) {
        if (!under_.picture) {
            // Without it every frame paints all of its items over the damage.
            under_.picture.reset(new QImage(kWidth, kHeight, kFormat));
            if (under_.picture->isNull()) {
                under_.picture.reset();
                return false;
            }
        }
        under_.items.assign(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(firstChanged));
        under_.filled = QRegion();
    }
    const QRegion missing = damage.subtracted(under_.filled);
    if (!missing.isEmpty()) {
        // The frame's own items paint it: theirs are the brushes alive now.
        renderTarget_ = under_.picture.get();
        paintItems(frame, 0, firstChanged, true, missing);
        renderTarget_ = picture;
        under_.filled |= missing;
    }
    copyArea(*under_.picture, *picture, damage);
    return true;
}

void OffscreenRenderer::endFrame() {
    composing_ = false;
    std::vector<Item> frame = std::move(frame_);
    frame_.clear();
    // Matched item by item only when both frames start from black and hold
    // the same number of items; anything else (a target added or deleted, a
    // stage drawn over what was there) is painted whole, as drawn.
    const bool matched = composedValid_ && frame.size() == composed_.size() && startsWithOnlyClear(frame) &&
                         startsWithOnlyClear(composed_) && context() && !viewport_.isEmpty();
    QRegion damage;
    size_t firstChanged = frame.size();
    if (matched) {
        for (size_t i = 0; i < frame.size(); ++i) {
            if (frame[i] == composed_[i]) continue;
            firstChanged = std::min(firstChanged, i);
            damage |= frame[i].area();
            damage |= composed_[i].area();
        }
        damage &= QRegion(viewport_);
    }
    paintingFrame_ = true;
    if (!matched) {
        unstaged_ = QRegion(0, 0, kWidth, kHeight);
        paintItems(frame, 0, frame.size(), false, QRegion());
    } else if (!damage.isEmpty()) {
        unstaged_ |= damage;
        // What lies under the first changed item comes from the under layer;
        // the items from there up are blended again, in order, as before.
        const size_t from = copyUnderLayer(frame, firstChanged, damage) ? firstChanged : 0;
        paintItems(frame, from, frame.size(), true, damage);
    }
    paintingFrame_ = false;
    composedValid_ = startsWithOnlyClear(frame);
    composed_ = std::move(frame);
}

}  // namespace editor
