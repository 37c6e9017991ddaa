#pragma once
// Numbers typed into the editor's text boxes, read without the user's locale.
#include <string>

namespace editor {

// The whole text, blanks around it aside, as a finite number ("." is the decimal
// point); an empty text is 0. False for anything else ("abc", "1,5", "2x").
bool readNumberText(const std::string& text, float& value);

}  // namespace editor
