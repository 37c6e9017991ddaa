#include "sysedit/settings/SettingNames.h"

#include "common/Strings.h"

namespace sysedit {

bool isSettingName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (!isValidUtf8(name)) return false;
    // Leading or trailing blanks would be cut by the INI reader.
    if (name.front() == ' ' || name.back() == ' ' || name.front() == '\t' || name.back() == '\t') return false;
    if (holdsControlCharacter(name)) return false;
    return name.find_first_of("=[;/\\") == std::string::npos;
}

}  // namespace sysedit
