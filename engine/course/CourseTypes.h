#pragma once
// Small value types shared by the player's course classes.
#include <climits>

#include "common/VirtualScreen.h"

namespace player {

// A lane of the 1280 x 720 virtual screen, in whole pixels: x1 <= x < x2.
struct LaneArea {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int width() const { return x2 - x1; }
    int height() const { return y2 - y1; }
    bool containsX(int x) const { return x >= x1 && x < x2; }
};

// left, top, right, bottom in pixels.
struct FloatRect {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    float width() const { return x2 - x1; }
    float height() const { return y2 - y1; }
};

// Smallest positive normal float: marks an unset zone-scale distance.
constexpr float kUnsetDistance = 1.1754944e-38f;
// Single-precision epsilon, used where timers are compared with 0.
constexpr float kFloatEpsilon = 1.1920929e-7f;

// Truncation toward zero of a value that may come from a course or settings
// file: beyond the int range it is held at the range's ends, NaN gives 0.
inline int truncToInt(float v) {
    if (!(v == v)) return 0;
    if (v >= 2147483520.0f) return INT_MAX;
    if (v <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace player
