/*
 * Keeps a batch open for the object's lifetime; held draws are flushed before endBatch, so they
 * still run inside it.
 */
#include "platform/gl/DrawBatch.h"

#include "platform/gl/HeldDraws.h"

namespace platform {

DrawBatch::DrawBatch(bool reorderMeshes) : reorder_(reorderMeshes) {
    beginBatch();
    if (reorder_) beginMeshReordering();
}

DrawBatch::~DrawBatch() {
    if (reorder_) endMeshReordering();
    flush();
    endBatch();
}

void DrawBatch::flush() { flushDrawing(); }

}  // namespace platform
