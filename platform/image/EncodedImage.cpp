#include "platform/image/EncodedImage.h"

#include <cstring>

namespace {

constexpr int kMaxTableSymbols = 256;

// A byte past the end reads as 0, as the decoder reads it.
uint8_t byteAt(const uint8_t* data, size_t size, size_t at) { return at < size ? data[at] : 0; }

// The tables of one "define Huffman table" segment whose length field is at
// `at`; false when one declares more symbols than a table holds. The decoder
// reads a table's header and counts whatever the segment's length says, so the
// counts are read the same way here.
bool tablesFit(const uint8_t* data, size_t size, size_t at) {
    long remaining = static_cast<long>((byteAt(data, size, at) << 8) | byteAt(data, size, at + 1)) - 2;
    size_t pos = at + 2;
    while (remaining > 0) {
        const uint8_t q = byteAt(data, size, pos);
        if ((q >> 4) > 1 || (q & 15) > 3) return true;  // the decoder refuses the file here
        long symbols = 0;
        for (size_t i = 0; i < 16; ++i) symbols += byteAt(data, size, pos + 1 + i);
        if (symbols > kMaxTableSymbols) return false;
        pos += 17 + static_cast<size_t>(symbols);
        remaining -= 17 + symbols;
    }
    return true;
}

constexpr size_t kNotJpeg = static_cast<size_t>(-1);

// Where the start-of-image marker stands; the decoder takes fill bytes before it too.
size_t jpegStart(const uint8_t* data, size_t size) {
    size_t at = 0;
    while (at + 1 < size && data[at] == 0xFF && data[at + 1] == 0xFF) ++at;
    if (at + 1 >= size || data[at] != 0xFF || data[at + 1] != 0xD8) return kNotJpeg;
    return at;
}

const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool isPng(const uint8_t* data, size_t size) { return size >= 8 && std::memcmp(data, kPngSignature, 8) == 0; }

// Range-card pages are bitmap files.
bool isBmp(const uint8_t* data, size_t size) { return size >= 2 && data[0] == 'B' && data[1] == 'M'; }

std::string jpegRefusal(const uint8_t* data, size_t size) {
    size_t at = jpegStart(data, size);
    if (at == kNotJpeg) return std::string();
    at += 2;
    while (at + 1 < size) {
        // Entropy-coded data between markers, and fill bytes before one.
        if (data[at] != 0xFF || data[at + 1] == 0xFF) {
            ++at;
            continue;
        }
        const uint8_t marker = data[at + 1];
        // A stuffed zero, restart markers and start of image carry no length.
        if (marker == 0x00 || marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        if (marker == 0xD9) break;  // end of image
        if (marker == 0xC4 && !tablesFit(data, size, at + 2)) return "damaged JPEG Huffman table";
        const size_t length = (static_cast<size_t>(byteAt(data, size, at + 2)) << 8) | byteAt(data, size, at + 3);
        at += 2 + length;
    }
    return std::string();
}

uint32_t bigEndian32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

std::string pngRefusal(const uint8_t* data, size_t size) {
    if (!isPng(data, size)) return std::string();
    size_t at = 8;
    // Each chunk: length, type, data, checksum.
    while (at + 8 <= size) {
        const uint32_t length = bigEndian32(data + at);
        if (length > size - at - 8) return "PNG chunk longer than the file";
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) break;
        at += 8 + static_cast<size_t>(length) + 4;
    }
    return std::string();
}

}  // namespace

std::string encodedImageRefusal(const uint8_t* data, size_t size) {
    // The decoder would try every format it knows on any bytes, whatever the
    // file's name: only the formats of the data tree get that far.
    if (!data || (!isPng(data, size) && jpegStart(data, size) == kNotJpeg && !isBmp(data, size))) {
        return "not a PNG, JPEG or BMP picture";
    }
    const std::string jpeg = jpegRefusal(data, size);
    return jpeg.empty() ? pngRefusal(data, size) : jpeg;
}

