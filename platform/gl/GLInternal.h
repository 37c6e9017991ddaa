#pragma once
// Shared inside the graphics layer only.
#include <epoxy/gl.h>

#include "platform/gl/GL.h"

namespace platform {
// Incremented each time a context is made; GL objects remember the generation
// they were made in and are deleted only while that context is still alive.
unsigned contextGeneration();
inline bool sameContext(unsigned generation) { return contextAlive() && generation == contextGeneration(); }
// Sets the layer's default state on a fresh context (drawing program, blending).
void setDefaultState();
}  // namespace platform
