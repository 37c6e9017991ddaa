#pragma once
// The viewers of a course's medium under "Media/": a picture, a folder of
// pictures shown as slides, a video. Each draws into the 1280 x 720 display
// frame with its own control icons, which the mouse, shots, a few keys and the
// station's media commands work. The base owns the exit icon, the done flag
// and the report of the playing state to the station.
#include <memory>
#include <string>

#include "engine/course/CourseMedia.h"

namespace platform {
class Texture;
}

namespace player {

// Windows virtual-key codes the viewers answer.
namespace mediakey {
constexpr int kEscape = 27;
constexpr int kPageUp = 33;
constexpr int kPageDown = 34;
constexpr int kF5 = 116;
constexpr int kFullStop = 190;
}  // namespace mediakey

// Display-frame rectangle that holds its edges.
struct MediaRect {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool contains(float x, float y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

// Integer rectangle without its right and bottom edge.
struct MediaArea {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool contains(int x, int y) const { return x >= x1 && x < x2 && y >= y1 && y < y2; }
};

// The lower-cased extension ".jpg" or ".png" gives 1 (picture), ".mp4" 0 (video), else -1.
int mediaTypeFromPath(const std::string& extension);

class MediaViewer : public CourseMediaViewer {
public:
    void keyDown(int) override {}
    void mouseMove(int, int) override {}
    bool isDone() const override { return done; }
    void close() override { done = true; }
    // Loads the exit icon; true without a resource manager (nothing is loaded).
    virtual bool loadIcons();

    // "ENPL" to the station with "true" or "false", in network mode only.
    static void reportPlaying(bool playing);

    const MediaRect& exitArea() const { return exitRect; }
    const MediaRect& exitCornerArea() const { return exitCornerRect; }

protected:
    MediaViewer() = default;
    // Loads an icon through the resource manager, logging "Unable to load %s
    // icon" or "Unable to get %s icon"; the texture size goes to w and h.
    static bool loadIcon(const std::string& file, const char* what, int& handle, int& w, int& h);
    // Draws the icon's texture from source into dest with the current colour.
    static void drawIcon(int handle, const MediaArea& source, const MediaRect& dest);

    int exitIcon = -1;
    MediaArea exitSource;
    MediaRect exitRect;
    MediaRect exitCornerRect;
    bool done = false;
};

// Makes these viewers the ones the course creates.
void installMediaViewers();

}  // namespace player
