#pragma once
// TrueType fonts for cairo through FreeType, loaded by file name. One FreeType
// library serves the process; faces are made and released under its lock, since
// cairo may release a face from any thread.
#include <string>

typedef struct _cairo_font_face cairo_font_face_t;

namespace xwin {

// A new reference to a cairo face for the font file, null when it cannot be read.
cairo_font_face_t* loadFontFace(const std::string& path);

}  // namespace xwin
