#pragma once
// UTF-8 decoding a byte at a time, as the glyph engine walks a text.
#include <cstdint>

namespace player {

// The decoder's states that callers look at; the others are inside a sequence.
constexpr uint32_t kUtf8Accept = 0;
constexpr uint32_t kUtf8Reject = 12;

// One step of the decoder: feeds byte and answers the new state. At
// kUtf8Accept codepoint holds a whole character; kUtf8Reject is never left.
uint32_t decodeUtf8(uint32_t* state, uint32_t* codepoint, uint32_t byte);

}  // namespace player
