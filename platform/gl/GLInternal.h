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
// Tells the drawing code that a texture or vertex-array binding changed (or a
// bound object went), so a batch binds again before its next draw.
void forgetDrawBindings();
// Issues the draws held back (a reordering batch's meshes, streamed quads of
// one picture): called before anything that changes or reads what they would
// draw with or into.
void flushDrawing();
}  // namespace platform
