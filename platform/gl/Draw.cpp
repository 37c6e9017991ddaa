#include "platform/gl/Draw.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "common/Log.h"
#include "platform/gl/Camera.h"
#include "platform/gl/GLInternal.h"
#include "platform/gl/Texture.h"

namespace platform {

namespace {

const char* kVertexShader = R"(#version 150 core
uniform mat4 uMatrix;
uniform float uFlipV;
uniform float uUnit;
uniform vec4 uTint;
in vec3 aPosition;
in vec2 aTexCoord;
in vec4 aColor;
in mat4 aMatrix;
out vec2 vTexCoord;
flat out float vUnit;
flat out vec4 vTint;
void main() {
    vUnit = uUnit;
    vTint = uTint * aColor;
    vTexCoord = vec2(aTexCoord.x, uFlipV > 0.5 ? 1.0 - aTexCoord.y : aTexCoord.y);
    gl_Position = uMatrix * (aMatrix * vec4(aPosition, 1.0));
}
)";

const char* kFragmentShader = R"(#version 150 core
uniform sampler2D uTexture;
uniform sampler2D uTexture1;
in vec2 vTexCoord;
flat in float vUnit;
flat in vec4 vTint;
out vec4 oColor;
void main() {
    oColor = (vUnit > 0.5 ? texture(uTexture1, vTexCoord) : texture(uTexture, vTexCoord)) * vTint;
}
)";

struct Matrices {
    glm::mat4 model{1.0f}, view{1.0f}, projection{1.0f};
};

// What this layer last set on the context. The program's uniforms are the
// program's own, so their values are kept for good; the bindings are only
// trusted inside a DrawBatch, where nothing but this layer touches them.
// Held-back mesh draws also use unit 1 (texture1, known with texture1Known),
// so that two pictures drawn by turns stay bound: which unit a draw samples is
// a vertex-stage uniform, and the software renderer copies its whole fragment
// state on every change of a bound texture but not on a vertex uniform.
struct Bindings {
    bool known = false;
    GLuint program = 0, vao = 0, texture = 0;
    bool texture1Known = false;
    GLuint texture1 = 0;
    int lastUnit = 0;
};

// A mesh draw held back by a reordering batch, with all it needs.
struct PendingDraw {
    GLuint vao = 0;
    GLsizei count = 0;
    GLint baseVertex = 0;
    GLuint texture = 0;
    float flip = 0.0f;
    glm::mat4 matrix{1.0f};
    glm::vec4 tint{1.0f};
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;  // the window pixels it may touch
    // The mesh's own vertices (x, y, z, u, v) and its count indices; the mesh
    // issues its held-back draws before it goes.
    const float* vertices = nullptr;
    const uint16_t* indices = nullptr;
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
constexpr int kStreamFloats = 9;
// Held-back meshes of one picture drawn together carry their matrices in
// their vertices: x, y, z, u, v, the tint's r, g, b, a and the matrix's 16.
constexpr int kMeshRunFloats = 25;
constexpr GLuint kAttribPosition = 0, kAttribTexCoord = 1, kAttribColour = 2, kAttribMatrix = 3;

// The window pixels a held-back draw may touch.
struct DrawArea {
    float x0, y0, x1, y1;
};

// Planes share their vertex arrays: a block holds the four vertices of each of
// kPlanesPerBlock planes in one buffer and a plane's six indices once; a plane
// is drawn with its first vertex as the base. Drawing plane after plane of one
// block needs no vertex-array change, which the driver revalidates.
constexpr int kPlanesPerBlock = 256;
struct PlaneBlock {
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::vector<int> free;  // slots
};

struct DrawState {
    bool ready = false;
    unsigned generation = 0;
    GLuint program = 0;
    GLint locMatrix = -1, locTint = -1, locFlip = -1, locTexture = -1, locUnit = -1, locTexture1 = -1;
    GLuint vao = 0, vbo = 0;
    GLuint white = 0;
    glm::vec4 colour{1.0f};
    Matrices m;
    std::vector<Matrices> stack;
    // Every change of the matrices counts up; the uploaded matrix belongs to matricesSeen.
    unsigned matricesVersion = 1, matricesSeen = 0;
    glm::mat4 uploadedMatrix{0.0f};
    glm::vec4 uploadedTint{-1.0f};
    float uploadedFlip = -1.0f;
    float uploadedUnit = 0.0f;
    bool viewportKnown = false;
    Viewport viewport;
    int batchDepth = 0;
    int reorderDepth = 0;
    Bindings bound;
    std::vector<PendingDraw> pending;
    std::vector<uint32_t> pendingOrder, pendingRest;
    std::vector<PlaneBlock> planeBlocks;
    std::vector<DrawArea> passedAreas;
    std::vector<float> areaVertices;
    PendingStream stream;
    std::vector<float> lineVertices;
    GLsizeiptr streamCapacity = 0;  // bytes of the stream buffer's storage
    GLuint runVao = 0, runVbo = 0;
    GLsizeiptr runCapacity = 0;
    std::vector<uint32_t> run;
    std::vector<float> runVertices;
};

DrawState g;
// Counts up whenever the drawing state is made anew: a plane's slot belongs to
// the blocks of its epoch.
unsigned gPlaneEpoch = 1;

GLuint compile(GLenum type, const char* source) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {0};
        glGetShaderInfoLog(s, sizeof(log) - 1, nullptr, log);
        Log::error("Unable to compile the drawing shader: %s", log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

bool ensureReady() {
    if (!contextAlive()) return false;
    if (g.ready && g.generation == contextGeneration()) return true;
    return initDrawing();
}

void changed() { ++g.matricesVersion; }

bool batchKnows() { return g.batchDepth > 0 && g.bound.known; }

void bindProgram() {
    if (!batchKnows() || g.bound.program != g.program) glUseProgram(g.program);
    g.bound.program = g.program;
}

void sendTint(const glm::vec4& tint) {
    if (tint != g.uploadedTint) {
        g.uploadedTint = tint;
        glUniform4fv(g.locTint, 1, glm::value_ptr(tint));
    }
}

void sendFlip(float flip) {
    if (flip != g.uploadedFlip) {
        g.uploadedFlip = flip;
        glUniform1f(g.locFlip, flip);
    }
}

// The tint and flip for a draw that samples the picture on unit 0, bound there.
void useUnit0(GLuint texture, float flip, const glm::vec4& tint) {
    sendTint(tint);
    sendFlip(flip);
    if (g.uploadedUnit != 0.0f) {
        g.uploadedUnit = 0.0f;
        glUniform1f(g.locUnit, 0.0f);
    }
    g.bound.lastUnit = 0;
    if (!batchKnows()) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
    } else if (g.bound.texture != texture) {
        glBindTexture(GL_TEXTURE_2D, texture);
    }
    g.bound.texture = texture;
}

// Binds the program and sets its uniforms for a draw with the texture (the
// white one without). Inside a batch only what changed since the last draw is
// sent; the driver revalidates its state for every change it is told of.
void useProgram(const Texture* texture) {
    bindProgram();
    if (g.matricesSeen != g.matricesVersion) {
        g.matricesSeen = g.matricesVersion;
        const glm::mat4 mvp = g.m.projection * g.m.view * g.m.model;
        if (mvp != g.uploadedMatrix) {
            g.uploadedMatrix = mvp;
            glUniformMatrix4fv(g.locMatrix, 1, GL_FALSE, glm::value_ptr(mvp));
        }
    }
    useUnit0(texture ? texture->id() : g.white, (texture && !texture->topDown()) ? 1.0f : 0.0f, g.colour);
}

void useVertexArray(GLuint vao) {
    if (!batchKnows() || g.bound.vao != vao) glBindVertexArray(vao);
    g.bound.vao = vao;
    // From here on a batch trusts all three bindings.
    if (g.batchDepth > 0) g.bound.known = true;
}

void sendMatrix(const glm::mat4& m) {
    if (m != g.uploadedMatrix) {
        g.uploadedMatrix = m;
        glUniformMatrix4fv(g.locMatrix, 1, GL_FALSE, glm::value_ptr(m));
    }
    g.matricesSeen = 0;  // the current matrices are compared again at the next draw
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
    const float unitValue = static_cast<float>(unit);
    if (unitValue != g.uploadedUnit) {
        g.uploadedUnit = unitValue;
        glUniform1f(g.locUnit, unitValue);
    }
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

void flushStream() {
    PendingStream& s = g.stream;
    if (s.vertices.empty()) return;
    issueStream(GL_TRIANGLES, s.vertices.data(), static_cast<int>(s.vertices.size() / kStreamFloats), s.texture,
                s.flip, s.matrix);
    s.vertices.clear();
}

// Issues every held-back draw, in the order they were drawn.
void flushPending() {
    flushStream();
    flushMeshes();
}

const glm::mat4& currentMatrix(glm::mat4& storage) {
    storage = g.m.projection * g.m.view * g.m.model;
    return storage;
}

// Draws vertices (x, y, z, u, v) in the current colour. Triangles and triangle
// strips are held back and join the held-back ones of the same picture, flip
// and matrix; a strip goes in as its triangles, each in the order the driver
// takes it from the strip. Lines are drawn at once.
void drawStream(GLenum mode, const float* data, int vertexCount, const Texture* texture) {
    if (vertexCount <= 0) return;
    const GLuint id = texture ? texture->id() : g.white;
    const float flip = (texture && !texture->topDown()) ? 1.0f : 0.0f;
    const glm::vec4 c = g.colour;
    auto put = [&c](std::vector<float>& out, const float* v) {
        out.insert(out.end(), v, v + 5);
        out.insert(out.end(), {c.r, c.g, c.b, c.a});
    };
    glm::mat4 mvp;
    if (mode != GL_TRIANGLES && mode != GL_TRIANGLE_STRIP) {
        flushPending();
        std::vector<float>& v = g.lineVertices;
        v.clear();
        for (int i = 0; i < vertexCount; ++i) put(v, data + i * 5);
        issueStream(mode, v.data(), vertexCount, id, flip, currentMatrix(mvp));
        return;
    }
    flushMeshes();
    PendingStream& s = g.stream;
    if (!s.vertices.empty()) {
        bool same = s.texture == id && s.flip == flip;
        if (same && s.matricesVersion != g.matricesVersion) {
            same = currentMatrix(mvp) == s.matrix;
            if (same) s.matricesVersion = g.matricesVersion;
        }
        if (!same) flushStream();
    }
    if (s.vertices.empty()) {
        s.texture = id;
        s.flip = flip;
        s.matrix = currentMatrix(mvp);
        s.matricesVersion = g.matricesVersion;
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

void quad(const Rectf& d, float u0, float v0, float u1, float v1, const Texture* texture) {
    const float v[20] = {d.x1, d.y1, 0, u0, v0, d.x2, d.y1, 0, u1, v0,
                         d.x1, d.y2, 0, u0, v1, d.x2, d.y2, 0, u1, v1};
    drawStream(GL_TRIANGLE_STRIP, v, 4, texture);
}

// The vertex layouts of this layer's vertex arrays.
enum class Layout {
    Mesh,    // x, y, z, u, v
    Stream,  // then the colour's r, g, b, a
    MeshRun  // then also the matrix's 16 (kMeshRunFloats in all)
};

// Points the bound vertex array at the bound buffer in the layout given. An
// input the layout lacks keeps its constant: white, and the identity matrix.
void setAttribs(Layout layout) {
    const int floats = layout == Layout::Mesh ? 5 : layout == Layout::Stream ? kStreamFloats : kMeshRunFloats;
    const GLsizei stride = floats * sizeof(float);
    const auto at = [](int offset) { return reinterpret_cast<const void*>(offset * sizeof(float)); };
    glEnableVertexAttribArray(kAttribPosition);
    glVertexAttribPointer(kAttribPosition, 3, GL_FLOAT, GL_FALSE, stride, at(0));
    glEnableVertexAttribArray(kAttribTexCoord);
    glVertexAttribPointer(kAttribTexCoord, 2, GL_FLOAT, GL_FALSE, stride, at(3));
    if (layout == Layout::Mesh) return;
    glEnableVertexAttribArray(kAttribColour);
    glVertexAttribPointer(kAttribColour, 4, GL_FLOAT, GL_FALSE, stride, at(5));
    if (layout == Layout::Stream) return;
    for (GLuint column = 0; column < 4; ++column) {
        glEnableVertexAttribArray(kAttribMatrix + column);
        glVertexAttribPointer(kAttribMatrix + column, 4, GL_FLOAT, GL_FALSE, stride, at(9 + 4 * int(column)));
    }
}

}  // namespace

bool initDrawing() {
    if (!contextAlive()) return false;
    if (g.ready && g.generation == contextGeneration()) return true;
    const int depth = g.batchDepth, reorder = g.reorderDepth;
    g = DrawState();
    ++gPlaneEpoch;
    g.batchDepth = depth;
    g.reorderDepth = reorder;
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glBindAttribLocation(p, kAttribPosition, "aPosition");
    glBindAttribLocation(p, kAttribTexCoord, "aTexCoord");
    glBindAttribLocation(p, kAttribColour, "aColor");
    glBindAttribLocation(p, kAttribMatrix, "aMatrix");
    glBindFragDataLocation(p, 0, "oColor");
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {0};
        glGetProgramInfoLog(p, sizeof(log) - 1, nullptr, log);
        Log::error("Unable to link the drawing shader: %s", log);
        glDeleteProgram(p);
        return false;
    }
    g.program = p;
    g.locMatrix = glGetUniformLocation(p, "uMatrix");
    g.locTint = glGetUniformLocation(p, "uTint");
    g.locFlip = glGetUniformLocation(p, "uFlipV");
    g.locTexture = glGetUniformLocation(p, "uTexture");
    g.locTexture1 = glGetUniformLocation(p, "uTexture1");
    g.locUnit = glGetUniformLocation(p, "uUnit");
    glUseProgram(p);
    glUniform1i(g.locTexture, 0);
    glUniform1i(g.locTexture1, 1);
    glUniform1f(g.locUnit, 0.0f);

    GLint prevVao = 0, prevTex = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &prevVao);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &prevTex);
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    setAttribs(Layout::Stream);
    glGenVertexArrays(1, &g.runVao);
    glGenBuffers(1, &g.runVbo);
    glBindVertexArray(g.runVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.runVbo);
    setAttribs(Layout::MeshRun);
    glBindVertexArray(static_cast<GLuint>(prevVao));
    // What a vertex array without colours or matrices gives: white, and the
    // identity, which leaves the position as it is to the last bit.
    glVertexAttrib4f(kAttribColour, 1.0f, 1.0f, 1.0f, 1.0f);
    for (GLuint column = 0; column < 4; ++column)
        glVertexAttrib4f(kAttribMatrix + column, column == 0 ? 1.0f : 0.0f, column == 1 ? 1.0f : 0.0f,
                         column == 2 ? 1.0f : 0.0f, column == 3 ? 1.0f : 0.0f);

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &g.white);
    glBindTexture(GL_TEXTURE_2D, g.white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(prevTex));

    g.generation = contextGeneration();
    g.ready = true;
    return true;
}

void forgetDrawBindings() { g.bound = Bindings(); }

void flushDrawing() {
    if (g.ready && sameContext(g.generation)) flushPending();
}

void setDefaultState() {
    initDrawing();
    g.colour = glm::vec4(1.0f);
    g.m = Matrices();
    changed();
    g.stack.clear();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

void releaseDrawing() {
    if (g.ready && sameContext(g.generation)) {
        glDeleteProgram(g.program);
        glDeleteBuffers(1, &g.vbo);
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.runVbo);
        glDeleteVertexArrays(1, &g.runVao);
        glDeleteTextures(1, &g.white);
        for (const PlaneBlock& b : g.planeBlocks) {
            glDeleteBuffers(1, &b.vbo);
            glDeleteBuffers(1, &b.ibo);
            glDeleteVertexArrays(1, &b.vao);
        }
    }
    const int depth = g.batchDepth, reorder = g.reorderDepth;
    g = DrawState();
    ++gPlaneEpoch;
    g.batchDepth = depth;
    g.reorderDepth = reorder;
}

void setColor(const glm::vec4& rgba) { g.colour = rgba; }
const glm::vec4& color() { return g.colour; }

ScopedColor::ScopedColor() : saved_(g.colour) {}
ScopedColor::ScopedColor(const glm::vec4& rgba) : saved_(g.colour) { g.colour = rgba; }
ScopedColor::~ScopedColor() { g.colour = saved_; }

void setMatricesWindow(int width, int height, bool originUpperLeft) {
    g.m.model = glm::mat4(1.0f);
    g.m.view = glm::mat4(1.0f);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    g.m.projection = originUpperLeft ? glm::ortho(0.0f, w, h, 0.0f, -1.0f, 1.0f)
                                     : glm::ortho(0.0f, w, 0.0f, h, -1.0f, 1.0f);
    changed();
}

void setMatrices(const CameraPersp& camera) {
    g.m.view = camera.viewMatrix();
    g.m.projection = camera.projectionMatrix();
    changed();
}

void setModelMatrix(const glm::mat4& m) {
    g.m.model = m;
    changed();
}
void setViewMatrix(const glm::mat4& m) {
    g.m.view = m;
    changed();
}
void setProjectionMatrix(const glm::mat4& m) {
    g.m.projection = m;
    changed();
}
const glm::mat4& modelMatrix() { return g.m.model; }
const glm::mat4& viewMatrix() { return g.m.view; }
const glm::mat4& projectionMatrix() { return g.m.projection; }
void multModelMatrix(const glm::mat4& m) {
    g.m.model = g.m.model * m;
    changed();
}
void translate(const glm::vec3& offset) {
    g.m.model = glm::translate(g.m.model, offset);
    changed();
}
void rotate(float radians, const glm::vec3& axis) {
    g.m.model = glm::rotate(g.m.model, radians, axis);
    changed();
}
void scale(const glm::vec3& factors) {
    g.m.model = glm::scale(g.m.model, factors);
    changed();
}
void pushMatrices() { g.stack.push_back(g.m); }
void popMatrices() {
    if (g.stack.empty()) return;
    g.m = g.stack.back();
    g.stack.pop_back();
    changed();
}

// Only this layer sets the viewport, so it is asked of the driver once per
// context and kept from then on.
void setViewport(int x, int y, int width, int height) {
    if (!contextAlive()) return;
    ensureReady();
    const Viewport v{x, y, width, height};
    if (g.viewportKnown && g.viewport.x == x && g.viewport.y == y && g.viewport.width == width &&
        g.viewport.height == height)
        return;
    flushPending();
    glViewport(x, y, width, height);
    g.viewport = v;
    g.viewportKnown = g.ready;
}

Viewport viewport() {
    Viewport v;
    if (!contextAlive()) return v;
    ensureReady();
    if (g.viewportKnown) return g.viewport;
    GLint a[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, a);
    v.x = a[0];
    v.y = a[1];
    v.width = a[2];
    v.height = a[3];
    g.viewport = v;
    g.viewportKnown = g.ready;
    return v;
}

DrawBatch::DrawBatch(bool reorderMeshes) : reorder_(reorderMeshes) {
    if (g.batchDepth++ == 0) g.bound = Bindings();
    if (reorder_) ++g.reorderDepth;
}

DrawBatch::~DrawBatch() {
    if (reorder_ && g.reorderDepth > 0) --g.reorderDepth;
    flush();
    if (g.batchDepth > 0 && --g.batchDepth == 0) g.bound = Bindings();
}

void DrawBatch::flush() { flushDrawing(); }

ScopedViewport::ScopedViewport() : saved_(viewport()) {}
ScopedViewport::ScopedViewport(int x, int y, int width, int height) : saved_(viewport()) {
    setViewport(x, y, width, height);
}
ScopedViewport::~ScopedViewport() { setViewport(saved_); }

void clear(const glm::vec4& rgba, bool depth) {
    if (!contextAlive()) return;
    flushDrawing();
    glClearColor(rgba.r, rgba.g, rgba.b, rgba.a);
    if (depth) {
        GLboolean mask = GL_TRUE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDepthMask(mask);
    } else {
        glClear(GL_COLOR_BUFFER_BIT);
    }
}

void setAlphaBlending(bool on) {
    if (!contextAlive()) return;
    flushDrawing();
    if (on) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
}

bool alphaBlending() { return contextAlive() && glIsEnabled(GL_BLEND); }

void setDepthTest(bool on) {
    if (!contextAlive()) return;
    flushDrawing();
    if (on)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
}

bool depthTest() { return contextAlive() && glIsEnabled(GL_DEPTH_TEST); }

void setDepthWrite(bool on) {
    if (!contextAlive()) return;
    flushDrawing();
    glDepthMask(on ? GL_TRUE : GL_FALSE);
}

ScopedBlend::ScopedBlend(bool on) : saved_(alphaBlending()) { setAlphaBlending(on); }
ScopedBlend::~ScopedBlend() { setAlphaBlending(saved_); }

namespace {

// Whether the source area drawn into dest covers more than one texel per
// pixel in some direction, with the current matrices and viewport: only then
// does the sampler read mipmaps. A projection that is not affine counts as
// minifying.
bool minifies(const Rectf& source, const Rectf& dest) {
    const glm::mat4 mvp = g.m.projection * g.m.view * g.m.model;
    if (mvp[0][3] != 0.0f || mvp[1][3] != 0.0f || mvp[3][3] == 0.0f) return true;
    const Viewport v = viewport();
    const float w = mvp[3][3];
    // Window pixels per unit of dest x and dest y.
    const float a = mvp[0][0] * float(v.width) * 0.5f / w, b = mvp[1][0] * float(v.width) * 0.5f / w;
    const float c = mvp[0][1] * float(v.height) * 0.5f / w, d = mvp[1][1] * float(v.height) * 0.5f / w;
    const float det = a * d - b * c;
    const float dw = dest.x2 - dest.x1, dh = dest.y2 - dest.y1;
    if (!(std::fabs(det) > 1e-12f) || dw == 0.0f || dh == 0.0f) return true;
    // Texels per pixel: the texels per dest unit times dest units per pixel.
    const float su = (source.x2 - source.x1) / dw, sv = (source.y2 - source.y1) / dh;
    const float i00 = d / det, i01 = -b / det, i10 = -c / det, i11 = a / det;
    const float alongX = std::hypot(su * i00, sv * i10), alongY = std::hypot(su * i01, sv * i11);
    // A hair above one texel a pixel still samples the picture itself.
    return alongX > 1.0001f || alongY > 1.0001f;
}

}  // namespace

void drawTexture(const Texture& texture, const Rectf& source, const Rectf& dest) {
    if (!ensureReady() || texture.id() == 0) return;
    if (texture.mipmapsPending() && minifies(source, dest)) texture.buildMipmaps();
    const Rectf t = texture.areaTexCoords(source);
    quad(dest, t.x1, t.y1, t.x2, t.y2, &texture);
}

void drawTexture(const Texture& texture, const Rectf& dest) {
    if (!ensureReady() || texture.id() == 0) return;
    if (texture.mipmapsPending() &&
        minifies(Rectf(0.0f, 0.0f, float(texture.width()), float(texture.height())), dest))
        texture.buildMipmaps();
    quad(dest, 0.0f, 0.0f, 1.0f, 1.0f, &texture);
}

void drawTextureAreas(const Texture& texture, const Rectf* sources, const Rectf* dests, size_t count) {
    if (!ensureReady() || texture.id() == 0 || count == 0) return;
    if (texture.mipmapsPending()) {
        for (size_t i = 0; i < count; ++i) {
            if (!minifies(sources[i], dests[i])) continue;
            texture.buildMipmaps();
            break;
        }
    }
    // Each area as the two triangles of the strip a single draw makes of it.
    std::vector<float>& v = g.areaVertices;
    v.clear();
    v.reserve(count * 30);
    for (size_t i = 0; i < count; ++i) {
        const Rectf t = texture.areaTexCoords(sources[i]);
        const Rectf& d = dests[i];
        const float corner[4][5] = {{d.x1, d.y1, 0, t.x1, t.y1},
                                    {d.x2, d.y1, 0, t.x2, t.y1},
                                    {d.x1, d.y2, 0, t.x1, t.y2},
                                    {d.x2, d.y2, 0, t.x2, t.y2}};
        for (int k : {0, 1, 2, 2, 1, 3}) v.insert(v.end(), corner[k], corner[k] + 5);
    }
    drawStream(GL_TRIANGLES, v.data(), static_cast<int>(count * 6), &texture);
}

void drawSolidRect(const Rectf& rect) {
    if (!ensureReady()) return;
    quad(rect, 0.0f, 0.0f, 1.0f, 1.0f, nullptr);
}

void drawStrokedRect(const Rectf& r, float w) {
    if (!ensureReady() || w <= 0.0f) return;
    drawSolidRect(Rectf(r.x1, r.y1, r.x2, r.y1 + w));          // top
    drawSolidRect(Rectf(r.x1, r.y2 - w, r.x2, r.y2));          // bottom
    drawSolidRect(Rectf(r.x1, r.y1 + w, r.x1 + w, r.y2 - w));  // left
    drawSolidRect(Rectf(r.x2 - w, r.y1 + w, r.x2, r.y2 - w));  // right
}

void drawLine(const glm::vec2& a, const glm::vec2& b, float width) {
    if (!ensureReady()) return;
    if (width <= 1.0f) {
        const float v[10] = {a.x, a.y, 0, 0, 0, b.x, b.y, 0, 1, 1};
        drawStream(GL_LINES, v, 2, nullptr);
        return;
    }
    glm::vec2 d = b - a;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len == 0.0f) return;
    const glm::vec2 n = glm::vec2(-d.y, d.x) / len * (width * 0.5f);
    const float v[20] = {a.x + n.x, a.y + n.y, 0, 0, 0, b.x + n.x, b.y + n.y, 0, 1, 0,
                         a.x - n.x, a.y - n.y, 0, 0, 1, b.x - n.x, b.y - n.y, 0, 1, 1};
    drawStream(GL_TRIANGLE_STRIP, v, 4, nullptr);
}

std::shared_ptr<Mesh> Mesh::create(const std::vector<MeshVertex>& vertices, const std::vector<uint16_t>& indices) {
    if (!ensureReady() || vertices.empty() || indices.empty()) return nullptr;
    for (uint16_t i : indices)
        if (i >= vertices.size()) return nullptr;
    std::shared_ptr<Mesh> m(new Mesh());
    m->generation_ = contextGeneration();
    m->count_ = indices.size();
    m->positions_.reserve(vertices.size());
    for (const auto& v : vertices) m->positions_.push_back(v.position);
    std::vector<float>& data = m->vertices_;
    data.reserve(vertices.size() * 5);
    for (const auto& v : vertices) {
        data.insert(data.end(), {v.position.x, v.position.y, v.position.z, v.texCoord.x, v.texCoord.y});
    }
    m->indices_ = indices;
    GLint prevVao = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &prevVao);
    glGenVertexArrays(1, &m->vao_);
    glGenBuffers(1, &m->vbo_);
    glGenBuffers(1, &m->ibo_);
    glBindVertexArray(m->vao_);
    glBindBuffer(GL_ARRAY_BUFFER, m->vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m->ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    setAttribs(Layout::Mesh);
    glBindVertexArray(static_cast<GLuint>(prevVao));
    return m;
}

std::shared_ptr<Mesh> Mesh::plane(float width, float height, const glm::vec3& c) {
    if (!ensureReady()) return nullptr;
    const float hw = width * 0.5f, hh = height * 0.5f;
    const glm::vec3 corners[4] = {
        {c.x - hw, c.y, c.z + hh}, {c.x + hw, c.y, c.z + hh}, {c.x - hw, c.y, c.z - hh}, {c.x + hw, c.y, c.z - hh}};
    const glm::vec2 texCoords[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
    const uint16_t indices[6] = {0, 2, 1, 1, 2, 3};

    size_t b = 0;
    while (b < g.planeBlocks.size() && g.planeBlocks[b].free.empty()) ++b;
    GLint prevVao = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &prevVao);
    if (b == g.planeBlocks.size()) {
        PlaneBlock block;
        glGenVertexArrays(1, &block.vao);
        glGenBuffers(1, &block.vbo);
        glGenBuffers(1, &block.ibo);
        glBindVertexArray(block.vao);
        glBindBuffer(GL_ARRAY_BUFFER, block.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kPlanesPerBlock * 4 * 5 * sizeof(float)), nullptr,
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, block.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
        setAttribs(Layout::Mesh);
        for (int slot = kPlanesPerBlock - 1; slot >= 0; --slot) block.free.push_back(slot);
        g.planeBlocks.push_back(std::move(block));
    }
    PlaneBlock& block = g.planeBlocks[b];
    const int slot = block.free.back();
    block.free.pop_back();
    float data[20];
    for (int i = 0; i < 4; ++i) {
        const float v[5] = {corners[i].x, corners[i].y, corners[i].z, texCoords[i].x, texCoords[i].y};
        std::copy(v, v + 5, data + i * 5);
    }
    glBindBuffer(GL_ARRAY_BUFFER, block.vbo);
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(slot * sizeof(data)), sizeof(data), data);
    glBindVertexArray(static_cast<GLuint>(prevVao));

    std::shared_ptr<Mesh> m(new Mesh());
    m->generation_ = contextGeneration();
    m->epoch_ = gPlaneEpoch;
    m->block_ = static_cast<int>(b);
    m->baseVertex_ = slot * 4;
    m->count_ = 6;
    m->positions_.assign(corners, corners + 4);
    m->vertices_.assign(data, data + 20);
    m->indices_.assign(indices, indices + 6);
    m->vao_ = block.vao;
    return m;
}

void Mesh::hold(const Texture* texture) const {
    PendingDraw d;
    d.vao = vao_;
    d.count = static_cast<GLsizei>(count_);
    d.baseVertex = baseVertex_;
    d.texture = texture->id();
    d.flip = texture->topDown() ? 0.0f : 1.0f;
    d.matrix = g.m.projection * g.m.view * g.m.model;
    d.tint = g.colour;
    // The window pixels the mesh may touch: its corners' places, a pixel more
    // on every side; a corner behind the eye makes it touch everything.
    const Viewport v = viewport();
    d.x0 = d.y0 = 1e30f;
    d.x1 = d.y1 = -1e30f;
    for (const glm::vec3& p : positions_) {
        const glm::vec4 c = d.matrix * glm::vec4(p, 1.0f);
        if (!(c.w > 1e-6f)) {
            d.x0 = d.y0 = -1e30f;
            d.x1 = d.y1 = 1e30f;
            break;
        }
        const float x = float(v.x) + (c.x / c.w + 1.0f) * 0.5f * float(v.width);
        const float y = float(v.y) + (c.y / c.w + 1.0f) * 0.5f * float(v.height);
        d.x0 = std::min(d.x0, x);
        d.x1 = std::max(d.x1, x);
        d.y0 = std::min(d.y0, y);
        d.y1 = std::max(d.y1, y);
    }
    d.x0 -= 1.0f;
    d.y0 -= 1.0f;
    d.x1 += 1.0f;
    d.y1 += 1.0f;
    d.vertices = vertices_.data();
    d.indices = indices_.data();
    g.pending.push_back(d);
}

Mesh::~Mesh() {
    if (!sameContext(generation_)) return;
    flushPending();
    if (block_ >= 0) {
        // The slot is taken again only once the draws held back are issued.
        if (epoch_ == gPlaneEpoch && static_cast<size_t>(block_) < g.planeBlocks.size())
            g.planeBlocks[static_cast<size_t>(block_)].free.push_back(baseVertex_ / 4);
        return;
    }
    forgetDrawBindings();  // the name may come back for another vertex array
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteVertexArrays(1, &vao_);
}

void Mesh::draw(const Texture* texture) const {
    if (!ensureReady() || !sameContext(generation_) || count_ == 0) return;
    if (block_ >= 0 && epoch_ != gPlaneEpoch) return;  // its block went with the drawing state
    // A mesh in perspective is taken to be drawn smaller than its picture.
    if (texture && texture->mipmapsPending()) texture->buildMipmaps();
    if (g.reorderDepth > 0 && g.batchDepth > 0 && texture) {
        flushStream();
        hold(texture);
        return;
    }
    flushPending();
    useProgram(texture);
    useVertexArray(vao_);
    if (baseVertex_ > 0)
        glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(count_), GL_UNSIGNED_SHORT, nullptr, baseVertex_);
    else
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count_), GL_UNSIGNED_SHORT, nullptr);
}

}  // namespace platform
