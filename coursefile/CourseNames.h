#pragma once
// Names that become one file or folder inside the data tree: course base names,
// duplicate names and category names.
#include <string>

namespace editor {

// False for a name that could not be created as one entry of its folder, or
// would leave it: empty, "." or "..", or holding "/", "\", ":", a control
// character or one of < > " | ? *.
bool isCreatableName(const std::string& name);

// The text of an element value with "&", "<" and ">" written as entity references.
std::string escapeXmlText(const std::string& text);

}  // namespace editor
