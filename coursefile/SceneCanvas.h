#pragma once
// What the course document needs of the editor's scene picture: the 1280 x 720
// picture its background and targets draw into, one drawing end (a brush) per
// background or target, and clearing the picture before a stage is drawn. The
// editor's offscreen renderer implements it.
#include <memory>

#include "common/VirtualScreen.h"

namespace editor {

class SceneCanvas {
public:
    static constexpr int kWidth = kVirtualWidth;
    static constexpr int kHeight = kVirtualHeight;

    // One background's or target's drawing end; it keeps what it drew last, so
    // each owns its own.
    class Brush {
    public:
        virtual ~Brush() = default;
        // Draws the image held under the id (a target image when targetImage)
        // stretched into the whole-pixel rectangle; false when nothing was drawn.
        virtual bool drawImage(int id, bool targetImage, int left, int top, int right, int bottom) = 0;
        // The red outline of a rectangle in scene pixels (a brush made with outline only).
        virtual void drawOutline(float left, float top, float right, float bottom) = 0;
    };

    virtual ~SceneCanvas() = default;
    // A brush, with an outline pen when outline; empty when it cannot be made (logged).
    virtual std::unique_ptr<Brush> createBrush(bool outline) = 0;
    // Paints the whole picture black.
    virtual void clear() = 0;
};

}  // namespace editor
