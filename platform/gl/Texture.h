#pragma once
// A 2-D RGBA texture.
//
// Row order: a texture made from a pixel buffer keeps the buffer's rows in
// OpenGL order, so the buffer's first row is the bottom row of the picture as
// source areas see it. A texture made from an image file (or an Image) has its
// first image row at the top. Source areas and texture coordinates handed to
// this layer always measure y from the top of the picture; `topDown` tells the
// drawing code which way the rows are stored.
#include <memory>
#include <string>

#include "platform/gl/GL.h"

namespace platform {

struct Image;

struct TextureFormat {
    GLint minFilter = FilterLinear;
    GLint magFilter = FilterLinear;
    GLint wrapS = WrapClampToEdge;
    GLint wrapT = WrapClampToEdge;
    GLint wrapR = WrapClampToEdge;
    bool mipmap = false;  // builds mipmaps; minFilter should then be a mipmap filter
    // The mipmaps are built the first time the texture is drawn smaller than
    // its size (until then it is sampled as the plain linear texture it looks
    // like at its own size or larger, where mipmaps are never read).
    bool mipmapWhenMinified = false;
    GLint internalFormat = FormatRGBA8;

    // Linear magnification, mipmapped minification, clamp to edge.
    static TextureFormat mipmapped() {
        TextureFormat f;
        f.minFilter = FilterLinearMipmapLinear;
        f.mipmap = true;
        f.mipmapWhenMinified = true;
        return f;
    }
};

class Texture {
public:
    // width x height RGBA bytes (4 a pixel), rows in OpenGL order (first row =
    // bottom) unless topDown. rgba may be null (content undefined). Empty on
    // failure (bad size, no context, GL error); nothing is logged.
    static std::shared_ptr<Texture> create(int width, int height, const void* rgba,
                                           const TextureFormat& format = TextureFormat(), bool topDown = false);
    // From a decoded image (first row at the top).
    static std::shared_ptr<Texture> create(const Image& image, const TextureFormat& format = TextureFormat());
    // Decodes the file (Image::load, which logs a failure) and makes the texture.
    static std::shared_ptr<Texture> load(const std::string& path, const TextureFormat& format = TextureFormat());
    // Takes ownership of an existing texture name (used for frame buffer attachments).
    static std::shared_ptr<Texture> adopt(GLuint id, int width, int height, bool topDown, const TextureFormat& format);

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    GLuint id() const { return id_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool topDown() const { return topDown_; }
    const TextureFormat& format() const { return format_; }

    // Replaces the whole picture with width() x height() RGBA bytes in the
    // texture's own row order; false when the texture's context is gone.
    bool replacePixels(const void* rgba);

    void setFilter(GLint minFilter, GLint magFilter);
    void setWrap(GLint s, GLint t, GLint r);
    void setLabel(const std::string& label);
    // Replaces the width x height area at (x, y) (in stored row order) with RGBA
    // pixels whose rows are rowLength pixels apart; the unpack state is kept.
    void uploadRegion(int x, int y, int width, int height, const void* rgba, int rowLength);

    // Mipmaps asked for and not built yet (mipmapWhenMinified).
    bool mipmapsPending() const { return mipmapsPending_; }
    // Builds them now; the drawing code calls it before a minified draw.
    void buildMipmaps() const;

    // Binds to the given texture unit (leaves that unit active).
    void bind(int unit = 0) const;
    static void unbind(int unit = 0);

    // Normalised texture coordinates (u0, v0, u1, v1) of an area given in pixels
    // measured from the top-left of the picture; v is still measured from the top
    // (the drawing code turns it for textures that are not top-down).
    Rectf areaTexCoords(const Rectf& area) const;

private:
    Texture() = default;
    GLuint id_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool topDown_ = false;
    TextureFormat format_;
    unsigned generation_ = 0;
    mutable bool mipmapsPending_ = false;
};

}  // namespace platform
