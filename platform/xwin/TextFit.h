#pragma once
// Texts of the X widget kit that are wider than the room they are drawn in.
#include <functional>
#include <string>

namespace xwin {

// The text as it is shown in a room `room` wide, `advance` giving the width a
// text takes: the whole text when it fits; else the longest start of it (cut
// between characters, white space at the cut dropped) that fits with "…" after
// it, so that a reader sees the text goes on; just "…" when nothing more fits.
std::string fitText(const std::string& text, double room, const std::function<double(const std::string&)>& advance);

}  // namespace xwin
