#include "sysedit/settings/SettingNames.h"

#include "common/Strings.h"

namespace sysedit {

bool isSettingName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (!isValidUtf8(name)) return false;
    // Leading or trailing blanks would be cut by the INI reader.
    if (name.front() == ' ' || name.back() == ' ' || name.front() == '\t' || name.back() == '\t') return false;
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f) return false;
        if (c == '=' || c == '[' || c == ';' || c == '/' || c == '\\') return false;
    }
    return true;
}

}  // namespace sysedit
