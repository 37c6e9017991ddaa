/*
 * Makes RGBA textures on the current OpenGL context, changes their pixels and sampling, and
 * deletes them. Files and images both end in the create that takes raw pixels, which passes the
 * finished name to adopt to be stamped with the context generation. Later changes and the
 * destructor compare that stamp first and leave GL alone once the context is gone. They also flush
 * held-back drawing before touching the texture, since those draws refer to it by name and must
 * see it as it was. Mipmaps can be left pending at creation, with a plain filter standing in until
 * buildMipmaps runs.
 */
#include "platform/gl/Texture.h"

#include "platform/gl/GLInternal.h"
#include "platform/gl/Image.h"

namespace platform {

namespace {
// The filter a mipmap filter falls back to on a texture with one level.
GLint baseFilter(GLint filter) {
    // GL_LINEAR_MIPMAP_LINEAR becomes GL_LINEAR, and a filter that reads no mipmaps passes
    // through. A mipmap filter on a texture with only level 0 would make it incomplete, and it
    // would sample as black.
    switch (filter) {
    case GL_NEAREST_MIPMAP_NEAREST:
    case GL_NEAREST_MIPMAP_LINEAR:
        return GL_NEAREST;
    case GL_LINEAR_MIPMAP_NEAREST:
    case GL_LINEAR_MIPMAP_LINEAR:
        return GL_LINEAR;
    default:
        return filter;
    }
}
}  // namespace

std::shared_ptr<Texture> Texture::create(int width, int height, const void* rgba, const TextureFormat& format,
                                         bool topDown) {
    if (!contextAlive() || width <= 0 || height <= 0) return nullptr;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (width > maxSize || height > maxSize) return nullptr;
    // Errors left by earlier calls are drained, so that the check at the end sees only what this
    // creation caused.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLuint id = 0;
    glGenTextures(1, &id);
    if (id == 0) return nullptr;
    // The binding and unpack state belong to the caller and are put back below, on the failure
    // path too.
    GLint prevBinding = 0, prevAlign = 4, prevRowLength = 0, prevSkipPixels = 0, prevSkipRows = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &prevBinding);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &prevAlign);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &prevRowLength);
    glGetIntegerv(GL_UNPACK_SKIP_PIXELS, &prevSkipPixels);
    glGetIntegerv(GL_UNPACK_SKIP_ROWS, &prevSkipRows);
    glBindTexture(GL_TEXTURE_2D, id);
    // The pixels are tightly packed: with a row length of 0, a picture 100 pixels wide is read 400
    // bytes a row. A length or skip left over from another upload would shear or shift it.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, format.internalFormat, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Deferring needs both flags. format keeps the mipmap filter asked for, and only GL is given
    // the plain one for now.
    const bool deferred = format.mipmap && format.mipmapWhenMinified;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, deferred ? baseFilter(format.minFilter) : format.minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, format.magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, format.wrapS);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, format.wrapT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_R, format.wrapR);
    if (format.mipmap && !deferred) glGenerateMipmap(GL_TEXTURE_2D);
    glPixelStorei(GL_UNPACK_ALIGNMENT, prevAlign);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, prevRowLength);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, prevSkipPixels);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, prevSkipRows);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(prevBinding));
    // Checked after the state is restored, so a failed upload costs the caller nothing but the
    // null result.
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &id);
        return nullptr;
    }
    auto texture = adopt(id, width, height, topDown, format);
    texture->mipmapsPending_ = deferred;
    return texture;
}

std::shared_ptr<Texture> Texture::create(const Image& image, const TextureFormat& format) {
    // A buffer shorter than the picture would be read past its end by GL. The product is taken in
    // size_t to keep it from overflowing int; 1000 x 500 needs 2,000,000 bytes.
    if (image.empty() || image.pixels.size() < static_cast<size_t>(image.width) * image.height * 4) return nullptr;
    return create(image.width, image.height, image.pixels.data(), format, true);
}

std::shared_ptr<Texture> Texture::load(const std::string& path, const TextureFormat& format) {
    Image image;
    if (!Image::load(path, image)) return nullptr;
    return create(image, format);
}

// Makes no GL call, so the name must belong to the current context. The destructor deletes it, and
// the caller must not. Mipmaps count as not pending, whatever the format says.
std::shared_ptr<Texture> Texture::adopt(GLuint id, int width, int height, bool topDown, const TextureFormat& format) {
    std::shared_ptr<Texture> t(new Texture());
    t->id_ = id;
    t->width_ = width;
    t->height_ = height;
    t->topDown_ = topDown;
    t->format_ = format;
    t->generation_ = contextGeneration();
    return t;
}

Texture::~Texture() {
    // In a later context the same number may name a different texture, so it is deleted only in
    // the context it was made in.
    if (id_ == 0 || !sameContext(generation_)) return;
    flushDrawing();
    forgetDrawBindings();  // the name may come back for another texture
    glDeleteTextures(1, &id_);
}

namespace {
// Runs f with the texture bound on the active unit, then puts the earlier binding back. That is
// why callers need no forgetDrawBindings.
template <typename F>
void withBound(GLuint id, F f) {
    GLint prev = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &prev);
    glBindTexture(GL_TEXTURE_2D, id);
    f();
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(prev));
}
}  // namespace

bool Texture::replacePixels(const void* rgba) {
    if (!rgba || !sameContext(generation_)) return false;
    // Draws already asked for must still show the old picture.
    flushDrawing();
    GLint prevAlign = 4, prevRowLength = 0, prevSkipPixels = 0, prevSkipRows = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &prevAlign);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &prevRowLength);
    glGetIntegerv(GL_UNPACK_SKIP_PIXELS, &prevSkipPixels);
    glGetIntegerv(GL_UNPACK_SKIP_ROWS, &prevSkipRows);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    withBound(id_, [&] {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        // Built mipmaps still hold the old picture and are made again. Pending ones will be built
        // from the new pixels when first needed.
        if (format_.mipmap && !mipmapsPending_) glGenerateMipmap(GL_TEXTURE_2D);
    });
    glPixelStorei(GL_UNPACK_ALIGNMENT, prevAlign);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, prevRowLength);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, prevSkipPixels);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, prevSkipRows);
    return true;
}

void Texture::setFilter(GLint minFilter, GLint magFilter) {
    // Kept even without the context. While mipmaps are pending, buildMipmaps later takes the
    // filter from here, and GL gets only its plain form.
    format_.minFilter = minFilter;
    format_.magFilter = magFilter;
    if (!sameContext(generation_)) return;
    flushDrawing();
    withBound(id_, [&] {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmapsPending_ ? baseFilter(minFilter) : minFilter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    });
}

void Texture::buildMipmaps() const {
    // Callable on a const texture because the draws hold it as const; the flag is mutable for
    // this. Once built, further calls return here.
    if (!mipmapsPending_ || !sameContext(generation_)) return;
    flushDrawing();
    mipmapsPending_ = false;
    withBound(id_, [&] {
        glGenerateMipmap(GL_TEXTURE_2D);
        // Only now that the smaller levels exist can the mipmap filter be used.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, format_.minFilter);
    });
}

void Texture::setWrap(GLint s, GLint t, GLint r) {
    format_.wrapS = s;
    format_.wrapT = t;
    format_.wrapR = r;
    if (!sameContext(generation_)) return;
    flushDrawing();
    withBound(id_, [&] {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, s);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, t);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_R, r);
    });
}

void Texture::setLabel(const std::string& label) {
    if (!sameContext(generation_)) return;
    // Labels are core only from OpenGL 4.3, and the window asks for 3.2; without the extension the
    // label is dropped.
    if (epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_KHR_debug"))
        glObjectLabel(GL_TEXTURE, id_, static_cast<GLsizei>(label.size()), label.c_str());
}

void Texture::uploadRegion(int x, int y, int width, int height, const void* rgba, int rowLength) {
    // The area must lie inside the texture, or GL rejects the upload.
    if (!sameContext(generation_) || !rgba || width <= 0 || height <= 0) return;
    flushDrawing();
    GLint alignment = 4, savedRowLength = 0, skipPixels = 0, skipRows = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &savedRowLength);
    glGetIntegerv(GL_UNPACK_SKIP_PIXELS, &skipPixels);
    glGetIntegerv(GL_UNPACK_SKIP_ROWS, &skipRows);
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // To upload a 20-pixel-wide area out of a 100-pixel-wide image, rgba points at the area's
    // first pixel and rowLength is 100, so each next row starts 400 bytes on.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The binding was left at 0 rather than restored, so the drawing code must not rely on the one
    // it remembers.
    forgetDrawBindings();
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, savedRowLength);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, skipPixels);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, skipRows);
}

void Texture::bind(int unit) const {
    // Held draws go out before the active unit and binding change under them, and the remembered
    // bindings are dropped because they no longer hold.
    flushDrawing();
    forgetDrawBindings();
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, id_);
}

void Texture::unbind(int unit) {
    flushDrawing();
    forgetDrawBindings();
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, 0);
}

Rectf Texture::areaTexCoords(const Rectf& area) const {
    if (width_ <= 0 || height_ <= 0) return Rectf();
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    // In a texture 256 wide, x from 64 to 128 gives u from 0.25 to 0.5. Nothing is clamped: an
    // area past the edge gives coordinates outside 0 to 1, where the wrap mode decides.
    return Rectf(area.x1 / w, area.y1 / h, area.x2 / w, area.y2 / h);
}

}  // namespace platform
