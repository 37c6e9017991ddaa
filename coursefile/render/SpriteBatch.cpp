/*
 * Paints textures and lines into an offscreen renderer's picture through QPainter. A batch holds
 * the renderer weakly between uses; begin() takes a strong reference and opens a painter, the draw
 * calls use that painter, and end() gives up both. Drawing without a successful begin() does
 * nothing, and the destructors call end(), so an unfinished batch still closes its painter.
 */
#include "coursefile/render/SpriteBatch.h"

#include "coursefile/render/OffscreenRenderer.h"

namespace editor {

namespace {

// Opens a painter on the renderer's target, clipped to its viewport; on failure
// leaves both the painter and the renderer reference empty.
bool openPainter(const std::weak_ptr<OffscreenRenderer>& renderer, std::shared_ptr<OffscreenRenderer>& active,
                 std::unique_ptr<QPainter>& painter) {
    active = renderer.lock();
    if (!active || !active->context()) {
        active.reset();
        return false;
    }
    painter.reset(new QPainter());
    // Qt allows one active painter on a paint device at a time, so this can fail while another
    // batch is still painting on the same picture.
    if (!painter->begin(active->context())) {
        painter.reset();
        active.reset();
        return false;
    }
    painter->setClipRect(active->viewport());
    return true;
}

}  // namespace

std::unique_ptr<SpriteBatch> SpriteBatch::create(const std::shared_ptr<OffscreenRenderer>& renderer) {
    if (!renderer || !renderer->context()) return nullptr;
    return std::unique_ptr<SpriteBatch>(new SpriteBatch(renderer));
}

SpriteBatch::~SpriteBatch() { end(); }

bool SpriteBatch::begin(bool alphaBlend) {
    // Closes a painting still open from an earlier begin(), whose painter would otherwise block
    // the new one.
    end();
    if (!openPainter(renderer_, active_, painter_)) return false;
    // Source replaces the destination pixels, alpha included, instead of blending over them.
    painter_->setCompositionMode(alphaBlend ? QPainter::CompositionMode_SourceOver : QPainter::CompositionMode_Source);
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, true);
    return true;
}

void SpriteBatch::draw(const QImage& texture, const QRect& dest, const QColor& tint) {
    if (!painter_ || texture.isNull() || dest.width() <= 0 || dest.height() <= 0) return;
    // White at full alpha would multiply every channel by 255/255, so the copy and the pixel loop
    // are skipped.
    if (tint == QColor(255, 255, 255, 255)) {
        painter_->drawImage(dest, texture);
        return;
    }
    // This format stores red, green, blue and alpha as separate bytes, not premultiplied, so each
    // channel can be scaled alone. The conversion gives a separate image and leaves the caller's
    // texture unchanged.
    QImage tinted = texture.convertToFormat(QImage::Format_RGBA8888);
    for (int y = 0; y < tinted.height(); ++y) {
        uchar* row = tinted.scanLine(y);
        for (int x = 0; x < tinted.width(); ++x) {
            // Integer arithmetic rounds down: a red of 200 with a tint of 128 gives 25600 / 255 =
            // 100.
            row[4 * x + 0] = static_cast<uchar>(row[4 * x + 0] * tint.red() / 255);
            row[4 * x + 1] = static_cast<uchar>(row[4 * x + 1] * tint.green() / 255);
            row[4 * x + 2] = static_cast<uchar>(row[4 * x + 2] * tint.blue() / 255);
            row[4 * x + 3] = static_cast<uchar>(row[4 * x + 3] * tint.alpha() / 255);
        }
    }
    painter_->drawImage(dest, tinted);
}

void SpriteBatch::end() {
    if (painter_) {
        // The painter must finish while active_ still keeps the renderer, and so its paint target,
        // alive.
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
    if (!openPainter(renderer_, active_, painter_)) return false;
    painter_->setCompositionMode(QPainter::CompositionMode_Source);  // opaque
    painter_->setRenderHint(QPainter::Antialiasing, false);
    return true;
}

void LineBatch::drawLine(float x0, float y0, float x1, float y1, const QColor& color) {
    if (!painter_) return;
    QPen pen(color);
    pen.setWidth(1);
    // A square cap extends the line by half the pen width beyond both ends, so the end points are
    // covered.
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
