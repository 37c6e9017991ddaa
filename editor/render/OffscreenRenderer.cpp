#include "editor/render/OffscreenRenderer.h"

#include <cstring>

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
    viewport_ = QRect(0, 0, kWidth, kHeight);
    bindRenderTarget();
    return true;
}

void OffscreenRenderer::bindRenderTarget() {
    renderTarget_ = renderTexture_.get();
    viewport_ = QRect(0, 0, kWidth, kHeight);
}

void OffscreenRenderer::flushAndCopy() {
    // Every batch finishes its painting in end(), so nothing is pending here.
    copyToStaging();
}

void OffscreenRenderer::copyToStaging() {
    if (!renderTarget_ || !staging_ || !renderTexture_) return;
    std::memcpy(staging_->bits(), renderTexture_->constBits(), static_cast<size_t>(renderTexture_->sizeInBytes()));
}

std::unique_ptr<SceneCanvas::Brush> OffscreenRenderer::createBrush(bool outline) {
    return SceneBrush::create(shared_from_this(), outline);
}

void OffscreenRenderer::clear() {
    if (QImage* picture = context()) picture->fill(Qt::black);
}

}  // namespace editor
