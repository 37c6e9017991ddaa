/*
 * Draws one scene element's image and optional red outline through batches of its own. Each draw
 * call either hands the work to the renderer, while that is composing and has a context, or paints
 * at once through paintImage() or paintOutline(). The brush holds the renderer weakly, so it does
 * not keep it alive.
 */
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
    brush->renderer_ = renderer;
    brush->sprites_ = SpriteBatch::create(renderer);
    if (!brush->sprites_) {
        Log::error("Unable to create background sprite batch.");
        return nullptr;
    }
    // Without an outline lines_ stays null, and drawOutline() and paintOutline() then do nothing.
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

// Returns false when there is no resource manager, no texture under the id or no way to begin
// painting. targetImage selects the cache, and it must match the load call that issued the id.
bool SceneBrush::drawImage(int id, bool targetImage, int left, int top, int right, int bottom) {
    std::shared_ptr<ResourceManager> resources = getResourceManager();
    if (!resources) return false;
    std::shared_ptr<const QImage> texture = targetImage ? resources->getTargetTexture(id) : resources->getTexture(id);
    if (!texture) return false;
    // Right and bottom are exclusive: left 10 and right 50 give a width of 40, covering pixels 10
    // to 49.
    const QRect dest(left, top, right - left, bottom - top);
    std::shared_ptr<OffscreenRenderer> renderer = renderer_.lock();
    if (renderer && renderer->composing() && renderer->context()) {
        renderer->noteImage(this, texture, dest);
        return true;
    }
    if (renderer) renderer->forgetComposedScene();
    // With the renderer gone this still runs, but the batch cannot begin and the result is false.
    return paintImage(*texture, dest);
}

bool SceneBrush::paintImage(const QImage& texture, const QRect& dest) {
    if (!sprites_->begin(true)) return false;
    sprites_->draw(texture, dest, QColor(255, 255, 255, 255));
    sprites_->end();
    return true;
}

QRect SceneBrush::opaqueArea(const QImage& texture, const QRect& dest) {
    // The tint has to equal the one in paintImage(): the answer describes that painting, and the
    // batch can then reuse its one prepared picture instead of scaling again.
    return sprites_->opaqueArea(texture, dest, QColor(255, 255, 255, 255));
}

void SceneBrush::drawOutline(float left, float top, float right, float bottom) {
    if (!lines_) return;
    const std::array<float, 4> edges{left, top, right, bottom};
    // Same choice as in drawImage(), so an outline is noted or painted in the same way as the
    // image it belongs to.
    std::shared_ptr<OffscreenRenderer> renderer = renderer_.lock();
    if (renderer && renderer->composing() && renderer->context()) {
        renderer->noteOutline(this, edges);
        return;
    }
    if (renderer) renderer->forgetComposedScene();
    paintOutline(edges);
}

void SceneBrush::paintOutline(const std::array<float, 4>& edges) {
    if (!lines_ || !lines_->begin()) return;
    const float left = edges[0], top = edges[1], right = edges[2], bottom = edges[3];
    const QColor red(255, 0, 0, 255);
    // Runs round the rectangle, each side starting at the corner where the last one ended. For
    // edges 10, 20, 50, 40 the corners are (10,20), (50,20), (50,40), (10,40) and back to (10,20).
    lines_->drawLine(left, top, right, top, red);
    lines_->drawLine(right, top, right, bottom, red);
    lines_->drawLine(right, bottom, left, bottom, red);
    lines_->drawLine(left, bottom, left, top, red);
    lines_->end();
}

}  // namespace editor
