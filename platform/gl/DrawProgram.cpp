/*
 * Builds the one drawing program and sends its uniforms through a record of the values last sent,
 * so an unchanged value costs no GL call. buildProgram has to succeed first, because the send
 * functions write to whichever program is in use, at the locations it looked up. setAttribs
 * describes a vertex array, and inputs that the array does not enable read the constants from
 * setConstantInputs. forgetProgram resets names and record together, so a new context starts with
 * nothing assumed.
 */
#include "platform/gl/DrawProgram.h"

#include <glm/gtc/type_ptr.hpp>

#include "common/Log.h"
#include "platform/gl/Matrices.h"

namespace platform {

namespace {

// The flat outputs are not interpolated: a triangle takes its tint from one vertex, so its
// vertices should carry the same aColor. With uFlipV at 1, a v of 0.25 samples at 0.75. aMatrix is
// applied before uMatrix.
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

struct ProgramState {
    GLuint program = 0;
    // GL ignores a uniform sent to location -1, so a name the linked program lacks does no harm.
    GLint locMatrix = -1, locTint = -1, locFlip = -1, locTexture = -1, locUnit = -1, locTexture1 = -1;
    GLuint white = 0;
    // The uploaded matrix belongs to the matrices' version matricesSeen.
    unsigned matricesSeen = 0;
    // The uniforms of a freshly linked program are zero, which this matrix matches. The tint and
    // flip start at -1, outside their usual values, so the first real one is sent.
    glm::mat4 uploadedMatrix{0.0f};
    glm::vec4 uploadedTint{-1.0f};
    float uploadedFlip = -1.0f;
    float uploadedUnit = 0.0f;
};

ProgramState g;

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

void uploadMatrix(const glm::mat4& m) {
    if (m != g.uploadedMatrix) {
        g.uploadedMatrix = m;
        glUniformMatrix4fv(g.locMatrix, 1, GL_FALSE, glm::value_ptr(m));
    }
}

}  // namespace

void setAttribs(VertexLayout layout) {
    // The stride follows from the count: 5 floats are 20 bytes, 9 are 36 and 25 are 100. Offsets
    // are counted in floats too, so the texture coordinates at 3 start at byte 12.
    const int floats = layout == VertexLayout::Mesh     ? 5
                       : layout == VertexLayout::Stream ? kStreamFloats
                                                        : kMeshRunFloats;
    const GLsizei stride = floats * sizeof(float);
    const auto at = [](int offset) { return reinterpret_cast<const void*>(offset * sizeof(float)); };
    glEnableVertexAttribArray(kAttribPosition);
    glVertexAttribPointer(kAttribPosition, 3, GL_FLOAT, GL_FALSE, stride, at(0));
    glEnableVertexAttribArray(kAttribTexCoord);
    glVertexAttribPointer(kAttribTexCoord, 2, GL_FLOAT, GL_FALSE, stride, at(3));
    // Inputs are only enabled here, never disabled, so a vertex array that once had a larger
    // layout would go on reading the extra inputs from its buffer.
    if (layout == VertexLayout::Mesh) return;
    glEnableVertexAttribArray(kAttribColour);
    glVertexAttribPointer(kAttribColour, 4, GL_FLOAT, GL_FALSE, stride, at(5));
    if (layout == VertexLayout::Stream) return;
    // A mat4 input takes four locations in a row, one per column, here 3 to 6. Column 2 starts at
    // float 9 + 8 = 17, which is byte 68.
    for (GLuint column = 0; column < 4; ++column) {
        glEnableVertexAttribArray(kAttribMatrix + column);
        glVertexAttribPointer(kAttribMatrix + column, 4, GL_FLOAT, GL_FALSE, stride, at(9 + 4 * int(column)));
    }
}

bool buildProgram() {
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
    // Locations given by name take effect only at linking, so these calls must come before
    // glLinkProgram.
    glBindAttribLocation(p, kAttribPosition, "aPosition");
    glBindAttribLocation(p, kAttribTexCoord, "aTexCoord");
    glBindAttribLocation(p, kAttribColour, "aColor");
    glBindAttribLocation(p, kAttribMatrix, "aMatrix");
    glBindFragDataLocation(p, 0, "oColor");
    glLinkProgram(p);
    // Shaders still attached are only marked here; GL frees them when the program goes.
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
    // glUniform calls reach the program in use, so this comes first. The unit sent below matches
    // the starting uploadedUnit of 0.
    glUseProgram(p);
    glUniform1i(g.locTexture, 0);
    glUniform1i(g.locTexture1, 1);
    glUniform1f(g.locUnit, 0.0f);
    return true;
}

void setConstantInputs() {
    // What a vertex array without colours or matrices gives: white, and the
    // identity, which leaves the position as it is to the last bit.
    glVertexAttrib4f(kAttribColour, 1.0f, 1.0f, 1.0f, 1.0f);
    // These values belong to the context, not to a vertex array, so setting them once serves every
    // array.
    for (GLuint column = 0; column < 4; ++column)
        glVertexAttrib4f(kAttribMatrix + column, column == 0 ? 1.0f : 0.0f, column == 1 ? 1.0f : 0.0f,
                         column == 2 ? 1.0f : 0.0f, column == 3 ? 1.0f : 0.0f);
}

void createWhiteTexture() {
    GLint prevTex = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &prevTex);
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &g.white);
    glBindTexture(GL_TEXTURE_2D, g.white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps; with this single level the texture would be
    // incomplete and would not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(prevTex));
}

void releaseProgram() { glDeleteProgram(g.program); }

void releaseWhiteTexture() { glDeleteTextures(1, &g.white); }

void forgetProgram() { g = ProgramState(); }

GLuint drawProgram() { return g.program; }

GLuint whiteTexture() { return g.white; }

void sendMatrix(const glm::mat4& m) {
    uploadMatrix(m);
    // This works as long as matricesVersion does not answer 0 itself.
    g.matricesSeen = 0;  // the current matrices are compared again at the next draw
}

// The version check saves working out the product. A new version with an equal product still sends
// nothing, since uploadMatrix compares the values.
void sendCurrentMatrix() {
    const unsigned version = matricesVersion();
    if (g.matricesSeen == version) return;
    g.matricesSeen = version;
    uploadMatrix(modelViewProjection());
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

void sendUnit(float unit) {
    if (unit != g.uploadedUnit) {
        g.uploadedUnit = unit;
        glUniform1f(g.locUnit, unit);
    }
}

}  // namespace platform
