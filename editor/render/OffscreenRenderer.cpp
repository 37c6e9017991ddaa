#include "editor/render/OffscreenRenderer.h"

#include <algorithm>
#include <cstring>

#include <QPainter>

#include "common/Log.h"
#include "editor/render/SceneBrush.h"

namespace editor {

namespace {
constexpr unsigned kOutOfMemory = 0x8007000Eu;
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
    repainting_ = clipped;
    paintArea_ = area;
    for (size_t i = from; i < to; ++i) {
        if (clipped && !area.intersects(frame[i].area())) continue;
        for (const Step& step : frame[i].steps) paint(step);
    }
    repainting_ = false;
    paintArea_ = QRegion();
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
