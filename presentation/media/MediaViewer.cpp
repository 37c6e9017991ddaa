/*
 * Holds what the viewers share: loading and drawing icons, placing the exit icon, reporting the
 * playing state, and the factory that turns a media kind into a viewer. Loading an icon yields a
 * handle and the texture's size; drawing looks the texture up again by that handle on each call.
 * Both exit positions are computed from the one texture, and a viewer picks the large or the
 * corner one when it draws and tests clicks.
 */
#include "presentation/media/MediaViewer.h"

#include "common/Log.h"
#include "common/Strings.h"
#include "common/VirtualScreen.h"
#include "common/StationCodes.h"
#include "engine/app/ProgramState.h"
#include "engine/course/StationReports.h"
#include "platform/gl/Draw.h"
#include "platform/gl/Texture.h"
#include "presentation/media/ImageSequenceViewer.h"
#include "presentation/media/ImageViewer.h"
#include "presentation/media/VideoPlayer.h"
#include "presentation/resources/ResourceManager.h"

namespace player {

int mediaTypeFromPath(const std::string& extension) {
    std::string e = extension;
    // Lower-casing a copy makes ".JPG" count as a picture. The dot is part of the match, so "jpg"
    // gives -1.
    toLowerInPlace(e);
    if (e == ".jpg" || e == ".png") return 1;
    if (e == ".mp4") return 0;
    return -1;
}

void MediaViewer::reportPlaying(bool playing) { reportToStation(reports::kMediaPlaying, playing ? "true" : "false"); }

// The caller must have checked that a resource manager exists. The handle is written even on
// failure, while w and h change only on success.
bool MediaViewer::loadIcon(const std::string& file, const char* what, int& handle, int& w, int& h) {
    auto resources = getResourceManager();
    handle = resources->loadSpriteTexture(file);
    if (handle == -1) {
        Log::error("Unable to load %s icon", what);
        return false;
    }
    auto texture = resources->getTexture(handle);
    if (!texture) {
        Log::error("Unable to get %s icon", what);
        return false;
    }
    w = texture->width();
    h = texture->height();
    return true;
}

bool MediaViewer::loadIcons() {
    // Loading then counts as a success with the handle still -1, which drawIcon skips.
    if (!getResourceManager()) return true;
    int w = 0, h = 0;
    if (!loadIcon("res/Textures/ExitIcon.png", "exit", exitIcon, w, h)) return false;
    exitSource = {0, 0, w, h};
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    // The large icon starts 20 right of the centre at 640 and is centred vertically: one 100 high
    // spans y 310 to 410.
    exitRect.x1 = 660.0f;
    exitRect.y1 = (float(kVirtualHeight) - fh) * 0.5f;
    exitRect.x2 = 660.0f + fw;
    exitRect.y2 = exitRect.y1 + fh;
    // The corner version is a quarter of the size in each direction and 20 away from the right and
    // bottom edges. A 128 x 128 icon becomes 32 x 32, from x 1228 to 1260 and y 668 to 700.
    exitCornerRect.x1 = float(kVirtualWidth) - fw * 0.25f - 20.0f;
    exitCornerRect.y1 = float(kVirtualHeight) - fh * 0.25f - 20.0f;
    exitCornerRect.x2 = exitCornerRect.x1 + fw * 0.25f;
    exitCornerRect.y2 = exitCornerRect.y1 + fh * 0.25f;
    return true;
}

void MediaViewer::drawIcon(int handle, const MediaArea& source, const MediaRect& dest) {
    if (handle == -1) return;
    auto resources = getResourceManager();
    if (!resources) return;
    auto texture = resources->getTexture(handle);
    if (!texture) return;
    platform::drawTexture(*texture,
                          platform::Rectf(static_cast<float>(source.x1), static_cast<float>(source.y1),
                                          static_cast<float>(source.x2), static_cast<float>(source.y2)),
                          platform::Rectf(dest.x1, dest.y1, dest.x2, dest.y2));
}

void installMediaViewers() {
    setCourseMediaFactory([](int kind, const std::string& name) -> std::shared_ptr<CourseMediaViewer> {
        switch (kind) {
            case CourseMediaViewer::Video: return VideoPlayer::create(name);
            case CourseMediaViewer::Image: return ImageViewer::create(name);
            case CourseMediaViewer::ImageSequence: return ImageSequenceViewer::create(name);
            // An unknown kind gives the same null result as a viewer whose create() fails.
            default: return nullptr;
        }
    });
}

}  // namespace player
