#include "platform/gl/HeldDraws.h"

#include <algorithm>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "platform/gl/Draw.h"
#include "platform/gl/DrawProgram.h"
#include "platform/gl/Matrices.h"
#include "platform/gl/Texture.h"

namespace platform {

namespace {

// What this layer last bound, trusted only with known set inside a batch
// (texture1 only with texture1Known).
struct Bindings {
    bool known = false;
    GLuint program = 0, vao = 0, texture = 0;
    bool texture1Known = false;
    GLuint texture1 = 0;
    int lastUnit = 0;
};

// Stream draws held back: the triangles of consecutive quads, areas and
// triangles of one picture, flip and matrix go out as one draw, each vertex
// with the colour it was drawn with. Within one draw the triangles are drawn
// in their order, so the picture is the one of drawing them one by one.
struct PendingStream {
    GLuint texture = 0;
    float flip = 0.0f;
    glm::mat4 matrix{1.0f};
    unsigned matricesVersion = 0;
    std::vector<float> vertices;  // x, y, z, u, v, r, g, b, a
};

// The window pixels a held-back draw may touch.
struct DrawArea {
    float x0, y0, x1, y1;
};

struct BatchState {
    int batchDepth = 0;
    int reorderDepth = 0;
    Bindings bound;
    std::vector<PendingDraw> pending;
    std::vector<uint32_t> pendingOrder, pendingRest;
    std::vector<DrawArea> passedAreas;
    PendingStream stream;
    std::vector<float> lineVertices;
    GLuint vao = 0, vbo = 0;
    GLsizeiptr streamCapacity = 0;  // bytes of the stream buffer's storage
    GLuint runVao = 0, runVbo = 0;
    GLsizeiptr runCapacity = 0;
    std::vector<uint32_t> run;
    std::vector<float> runVertices;
};

BatchState g;

bool batchKnows() { return g.batchDepth > 0 && g.bound.known; }

void bindProgram() {
    const GLuint program = drawProgram();
    if (!batchKnows() || g.bound.program != program) glUseProgram(program);
    g.bound.program = program;
}

// The tint and flip for a draw that samples the picture on unit 0, bound there.
void useUnit0(GLuint texture, float flip, const glm::vec4& tint) {
    sendTint(tint);
    sendFlip(flip);
    sendUnit(0.0f);
    g.bound.lastUnit = 0;
    if (!batchKnows()) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
    } else if (g.bound.texture != texture) {
        glBindTexture(GL_TEXTURE_2D, texture);
    }
    g.bound.texture = texture;
}

// Binds the program and sets its uniforms and picture for held-back mesh
// draws. The picture stays on the unit it is on; a new one replaces the one
// the previous draw did not use.
void prepareMeshDraw(GLuint texture, float flip, const glm::mat4& matrix, const glm::vec4& tint) {
    const bool known = batchKnows();
    bindProgram();
    sendMatrix(matrix);
    sendTint(tint);
    sendFlip(flip);
    int unit = 0;
    if (!known) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        g.bound.texture = texture;
        g.bound.texture1Known = false;
    } else if (g.bound.texture == texture) {
        unit = 0;
    } else if (g.bound.texture1Known && g.bound.texture1 == texture) {
        unit = 1;
    } else if (g.bound.lastUnit == 0) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, texture);
        glActiveTexture(GL_TEXTURE0);
        g.bound.texture1 = texture;
        g.bound.texture1Known = true;
        unit = 1;
    } else {
        glBindTexture(GL_TEXTURE_2D, texture);
        g.bound.texture = texture;
    }
    g.bound.lastUnit = unit;
    sendUnit(static_cast<float>(unit));
}

void issue(const PendingDraw& d) {
    prepareMeshDraw(d.texture, d.flip, d.matrix, d.tint);
    useVertexArray(d.vao);
    if (d.baseVertex > 0) glDrawElementsBaseVertex(GL_TRIANGLES, d.count, GL_UNSIGNED_SHORT, nullptr, d.baseVertex);
    else glDrawElements(GL_TRIANGLES, d.count, GL_UNSIGNED_SHORT, nullptr);
}

// Writes floats at the start of a streamed buffer, whose storage is kept and
// grown (at least doubled) only when it is too small.
void upload(GLuint vbo, GLsizeiptr& capacity, const float* data, size_t floats) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(floats * sizeof(float));
    if (bytes > capacity) {
        capacity = std::max<GLsizeiptr>(bytes, std::max<GLsizeiptr>(capacity * 2, 64 * 1024));
        glBufferData(GL_ARRAY_BUFFER, capacity, nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, data);
}

// Issues a run of held-back draws of one picture, in their order. Two or more
// go out as one draw: their triangles, vertex by vertex in index order, each
// vertex with its mesh's tint and matrix, which the program applies as it
// would the uniforms of a draw of its own (to the same bits), so the picture
// is the one of drawing them one after another.
void issueRun(const std::vector<PendingDraw>& draws, const std::vector<uint32_t>& run) {
    if (run.empty()) return;
    if (run.size() == 1) {
        issue(draws[run.front()]);
        return;
    }
    std::vector<float>& v = g.runVertices;
    v.clear();
    size_t vertexCount = 0;
    for (uint32_t index : run) vertexCount += static_cast<size_t>(draws[index].count);
    v.reserve(vertexCount * kMeshRunFloats);
    for (uint32_t index : run) {
        const PendingDraw& d = draws[index];
        const float* m = glm::value_ptr(d.matrix);
        for (GLsizei i = 0; i < d.count; ++i) {
            const float* p = d.vertices + static_cast<size_t>(d.indices[i]) * 5;
            v.insert(v.end(), p, p + 5);
            v.insert(v.end(), {d.tint.r, d.tint.g, d.tint.b, d.tint.a});
            v.insert(v.end(), m, m + 16);
        }
    }
    const PendingDraw& first = draws[run.front()];
    prepareMeshDraw(first.texture, first.flip, glm::mat4(1.0f), glm::vec4(1.0f));
    useVertexArray(g.runVao);
    upload(g.runVbo, g.runCapacity, v.data(), v.size());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertexCount));
}

bool overlaps(const DrawArea& a, const PendingDraw& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// Issues the held-back draws, those of one texture at a time: a draw is taken
// into the run of the first waiting draw's texture when it shares that texture
// and touches none of the draws it would pass, so every pixel sees its draws
// in their first order and the picture is the one of drawing them in order.
// The draws stay where they are; the runs go over their indices. A draw is
// tested against the passed ones from the latest back, as the draw it touches
// is most often one just before it.
void flushMeshes() {
    if (g.pending.empty()) return;
    std::vector<PendingDraw> draws;
    draws.swap(g.pending);
    std::vector<uint32_t>& todo = g.pendingOrder;
    std::vector<uint32_t>& rest = g.pendingRest;
    std::vector<DrawArea>& passed = g.passedAreas;
    todo.resize(draws.size());
    for (size_t i = 0; i < draws.size(); ++i) todo[i] = static_cast<uint32_t>(i);
    while (!todo.empty()) {
        const GLuint texture = draws[todo.front()].texture;
        rest.clear();
        passed.clear();
        for (uint32_t index : todo) {
            const PendingDraw& d = draws[index];
            bool take = d.texture == texture;
            for (size_t i = passed.size(); take && i > 0; --i) take = !overlaps(passed[i - 1], d);
            if (take) {
                g.run.push_back(index);
            } else {
                rest.push_back(index);
                passed.push_back(DrawArea{d.x0, d.y0, d.x1, d.y1});
            }
        }
        issueRun(draws, g.run);
        g.run.clear();
        todo.swap(rest);
    }
    // The next batch's draws go into the same storage.
    draws.clear();
    if (g.pending.empty()) g.pending.swap(draws);
}

// Draws vertices (x, y, z, u, v, r, g, b, a) from the shared stream buffer,
// with the matrix, picture (the white one without) and flip given. The
// drawing program, its vertex array and the texture of unit 0 stay bound
// afterwards: asking the driver for the previous bindings on every draw costs
// more than the draw itself on the software renderer.
void issueStream(GLenum mode, const float* data, int vertexCount, GLuint texture, float flip,
                 const glm::mat4& matrix) {
    bindProgram();
    sendMatrix(matrix);
    useUnit0(texture, flip, glm::vec4(1.0f));  // the colour is the vertices' own
    useVertexArray(g.vao);
    upload(g.vbo, g.streamCapacity, data, static_cast<size_t>(vertexCount) * kStreamFloats);
    glDrawArrays(mode, 0, vertexCount);
}

}  // namespace

void beginBatch() {
    if (g.batchDepth++ == 0) g.bound = Bindings();
}

void endBatch() {
    if (g.batchDepth > 0 && --g.batchDepth == 0) g.bound = Bindings();
}

void beginMeshReordering() { ++g.reorderDepth; }

void endMeshReordering() {
    if (g.reorderDepth > 0) --g.reorderDepth;
}

bool reorderingMeshes() { return g.reorderDepth > 0 && g.batchDepth > 0; }

void createBatchBuffers() {
    GLint prevVao = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &prevVao);
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    setAttribs(VertexLayout::Stream);
    glGenVertexArrays(1, &g.runVao);
    glGenBuffers(1, &g.runVbo);
    glBindVertexArray(g.runVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.runVbo);
    setAttribs(VertexLayout::MeshRun);
    glBindVertexArray(static_cast<GLuint>(prevVao));
}

void releaseBatchBuffers() {
    glDeleteBuffers(1, &g.vbo);
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.runVbo);
    glDeleteVertexArrays(1, &g.runVao);
}

void forgetHeldDraws() {
    const int depth = g.batchDepth, reorder = g.reorderDepth;
    g = BatchState();
    g.batchDepth = depth;
    g.reorderDepth = reorder;
}

void forgetDrawBindings() { g.bound = Bindings(); }

void holdMeshDraw(const PendingDraw& draw) { g.pending.push_back(draw); }

void useProgram(const Texture* texture) {
    bindProgram();
    sendCurrentMatrix();
    useUnit0(texture ? texture->id() : whiteTexture(), (texture && !texture->topDown()) ? 1.0f : 0.0f, color());
}

void useVertexArray(GLuint vao) {
    if (!batchKnows() || g.bound.vao != vao) glBindVertexArray(vao);
    g.bound.vao = vao;
    // From here on a batch trusts all three bindings.
    if (g.batchDepth > 0) g.bound.known = true;
}

void flushStream() {
    PendingStream& s = g.stream;
    if (s.vertices.empty()) return;
    issueStream(GL_TRIANGLES, s.vertices.data(), static_cast<int>(s.vertices.size() / kStreamFloats), s.texture,
                s.flip, s.matrix);
    s.vertices.clear();
}

void flushPending() {
    flushStream();
    flushMeshes();
}

void drawStream(GLenum mode, const float* data, int vertexCount, const Texture* texture) {
    if (vertexCount <= 0) return;
    const GLuint id = texture ? texture->id() : whiteTexture();
    const float flip = (texture && !texture->topDown()) ? 1.0f : 0.0f;
    const glm::vec4 c = color();
    auto put = [&c](std::vector<float>& out, const float* v) {
        out.insert(out.end(), v, v + 5);
        out.insert(out.end(), {c.r, c.g, c.b, c.a});
    };
    if (mode != GL_TRIANGLES && mode != GL_TRIANGLE_STRIP) {
        flushPending();
        std::vector<float>& v = g.lineVertices;
        v.clear();
        for (int i = 0; i < vertexCount; ++i) put(v, data + i * 5);
        issueStream(mode, v.data(), vertexCount, id, flip, modelViewProjection());
        return;
    }
    flushMeshes();
    PendingStream& s = g.stream;
    if (!s.vertices.empty()) {
        bool same = s.texture == id && s.flip == flip;
        if (same && s.matricesVersion != matricesVersion()) {
            same = modelViewProjection() == s.matrix;
            if (same) s.matricesVersion = matricesVersion();
        }
        if (!same) flushStream();
    }
    if (s.vertices.empty()) {
        s.texture = id;
        s.flip = flip;
        s.matrix = modelViewProjection();
        s.matricesVersion = matricesVersion();
    }
    if (mode == GL_TRIANGLES) {
        for (int i = 0; i + 2 < vertexCount; i += 3)
            for (int k = 0; k < 3; ++k) put(s.vertices, data + (i + k) * 5);
        return;
    }
    // Strip triangle i: (i, i + 1, i + 2), and (i + 1, i, i + 2) when i is odd,
    // so that each keeps its last vertex last.
    for (int i = 0; i + 2 < vertexCount; ++i) {
        const int odd = i & 1;
        put(s.vertices, data + (i + odd) * 5);
        put(s.vertices, data + (i + 1 - odd) * 5);
        put(s.vertices, data + (i + 2) * 5);
    }
}

}  // namespace platform
