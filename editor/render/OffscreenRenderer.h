#pragma once
// The course editor's scene picture: a 1280 x 720 RGBA image that the course
// background and the targets draw into with QPainter, and a second image of the
// same size into which the finished picture is copied for the scene view.
// The picture is never cleared: each drawing paints over the previous one.
//
// Both images hold R, G, B, A bytes premultiplied by alpha: QPainter blends
// such pictures onto each other directly, where any other pairing of formats
// goes through a slower conversion of every span on every draw. The scene is
// opaque (a stage is drawn over black), and an opaque pixel has the same bytes
// in either form.
#include <memory>

#include <QImage>
#include <QRect>

#include "coursefile/SceneCanvas.h"

namespace editor {

class OffscreenRenderer : public SceneCanvas, public std::enable_shared_from_this<OffscreenRenderer> {
public:
    static constexpr int kWidth = SceneCanvas::kWidth;
    static constexpr int kHeight = SceneCanvas::kHeight;
    // The format of the render and staging images (and of the scene view's copy).
    static constexpr QImage::Format kFormat = QImage::Format_RGBA8888_Premultiplied;

    OffscreenRenderer() = default;
    ~OffscreenRenderer() override;
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    // Makes the drawing surface and the images; true on success. On failure the
    // caller logs "Unable to create offscreen renderer" and drops the renderer.
    bool create();
    // The render image and the staging image.
    bool createTargets();
    // Makes the render image the drawing target and sets the viewport.
    void bindRenderTarget();
    // Finishes pending drawing, then copies the render image into the staging image.
    void flushAndCopy();
    // The same copy without finishing pending drawing.
    void copyToStaging();

    // The drawing device: present once create() succeeded.
    bool hasDevice() const { return deviceReady_; }
    // The drawing context: the image drawing goes to; null before create().
    QImage* context() { return renderTarget_; }
    // The bound render image (null before create()).
    QImage* renderTexture() { return renderTexture_.get(); }
    // The copy the scene view reads (null before create()).
    const QImage* stagingTexture() const { return staging_.get(); }
    QRect viewport() const { return viewport_; }

    // A sprite batch, and with outline a line batch, drawing into this picture;
    // empty (logged) when either cannot be made.
    std::unique_ptr<Brush> createBrush(bool outline) override;
    // Paints the render image black (nothing before create()).
    void clear() override;

private:
    bool deviceReady_ = false;
    std::unique_ptr<QImage> renderTexture_;
    std::unique_ptr<QImage> staging_;
    QImage* renderTarget_ = nullptr;  // the bound render image
    QRect viewport_;
};

}  // namespace editor
