#pragma once
// The small value types the graphics layer shares with its callers. The OpenGL
// entry points themselves (libepoxy) stay inside this layer (GLInternal.h).
#include <string>

// The OpenGL scalar types, as the GL headers declare them (a repeated typedef
// of the same type is allowed, so this layer's sources see both).
typedef unsigned int GLuint;
typedef int GLint;

namespace platform {

// Texture parameters, by their OpenGL values.
enum TextureParameter : GLint {
    FilterNearest = 0x2600,
    FilterLinear = 0x2601,
    FilterLinearMipmapLinear = 0x2703,
    WrapRepeat = 0x2901,
    WrapClampToEdge = 0x812F,
    FormatRGBA8 = 0x8058,
};

// A rectangle by its corners (x1, y1) top-left and (x2, y2) bottom-right, in
// whatever space the caller uses (window pixels with y down for 2-D drawing).
struct Rectf {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    constexpr Rectf() = default;
    constexpr Rectf(float left, float top, float right, float bottom) : x1(left), y1(top), x2(right), y2(bottom) {}
    static constexpr Rectf xywh(float x, float y, float w, float h) { return Rectf(x, y, x + w, y + h); }
    constexpr float width() const { return x2 - x1; }
    constexpr float height() const { return y2 - y1; }
    constexpr bool contains(float x, float y) const { return x >= x1 && x < x2 && y >= y1 && y < y2; }
};

// True while a context made by this layer (window or headless) exists; GL
// objects freed after their context is gone are only forgotten.
bool contextAlive();
// Called by the context owners (Window, HeadlessContext).
void noteContextCreated();
void noteContextDestroyed();

// Drains the GL error queue; logs "OpenGL error 0x%04X in %s" for each error
// and answers false when there was one.
bool checkGLError(const char* where);

// Waits until every drawing command sent so far has been carried out.
void finishDrawing();

}  // namespace platform
