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
#include <array>
#include <memory>
#include <vector>

#include <QImage>
#include <QRect>
#include <QRegion>

#include "coursefile/SceneCanvas.h"

namespace editor {

class SceneBrush;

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
    // The same copy without finishing pending drawing. Only what was painted
    // since the last copy is copied; each copy gets a new serial number, unique
    // to the program, so that whoever copies the staging image on knows
    // whether lastStaged() is all that changed since the copy it holds.
    void copyToStaging();
    quint64 stagingSerial() const { return stagingSerial_; }
    const QRegion& lastStaged() const { return lastStaged_; }
    // Copies the pixels of area from one picture into another of the same
    // size and format.
    static void copyArea(const QImage& source, QImage& target, const QRegion& area);

    // The drawing device: present once create() succeeded.
    bool hasDevice() const { return deviceReady_; }
    // The drawing context: the image drawing goes to; null before create().
    QImage* context() { return renderTarget_; }
    // The bound render image (null before create()). Whoever writes into it
    // makes the next composed frame a full one.
    QImage* renderTexture() {
        forgetComposedScene();
        return renderTexture_.get();
    }
    // The copy the scene view reads (null before create()).
    const QImage* stagingTexture() const { return staging_.get(); }
    QRect viewport() const { return viewport_; }

    // A sprite batch, and with outline a line batch, drawing into this picture;
    // empty (logged) when either cannot be made.
    std::unique_ptr<Brush> createBrush(bool outline) override;
    // Paints the render image black (nothing before create()).
    void clear() override;

    // A composed frame: between beginFrame() and endFrame() clearing and the
    // brushes' drawing are only noted down; endFrame() then paints again only
    // the area where this frame's drawing differs from the last composed one
    // (all of it when the two cannot be matched), which leaves the picture
    // exactly as drawing everything afresh would.
    void beginFrame();
    void endFrame();
    bool composing() const { return composing_; }
    // The next composed frame paints everything (the picture was drawn on
    // outside a composed frame).
    void forgetComposedScene() {
        composedValid_ = false;
        unstaged_ = QRegion(0, 0, kWidth, kHeight);
    }
    // A batch starts painting: outside a composed frame it may paint anywhere.
    void notePainting() {
        if (!paintingFrame_) unstaged_ = QRegion(0, 0, kWidth, kHeight);
    }
    // Noted down by a brush while composing.
    void noteImage(SceneBrush* brush, std::shared_ptr<const QImage> texture, const QRect& dest);
    void noteOutline(SceneBrush* brush, const std::array<float, 4>& edges);
    // Where painting may go: the viewport, or only the damaged part of it while
    // a composed frame is painted.
    QRegion paintArea() const { return repainting_ ? paintArea_ : QRegion(viewport_); }
    // A composed frame leaves out of each item's painting the tiles of the
    // scene that an item above it covers with opaque pixels (source over of
    // those replaces what lay under them, so the picture stays the same);
    // tests turn it off to compare with painting every item everywhere.
    void setSkippingCovered(bool on) { skippingCovered_ = on; }

private:
    // One step of drawing; compared by what it paints, not by who paints it.
    struct Step {
        enum Kind { Clear, Image, Outline } kind = Clear;
        SceneBrush* brush = nullptr;
        std::shared_ptr<const QImage> texture;
        qint64 textureKey = 0;
        QRect dest;
        std::array<float, 4> edges{};  // left, top, right, bottom
        QRect area;  // the pixels it can touch, inside the viewport
        bool operator==(const Step& o) const {
            return kind == o.kind && textureKey == o.textureKey && dest == o.dest && edges == o.edges;
        }
    };
    // The steps of one brush in a row (a target's picture and its outline),
    // or one clearing.
    struct Item {
        SceneBrush* brush = nullptr;
        std::vector<Step> steps;
        QRect area() const;
        bool operator==(const Item& o) const { return steps == o.steps; }
    };
    // The picture of the items under the first one that changed, for the
    // frames of a drag: those stay as they are while one target moves, so
    // each frame copies them from here instead of blending them again. It is
    // filled in only where a frame's damage needed it, and holds for as long
    // as the frame's items below the changed one are the ones it was made of.
    struct UnderLayer {
        std::unique_ptr<QImage> picture;
        std::vector<Item> items;  // compared only: their brushes may be gone
        QRegion filled;
    };
    void note(Step step);
    void paint(const Step& step);
    // Paints items [from, to) of the frame, only where area is when clipped.
    void paintItems(const std::vector<Item>& frame, size_t from, size_t to, bool clipped, const QRegion& area);
    // Where each of items [from, to) shows inside clip once the tiles that
    // items above it cover opaquely are left out (empty for one not painted);
    // none at all when covered parts cannot be skipped.
    std::vector<QRegion> uncoveredParts(const std::vector<Item>& frame, size_t from, size_t to, bool clipped,
                                        const QRegion& clip);
    // Where the item's painting is wholly opaque (empty when unknown).
    QRect opaqueArea(const Item& item) const;
    // Brings the under layer up to the frame's first changed item, fills it in
    // over damage and copies it there into the picture; false (nothing copied)
    // when it cannot be made.
    bool copyUnderLayer(const std::vector<Item>& frame, size_t firstChanged, const QRegion& damage);
    static bool startsWithOnlyClear(const std::vector<Item>& items);

    bool composing_ = false;
    bool paintingFrame_ = false;  // endFrame() paints
    bool repainting_ = false;
    bool composedValid_ = false;
    bool skippingCovered_ = true;
    QRegion paintArea_;
    std::vector<Item> frame_;     // being noted down
    std::vector<Item> composed_;  // what the picture shows
    UnderLayer under_;
    QRegion unstaged_{0, 0, kWidth, kHeight};  // painted since the last copy to the staging image
    QRegion lastStaged_;
    quint64 stagingSerial_ = 0;

    bool deviceReady_ = false;
    std::unique_ptr<QImage> renderTexture_;
    std::unique_ptr<QImage> staging_;
    QImage* renderTarget_ = nullptr;  // the bound render image
    QRect viewport_;
};

}  // namespace editor
