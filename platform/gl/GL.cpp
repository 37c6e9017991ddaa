/*
 * Tracks whether a context exists and numbers each new one, so holders of GL objects can recognise
 * names from an earlier context.
 */
#include "platform/gl/GL.h"

#include "common/Log.h"
#include "platform/gl/GLInternal.h"

namespace platform {

namespace {
bool g_alive = false;
unsigned g_generation = 0;
}  // namespace

unsigned contextGeneration() { return g_generation; }

bool contextAlive() { return g_alive; }

void noteContextCreated() {
    ++g_generation;
    g_alive = true;
}

void noteContextDestroyed() { g_alive = false; }

void finishDrawing() {
    if (!contextAlive()) return;
    flushDrawing();
    glFinish();
}

bool checkGLError(const char* where) {
    if (!g_alive) return true;
    bool ok = true;
    // The limit keeps a driver that goes on reporting errors from holding the loop forever.
    for (int i = 0; i < 16; ++i) {
        GLenum e = glGetError();
        if (e == GL_NO_ERROR) break;
        Log::error("OpenGL error 0x%04X in %s", static_cast<unsigned>(e), where ? where : "?");
        ok = false;
    }
    return ok;
}

}  // namespace platform
