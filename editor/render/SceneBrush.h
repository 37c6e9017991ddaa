#pragma once
// One background's or target's drawing end in the offscreen renderer's
// picture: its own sprite batch (which keeps the picture it scaled last) and,
// for a target, a line batch for the selection outline.
#include <array>
#include <memory>

#include <QImage>
#include <QRect>

#include "coursefile/SceneCanvas.h"

namespace editor {

class LineBatch;
class OffscreenRenderer;
class SpriteBatch;

class SceneBrush : public SceneCanvas::Brush {
public:
    // Empty, logged as the document has always logged it, when the renderer has
    // no context or device, or a batch cannot be made.
    static std::unique_ptr<SceneCanvas::Brush> create(const std::shared_ptr<OffscreenRenderer>& renderer,
                                                      bool outline);
    ~SceneBrush() override;

    bool drawImage(int id, bool targetImage, int left, int top, int right, int bottom) override;
    void drawOutline(float left, float top, float right, float bottom) override;

    // The painting itself, also for a composed frame of the renderer.
    bool paintImage(const QImage& texture, const QRect& dest);
    void paintOutline(const std::array<float, 4>& edges);
    // Where paintImage() with the same arguments replaces what lies under it.
    QRect opaqueArea(const QImage& texture, const QRect& dest);

private:
    SceneBrush() = default;

    std::weak_ptr<OffscreenRenderer> renderer_;
    std::unique_ptr<SpriteBatch> sprites_;
    std::unique_ptr<LineBatch> lines_;
};

}  // namespace editor
