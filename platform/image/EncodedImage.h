#pragma once
// Checks of an encoded picture that the image decoder leaves out, made before
// it sees the data. Only PNG, JPEG and BMP files pass: the decoder is built for
// those alone, and a file of any other format, whatever its name, is refused by
// its first bytes. The decoder builds each JPEG Huffman table in arrays of 256
// symbols without checking that the table's sixteen code counts stay within
// them (a damaged or hostile file writes past its tables), and it grows its
// buffer for a PNG data chunk to the length the chunk declares before reading
// it (a file of a few bytes makes it allocate gigabytes). Pictures can arrive
// in a course archive; every loader makes these checks first (decodePicture).
#include <cstddef>
#include <cstdint>
#include <string>

// Empty when the decoder may be given the data, else why not: neither a PNG, a
// JPEG nor a BMP file, a JPEG Huffman table declaring more than 256 symbols, or
// a PNG chunk longer than the data left.
std::string encodedImageRefusal(const uint8_t* data, size_t size);
