#pragma once
// Names that are stored as INI values or used as file names of the settings folder.
#include <string>

namespace sysedit {

// False for an empty name, "." or "..", a name that is not UTF-8, starts or ends with a
// blank, or holds a control character, a line break, "=", "[", ";" (the reader's
// comment mark), "/" or "\": such a name would change what an INI line or a path says.
bool isSettingName(const std::string& name);

}  // namespace sysedit
