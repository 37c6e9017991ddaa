#pragma once
// Whether a TrueType file's bytes may be handed to stb_truetype, which trusts
// its input: every offset it reads from the file is followed without a check.
// The parts that the glyph engine's calls read (table directory, head, hhea,
// maxp, hmtx, loca, the Unicode cmap subtable, every glyph outline, kern or
// GPOS pair kerning) are walked the way the reader walks them and every read
// is kept inside the bytes; anything else refuses the font.
#include <cstddef>
#include <cstdint>

namespace platform {

bool soundTrueType(const uint8_t* data, size_t size);

}  // namespace platform
