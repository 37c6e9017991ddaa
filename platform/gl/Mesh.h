#pragma once
// Textured triangles in model space, drawn with the current matrices and colour.
// Texture coordinates measure v from the top of the picture.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/gl/GL.h"

namespace platform {

class Texture;

struct MeshVertex {
    glm::vec3 position;
    glm::vec2 texCoord;
};

class Mesh {
public:
    // Empty when there is no context or nothing to draw.
    static std::shared_ptr<Mesh> create(const std::vector<MeshVertex>& vertices, const std::vector<uint16_t>& indices);
    // A width x height rectangle in the X-Z plane centred on centre, facing -Y
    // (towards a camera on the negative Y axis); the picture's top edge is at +Z
    // and its left edge at -X.
    static std::shared_ptr<Mesh> plane(float width, float height, const glm::vec3& centre = glm::vec3(0.0f));
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // With a null texture the mesh is drawn in the drawing colour alone.
    void draw(const Texture* texture) const;
    size_t indexCount() const { return count_; }

private:
    Mesh() = default;
    void hold(const Texture* texture) const;
    std::vector<glm::vec3> positions_;
    // The vertices (x, y, z, u, v) and indices as given to the driver, for
    // drawing held-back meshes of one picture together.
    std::vector<float> vertices_;
    std::vector<uint16_t> indices_;
    GLuint vao_ = 0;
    GLuint vbo_ = 0;
    GLuint ibo_ = 0;
    size_t count_ = 0;
    unsigned generation_ = 0;
    // A plane's vertices are a slot of a shared block (-1: the mesh's own buffers).
    int block_ = -1;
    int baseVertex_ = 0;
    unsigned epoch_ = 0;
};

// For this layer's context code: deletes the planes' shared blocks, and
// forgets them (a fresh context, or the drawing state released), after which
// the planes made before draw nothing.
void releasePlaneBlocks();
void forgetPlaneBlocks();

}  // namespace platform
