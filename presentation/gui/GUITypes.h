#pragma once
// Small value types of the widgets: RGBA colours (floats 0 to 1) and the hit test.
#include <cstdint>

#include "presentation/gui/GUIRect.h"

namespace player {

struct WidgetColor {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
};

// 0xAARRGGBB to a colour (each byte / 255).
WidgetColor colorFromArgb(uint32_t argb);

// Hit test shared by the widgets: left and top edges inside, right and bottom outside.
inline bool rectContains(const GUIRect& r, float x, float y) {
    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

}  // namespace player
