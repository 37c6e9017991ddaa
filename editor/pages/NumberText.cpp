/*
 * Turns typed text into a float, writing the result only on success, so a caller keeps its old
 * value when false comes back.
 */
#include "editor/pages/NumberText.h"

#include <charconv>
#include <cmath>

namespace editor {

bool readNumberText(const std::string& text, float& value) {
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) {
        value = 0.0f;
        return true;
    }
    size_t end = text.find_last_not_of(" \t") + 1;
    if (text[begin] == '+') ++begin;  // from_chars takes no plus sign
    if (begin >= end) return false;
    float parsed = 0.0f;
    const char* first = text.data() + begin;
    const char* last = text.data() + end;
    auto result = std::from_chars(first, last, parsed, std::chars_format::general);
    // Stopping before last means leftover characters: "2x" parses as 2, leaves the x and is
    // refused.
    if (result.ec != std::errc() || result.ptr != last || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

}  // namespace editor
