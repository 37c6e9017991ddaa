#pragma once
// Small value types shared by the player's course classes.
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

// The virtual screen every course is laid out on.
constexpr int kVirtualWidth = 1280;
constexpr int kVirtualHeight = 720;
// Smallest positive normal float: marks an unset zone-scale distance.
constexpr float kUnsetDistance = 1.1754944e-38f;
// Single-precision epsilon, used where timers are compared with 0.
constexpr float kFloatEpsilon = 1.1920929e-7f;

}  // namespace player
