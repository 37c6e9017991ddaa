#pragma once
// A run of draws that nothing but this layer interrupts (one lane's targets,
// one text): the program, the vertex array and the texture of unit 0 are bound
// for the first draw and afterwards only when they change. This layer's
// texture and mesh operations may run inside; GL calls of the caller's own may
// not. Batches nest; the outermost one ends the trust.
//
// With reorderMeshes, textured mesh draws are held back and issued grouped by
// texture where their window areas do not overlap, which draws the same
// picture with fewer texture changes (each costs the software renderer dearly).
// They are issued before any other draw or state change of this layer, before
// a read of the frame, and when the batch ends or flush is called.

namespace platform {

class DrawBatch {
public:
    explicit DrawBatch(bool reorderMeshes = false);
    ~DrawBatch();
    DrawBatch(const DrawBatch&) = delete;
    DrawBatch& operator=(const DrawBatch&) = delete;
    void flush();

private:
    bool reorder_;
};

}  // namespace platform
