#include "platform/xwin/TextFit.h"

#include <vector>

namespace xwin {

namespace {

const char* const kEllipsis = "\xE2\x80\xA6";

bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string fitText(const std::string& text, double room, const std::function<double(const std::string&)>& advance) {
    if (text.empty() || advance(text) <= room) return text;
    // Where a character starts: the text may only be cut there.
    std::vector<size_t> cuts;
    for (size_t i = 1; i < text.size(); ++i)
        if (!continuationByte(text[i])) cuts.push_back(i);
    auto shortened = [&](size_t length) {
        std::string start = text.substr(0, length);
        while (!start.empty() && (start.back() == ' ' || start.back() == '\t')) start.pop_back();
        return start + kEllipsis;
    };
    // A text's width grows with its length: the longest start that fits is found by halving.
    size_t low = 0, high = cuts.size();
    while (low < high) {
        const size_t middle = (low + high + 1) / 2;
        if (advance(shortened(cuts[middle - 1])) <= room) low = middle;
        else high = middle - 1;
    }
    return low == 0 ? std::string(kEllipsis) : shortened(cuts[low - 1]);
}

}  // namespace xwin
