/*
 * Checks byte by byte whether a name can be a single folder entry, and escapes element text
 * through escapeMarkup.
 */
#include "coursefile/CourseNames.h"

#include <cstring>

#include "common/Strings.h"

namespace editor {

bool isCreatableName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // Unsigned, so bytes from 0x80 up are not mistaken for control characters.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F) return false;
        if (std::strchr("/\\:<>\"|?*", c) != nullptr) return false;
    }
    return true;
}

std::string escapeXmlText(const std::string& text) {
    return escapeMarkup(text);
}

}  // namespace editor
