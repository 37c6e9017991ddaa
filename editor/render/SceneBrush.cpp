#include "editor/render/SceneBrush.h"

#include <QColor>
#include <QRect>

#include "common/Log.h"
#include "editor/render/EditorHooks.h"
#include "editor/render/OffscreenRenderer.h"
#include "editor/render/ResourceManager.h"
#include "editor/render/SpriteBatch.h"

namespace editor {

std::unique_ptr<SceneCanvas::Brush> SceneBrush::create(const std::shared_ptr<OffscreenRenderer>& renderer,
                                                       bool outline) {
    if (!renderer->context()) {
        Log::error("Unable to get offscreen renderer device context");
        return nullptr;
    }
    std::unique_ptr<SceneBrush> brush(new SceneBrush());
    brush->sprites_ = SpriteBatch::create(renderer);
    if (!brush->sprites_) {
        Log::error("Unable to create background sprite batch.");
        return nullptr;
    }
    if (!outline) return brush;
    if (!renderer->hasDevice()) {
        Log::error("Unable to get offscreen renderer device");
        return nullptr;
    }
    brush->lines_ = LineBatch::create(renderer);
    if (!brush->lines_) {
        Log::error("Unable to create primative sprite batch.");
        Log::error("Unable to create primative batch");
        return nullptr;
    }
    return brush;
}

SceneBrush::~SceneBrush() = default;

bool SceneBrush::drawImage(int id, bool targetImage, int left, int top, int right, int bottom) {
    std::shared_ptr<ResourceManager> resources = getResourceManager();
    if (!resources) return false;
    std::shared_ptr<const QImage> texture = targetImage ? resources->getTargetTexture(id) : resources->getTexture(id);
    if (!texture) return false;
    if (!sprites_->begin(true)) return false;
    sprites_->draw(*texture, QRect(left, top, right - left, bottom - top), QColor(255, 255, 255, 255));
    sprites_->end();
    return true;
}

void SceneBrush::drawOutline(float left, float top, float right, float bottom) {
    if (!lines_ || !lines_->begin()) return;
    const QColor red(255, 0, 0, 255);
    lines_->drawLine(left, top, right, top, red);
    lines_->drawLine(right, top, right, bottom, red);
    lines_->drawLine(right, bottom, left, bottom, red);
    lines_->drawLine(left, bottom, left, top, red);
    lines_->end();
}

}  // namespace editor
