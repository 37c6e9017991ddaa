#pragma once
// Checks of an encoded picture that the image decoder leaves out, made before
// it sees the data. It builds each JPEG Huffman table in arrays of 256 symbols
// without checking that the table's sixteen code counts stay within them (a
// damaged or hostile file writes past its tables), and it grows its buffer for
// a PNG data chunk to the length the chunk declares before reading it (a file
// of a few bytes makes it allocate gigabytes). Pictures can arrive in a course
// archive; every loader makes these checks first.
#include <cstddef>
#include <cstdint>
#include <string>

// Empty when the decoder may be given the data (also when it is neither a JPEG
// nor a PNG file), else why not: a JPEG Huffman table declaring more than 256
// symbols, or a PNG chunk longer than the data left.
std::string encodedImageRefusal(const uint8_t* data, size_t size);
