/*
 * Builds media records in memory as byte strings. Both record writers start from mediaHeader and
 * append numbers and one more text field, so the order of the put calls is the layout and each
 * field sits at a fixed offset. Tests write the results to disk through WorkFolder::put.
 */
#include "tests/coursefile/CatalogFixture.h"

#include <cstring>
#include <filesystem>

#include "common/Strings.h"

namespace cattest {

namespace {
// Shifting an unsigned copy gives little-endian bytes on any host: 1244, or 0x4DC, becomes DC 04
// 00 00.
void putInt(std::string& out, int32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
}
void putFloat(std::string& out, float f) {
    int32_t v;
    std::memcpy(&v, &f, 4);
    putInt(out, v);
}
// Fills exactly 520 bytes, 260 UTF-16 units with the low byte first. Short text is padded with
// zeros; text of 260 units or more ends without one.
void putText(std::string& out, const std::string& text) {
    std::u16string w = utf8ToWide(text);
    w.resize(260, u'\0');
    for (char16_t c : w) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
}
}  // namespace

std::string mediaHeader(const std::string& path, const std::string& name) {
    std::string out;
    putInt(out, 1244);
    putText(out, path);
    putText(out, name);
    return out;
}

// The category lands at byte 1052, after the 1044-byte header and two integers.
std::string targetRecord(const std::string& path, const std::string& name, int filterCategory) {
    std::string out = mediaHeader(path, name);
    putInt(out, 1234);
    putInt(out, 0);
    putInt(out, filterCategory);
    putInt(out, 0);
    putInt(out, 1);
    putFloat(out, 18.0f);
    putFloat(out, 30.0f);
    putText(out, "");
    return out;
}

std::string objectRecord(const std::string& path, const std::string& name, int material) {
    std::string out = mediaHeader(path, name);
    putInt(out, 0);
    putInt(out, material);
    putFloat(out, 20.0f);
    putFloat(out, 20.0f);
    putText(out, "");
    return out;
}

// Names are not escaped, so they must not contain & or <.
std::string stockList(const std::vector<std::string>& names) {
    std::string xml = "<IncludedFiles>\n";
    for (const std::string& n : names) xml += "\t<File>" + n + "</File>\n";
    return xml + "</IncludedFiles>\n";
}

void WorkFolder::mkdir(const std::string& relative) { std::filesystem::create_directories(dir.file(relative)); }

}  // namespace cattest
