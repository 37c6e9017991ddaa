/*
 * Loads one picture into a texture, works out once where it sits in the virtual frame, and draws
 * it with the exit icon on each update. The factory loads the icons first and the picture second,
 * and a failure in either drops the half-built viewer. loadImage leaves the texture, imageSource
 * and imageRect behind as the state that drawPicture reads. A click on the exit icon or the full
 * stop key ends the viewer by setting the done flag.
 */
#include "presentation/media/ImageViewer.h"

#include <exception>

#include "common/File.h"
#include "common/Log.h"
#include "common/VirtualScreen.h"
#include "platform/gl/Draw.h"
#include "platform/gl/Image.h"
#include "platform/gl/Texture.h"

namespace player {

std::shared_ptr<ImageViewer> ImageViewer::create(const std::string& name) {
    std::shared_ptr<ImageViewer> viewer(new ImageViewer());
    if (!viewer->loadIcons()) return nullptr;
    if (!viewer->loadImage(name)) return nullptr;
    viewer->done = false;
    return viewer;
}

ImageViewer::~ImageViewer() = default;

bool ImageViewer::loadImage(const std::string& name) {
    // The old texture goes first, so a load that fails leaves nothing for drawPicture to draw
    // instead of the picture shown before.
    texture.reset();
    try {
        platform::Image image;
        const std::string path = pathInFolder("Media/", name);
        if (path.empty() || !platform::Image::load(path, image)) {
            Log::error("Unable to load media image");
            return false;
        }
        texture = platform::Texture::create(image);
        if (!texture) {
            Log::error("Unable to create media texture");
            return false;
        }
    } catch (const std::exception& e) {
        texture.reset();
        Log::error("LoadTexture: %s", e.what());
        return false;
    }
    const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    imageSource = {0, 0, texture->width(), texture->height()};
    // Touches the frame on one axis, keeps the aspect and is centred.
    const float frameW = float(kVirtualWidth), frameH = float(kVirtualHeight);
    // The axis that fills more of the frame sets the scale, and smaller pictures are enlarged too.
    // In a 1280 x 720 frame a 1000 x 1000 picture has ratios 0.78 and 1.39, so s is 0.72; it is
    // drawn 720 x 720 with x1 at 280 and y1 at 0.
    const float s = (w / frameW >= h / frameH) ? 1.0f / (w / frameW) : 1.0f / (h / frameH);
    imageRect.x1 = (frameW - s * w) * 0.5f;
    imageRect.y1 = (frameH - s * h) * 0.5f;
    imageRect.x2 = imageRect.x1 + s * w;
    imageRect.y2 = imageRect.y1 + s * h;
    return true;
}

void ImageViewer::drawPicture() const {
    if (!texture) return;
    platform::drawTexture(*texture,
                          platform::Rectf(static_cast<float>(imageSource.x1), static_cast<float>(imageSource.y1),
                                          static_cast<float>(imageSource.x2), static_cast<float>(imageSource.y2)),
                          platform::Rectf(imageRect.x1, imageRect.y1, imageRect.x2, imageRect.y2));
}

void ImageViewer::update(float) {
    drawPicture();
    // drawIcon uses the current colour, so opaque white has to be set before it.
    platform::ScopedColor opaque(glm::vec4(1.0f));
    drawIcon(exitIcon, exitSource, exitRect);
}

void ImageViewer::keyDown(int key) {
    if (key == mediakey::kFullStop) close();
}

void ImageViewer::mouseDown(int x, int y) {
    if (exitRect.contains(static_cast<float>(x), static_cast<float>(y))) close();
}

}  // namespace player
