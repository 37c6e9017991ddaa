/*
 * Opens a font file as a FreeType face and wraps it in a cairo face that then owns it: when cairo
 * drops the last reference, the attached user data gives the FreeType face back.
 */
#include "platform/xwin/Fonts.h"

#include <mutex>

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "common/File.h"

namespace xwin {

namespace {

std::mutex freetypeMutex;
FT_Library freetype = nullptr;  // kept for the life of the process
const cairo_user_data_key_t faceKey = {};

void releaseFace(void* face) {
    std::lock_guard<std::mutex> guard(freetypeMutex);
    FT_Done_Face(static_cast<FT_Face>(face));
}

}  // namespace

cairo_font_face_t* loadFontFace(const std::string& path) {
    const std::string resolved = resolvePath(path);
    if (!fileExists(resolved, true)) return nullptr;
    FT_Face face = nullptr;
    {
        std::lock_guard<std::mutex> guard(freetypeMutex);
        // Made on first use; a failed start leaves the pointer null, so the next call tries again.
        if (!freetype && FT_Init_FreeType(&freetype) != 0) {
            freetype = nullptr;
            return nullptr;
        }
        if (FT_New_Face(freetype, resolved.c_str(), 0, &face) != 0) return nullptr;
    }
    cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_ft_face(face, 0);
    // Until the user data is attached, nothing but this function releases the FreeType face, hence
    // the release by hand.
    if (cairo_font_face_status(cairoFace) != CAIRO_STATUS_SUCCESS ||
        cairo_font_face_set_user_data(cairoFace, &faceKey, face, releaseFace) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(cairoFace);
        releaseFace(face);
        return nullptr;
    }
    return cairoFace;
}

}  // namespace xwin
