/*
 * Shows the images of a media folder one at a time, moving through them by mouse, keys or direct
 * calls. create loads the icons and the first picture, and gives no viewer if either fails. Each
 * update eases the arrow icons' opacity toward the target set by mouseMove and draws the icons
 * over the picture. current indexes files, and a picture that fails to load while moving closes
 * the viewer.
 */
#include "presentation/media/ImageSequenceViewer.h"

#include <algorithm>

#include "common/File.h"
#include "common/VirtualScreen.h"
#include "engine/app/ProgramState.h"
#include "platform/gl/Draw.h"

namespace player {

namespace {

// Moves value toward target by at most step.
float approach(float value, float target, float step) {
    // min and max stop the value at the target: from 0.95 toward 1, a step of 0.1 gives 1, not
    // 1.05.
    if (value < target) return std::min(target, value + step);
    return std::max(target, value - step);
}

}  // namespace

std::shared_ptr<ImageSequenceViewer> ImageSequenceViewer::create(const std::string& folder) {
    std::shared_ptr<ImageSequenceViewer> viewer(new ImageSequenceViewer());
    if (!viewer->loadIcons()) return nullptr;
    if (!viewer->loadFolder(folder)) return nullptr;
    viewer->done = false;
    return viewer;
}

bool ImageSequenceViewer::loadIcons() {
    if (!MediaViewer::loadIcons()) return false;
    if (!getResourceManager()) return true;
    int w = 0, h = 0;
    if (!loadIcon("res/Textures/PreviousIcon.png", "previous", previousIcon, w, h)) return false;
    previousSource = {0, 0, w, h};
    // Keeps a 20-unit gap to x 640, as the next icon does on the other side: a 64-wide icon spans
    // 556 to 620, while next starts at 660.
    previousRect.x1 = 640.0f - static_cast<float>(w) - 20.0f;
    previousRect.y1 = (float(kVirtualHeight) - static_cast<float>(h)) * 0.5f;
    previousRect.x2 = previousRect.x1 + static_cast<float>(w);
    previousRect.y2 = previousRect.y1 + static_cast<float>(h);
    // The hover area takes its left and top edges from this icon and its right and bottom ones
    // from the next icon, so it also covers the gap between them.
    hoverArea.x1 = static_cast<int>(previousRect.x1);
    hoverArea.y1 = static_cast<int>(previousRect.y1);
    if (!loadIcon("res/Textures/NextIcon.png", "next", nextIcon, w, h)) return false;
    nextSource = {0, 0, w, h};
    nextRect.x1 = 660.0f;
    nextRect.y1 = (float(kVirtualHeight) - static_cast<float>(h)) * 0.5f;
    nextRect.x2 = 660.0f + static_cast<float>(w);
    nextRect.y2 = nextRect.y1 + static_cast<float>(h);
    hoverArea.x2 = static_cast<int>(nextRect.x2);
    hoverArea.y2 = static_cast<int>(nextRect.y2);
    return true;
}

bool ImageSequenceViewer::loadFolder(const std::string& folder) {
    std::string path = pathInFolder("Media/", folder);
    if (path.empty()) return false;
    appendPathSeparator(path);
    std::vector<std::string> names;
    if (!listFiles(path + "*.*", names)) return false;
    for (const auto& name : names)
        if (mediaTypeFromPath(fileExtension(name)) == 1) files.push_back(folder + "/" + name);
    // Refusing an empty list keeps files[0], and later files[current], within range.
    if (files.empty()) return false;
    current = 0;
    return loadImage(files[0]);
}

// At the last picture it puts current back and returns without loading, so the page-down key has
// no effect there, while next closes the viewer.
void ImageSequenceViewer::showNext() {
    current += 1;
    if (current >= count()) {
        current = count() - 1;
        return;
    }
    if (!loadImage(files[current])) close();
}

void ImageSequenceViewer::showPrevious() {
    current -= 1;
    if (current < 0) {
        current = 0;
        return;
    }
    if (!loadImage(files[current])) close();
}

void ImageSequenceViewer::previous() {
    if (current > 0) showPrevious();
}

void ImageSequenceViewer::next() {
    if (current < count() - 1) showNext();
    else close();
}

void ImageSequenceViewer::update(float dt) {
    // At 2 per unit of dt, a full fade takes half a unit.
    iconAlpha = approach(iconAlpha, iconAlphaTarget, 2.0f * dt);
    drawPicture();
    if (!done) {
        platform::ScopedColor faded(glm::vec4(1.0f, 1.0f, 1.0f, iconAlpha));
        if (current > 0) drawIcon(previousIcon, previousSource, previousRect);
        // On the last picture the exit icon takes the next icon's place, matching mouseDown, where
        // that area then closes the viewer.
        if (current < count() - 1) drawIcon(nextIcon, nextSource, nextRect);
        else drawIcon(exitIcon, exitSource, nextRect);
    }
    platform::ScopedColor opaque(glm::vec4(1.0f));
    drawIcon(exitIcon, exitSource, exitCornerRect);
}

void ImageSequenceViewer::keyDown(int key) {
    if (key == mediakey::kPageUp) showPrevious();
    else if (key == mediakey::kPageDown) showNext();
    else if (key == mediakey::kFullStop) close();
}

void ImageSequenceViewer::mouseDown(int x, int y) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    // The icons answer whatever their opacity.
    if (exitCornerRect.contains(fx, fy)) {
        close();
        return;
    }
    if (previousRect.contains(fx, fy) && current > 0) {
        showPrevious();
        return;
    }
    if (nextRect.contains(fx, fy)) {
        if (current < count() - 1) showNext();
        else close();
    }
}

void ImageSequenceViewer::mouseMove(int x, int y) { iconAlphaTarget = hoverArea.contains(x, y) ? 1.0f : 0.0f; }

}  // namespace player
