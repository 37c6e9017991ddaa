#pragma once
// What the zeroing screen needs of the player's screens: its textures, its
// buttons in a GUI root of its own, the shot sound and the drawing of one
// frame. The player's presentation implements it; tests put a fake in its place.
#include <array>
#include <string>
#include <vector>

#include "engine/course/CourseTypes.h"

namespace player {

struct ZeroingPoint {
    float x = 0.0f, y = 0.0f;
};

struct ZeroingSize {
    int width = 0, height = 0;
};

// Everything one draw pass shows, in frame units of the 1280 x 720 frame
// unless told otherwise.
struct ZeroingFrame {
    int laneCount = 1;
    std::array<FloatRect, 5> targetRects;
    std::array<ZeroingPoint, 5> textAnchors;
    std::array<std::string, 5> statusTexts;
    std::array<LaneArea, 6> barSources;  // texture pixels
    std::array<FloatRect, 6> barRects;
    std::vector<ZeroingPoint> testShots;  // every lane's, offset applied
    std::string title;
    // A failure the shooter must see (empty when none); drawn under the title.
    std::string errorText;
};

class ShotOffsetScreen {
public:
    virtual ~ShotOffsetScreen() = default;

    // The creation steps after the offsets, in this order: background, aim
    // target texture, GUI root (made the active one), font, buttons (Save and
    // Exit only outside network mode), bar texture, shot texture, shot sound.
    // The failing step logs its messages and the answer is false.
    virtual bool create(bool networkMode) = 0;
    virtual ZeroingSize targetSize() const = 0;
    virtual ZeroingSize barSize() const = 0;

    // Makes the screen's GUI root the active one, or none.
    virtual void activateRoot() = 0;
    virtual void deactivateRoot() = 0;
    // Sets lane's reset button up at (x, y) window pixels: centred on x, top edge at y.
    virtual void placeResetButton(int lane, float x, float y) = 0;
    // The Prone button's caption becomes the key's translation.
    virtual void setProneCaption(const std::string& key) = 0;

    // A press or release at window pixels offered to the buttons in list order;
    // true when one took it (a press posts a press message).
    virtual bool pressButton(int x, int y) = 0;
    virtual bool releaseButton(int x, int y) = 0;
    // Moves the oldest queued GUI message out; false when the queue is empty.
    virtual bool nextMessage(std::string& name, int& type) = 0;

    // Restarts the shot sound from its beginning.
    virtual void playShot() = 0;
    // Draws the frame into the display and the buttons and title over it in
    // window pixels.
    virtual void draw(const ZeroingFrame& frame) = 0;
};

}  // namespace player
