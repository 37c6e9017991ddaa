#pragma once
// A rectangle of the GUI toolkit: position and size in pixels (window pixels for
// destinations, image pixels for sprites), origin at the top left.
namespace player {

struct GUIRect {
    float x = 0, y = 0, w = 0, h = 0;
};

}  // namespace player
