// The stb image decoder, image writer, image resizer and font reader: compiled
// here once for the whole build; every other user includes the headers only.
#include <cstdlib>

// The image decoder is built for the formats of the data tree alone (PNG and
// JPEG pictures, BMP range-card pages): its readers of other formats, which
// pictures arriving in a course archive could reach whatever their names,
// read past their buffers and overflow their sizes on damaged files.
//
// Its JPEG reader takes its decoder state as the allocator hands it over: a file
// whose scan uses a Huffman or quantisation table it never defines is decoded
// with whatever bytes were left there (fuzzing found such a file failing only in
// some runs). Every block it takes is zeroed, so that a damaged file decodes, or
// fails, the same way each time.
#define STBI_MALLOC(size) std::calloc(1, size)
#define STBI_REALLOC(block, size) std::realloc(block, size)
#define STBI_FREE(block) std::free(block)
#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#include <stb_image.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>

// The font reader's assertions are debugging aids: its rasteriser range-checks
// every write on its own, and an outline reaching outside its glyph's box (a
// damaged font) must not end the program in a debug build.
#define STBTT_assert(x) ((void)0)
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
