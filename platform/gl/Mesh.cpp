#include "platform/gl/Mesh.h"

#include <algorithm>

#include "platform/gl/Draw.h"
#include "platform/gl/DrawProgram.h"
#include "platform/gl/HeldDraws.h"
#include "platform/gl/Matrices.h"
#include "platform/gl/Texture.h"

namespace platform {

namespace {

// Planes share their vertex arrays: a block holds the four vertices of each of
// kPlanesPerBlock planes in one buffer and a plane's six indices once; a plane
// is drawn with its first vertex as the base. Drawing plane after plane of one
// block needs no vertex-array change, which the driver revalidates.
constexpr int kPlanesPerBlock = 256;
struct PlaneBlock {
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::vector<int> free;  // slots
};

std::vector<PlaneBlock> gPlaneBlocks;
// Counts up whenever the drawing state is made anew: a plane's slot belongs to
// the blocks of its epoch.
unsigned gPlaneEpoch = 1;

}  // namespace

void releasePlaneBlocks() {
    for (const PlaneBlock& b : gPlaneBlocks) {
        glDeleteBuffers(1, &b.vbo);
        glDeleteBuffers(1, &b.ibo);
        glDeleteVertexArrays(1, &b.vao);
    }
}

void forgetPlaneBlocks() {
    gPlaneBlocks.clear();
    ++gPlaneEpoch;
}

std::shared_ptr<Mesh> Mesh::create(const std::vector<MeshVertex>& vertices, const std::vector<uint16_t>& indices) {
    if (!initDrawing() || vertices.empty() || indices.empty()) return nullptr;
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
    setAttribs(VertexLayout::Mesh);
    glBindVertexArray(static_cast<GLuint>(prevVao));
    return m;
}

std::shared_ptr<Mesh> Mesh::plane(float width, float height, const glm::vec3& c) {
    if (!initDrawing()) return nullptr;
    const float hw = width * 0.5f, hh = height * 0.5f;
    const glm::vec3 corners[4] = {
        {c.x - hw, c.y, c.z + hh}, {c.x + hw, c.y, c.z + hh}, {c.x - hw, c.y, c.z - hh}, {c.x + hw, c.y, c.z - hh}};
    const glm::vec2 texCoords[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
    const uint16_t indices[6] = {0, 2, 1, 1, 2, 3};

    size_t b = 0;
    while (b < gPlaneBlocks.size() && gPlaneBlocks[b].free.empty()) ++b;
    GLint prevVao = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &prevVao);
    if (b == gPlaneBlocks.size()) {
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
        setAttribs(VertexLayout::Mesh);
        for (int slot = kPlanesPerBlock - 1; slot >= 0; --slot) block.free.push_back(slot);
        gPlaneBlocks.push_back(std::move(block));
    }
    PlaneBlock& block = gPlaneBlocks[b];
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
    d.matrix = modelViewProjection();
    d.tint = color();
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
    holdMeshDraw(d);
}

Mesh::~Mesh() {
    if (!sameContext(generation_)) return;
    flushPending();
    if (block_ >= 0) {
        // The slot is taken again only once the draws held back are issued.
        if (epoch_ == gPlaneEpoch && static_cast<size_t>(block_) < gPlaneBlocks.size())
            gPlaneBlocks[static_cast<size_t>(block_)].free.push_back(baseVertex_ / 4);
        return;
    }
    forgetDrawBindings();  // the name may come back for another vertex array
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteVertexArrays(1, &vao_);
}

void Mesh::draw(const Texture* texture) const {
    if (!initDrawing() || !sameContext(generation_) || count_ == 0) return;
    if (block_ >= 0 && epoch_ != gPlaneEpoch) return;  // its block went with the drawing state
    // A mesh in perspective is taken to be drawn smaller than its picture.
    if (texture && texture->mipmapsPending()) texture->buildMipmaps();
    if (reorderingMeshes() && texture) {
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
