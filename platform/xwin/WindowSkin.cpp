/*
 * Reads a skin file into a WindowSkin and computes the rectangles of list rows and drop-down
 * items. loadWindowSkin parses the XML, checks the window size, then walks the root's children
 * once, sorting them into fonts by id and controls in file order. Font references are checked
 * last, when every font is known. On failure the error names the file, and the layout may be left
 * partly filled.
 */
#include "platform/xwin/WindowSkin.h"

#include <cstdlib>
#include <sstream>

#include <tinyxml2.h>

#include "common/File.h"

namespace xwin {

namespace {

// Empty fields in the middle are kept but one after a final separator is not: "a||b" gives three
// fields, "a|" gives one.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> fields;
    if (text.empty()) return fields;
    std::string field;
    std::istringstream in(text);
    while (std::getline(in, field, separator)) fields.push_back(field);
    return fields;
}

// A count of 0 accepts any number of fields. On a bad field the values before it stay in out:
// "160,x" returns false and leaves 160.
bool readInts(const char* text, std::vector<int>& out, size_t count) {
    out.clear();
    if (!text) return false;
    for (const std::string& field : split(text, ',')) {
        char* end = nullptr;
        long v = std::strtol(field.c_str(), &end, 10);
        // The bounds are tested on the long, before the cast, and keep later sums of coordinates
        // far from int overflow.
        if (end == field.c_str() || v < -10000 || v > 10000) return false;
        out.push_back(static_cast<int>(v));
    }
    return count == 0 || out.size() == count;
}

bool kindOf(const std::string& tag, ControlKind& kind) {
    static const std::map<std::string, ControlKind> kinds = {{"Label", ControlKind::Label},
                                                             {"Button", ControlKind::Button},
                                                             {"CheckBox", ControlKind::CheckBox},
                                                             {"Combo", ControlKind::ComboBox},
                                                             {"List", ControlKind::List}};
    auto it = kinds.find(tag);
    if (it == kinds.end()) return false;
    kind = it->second;
    return true;
}

// Maps a missing attribute to "", since a std::string must not be built from null.
const char* attr(const tinyxml2::XMLElement* e, const char* name) {
    const char* v = e->Attribute(name);
    return v ? v : "";
}

}  // namespace

const SkinControl* WindowSkin::find(const std::string& name) const {
    // Unnamed controls are never found, and the first of several with the same name wins. The
    // pointer is into controls, so it lasts only until that vector changes.
    for (const SkinControl& c : controls)
        if (!name.empty() && c.name == name) return &c;
    return nullptr;
}

// Rows are not clipped to the list; callers limit them. For a list at y = 20 with headers, row 3
// with row 1 on top starts at 20 + 1 + 16 + 2 * 16 = 69.
Rect listRowRect(const SkinControl& list, int row, int firstShown) {
    const int header = list.headers.empty() ? 0 : kListRowHeight;
    return Rect{list.rect.x + 1, list.rect.y + 1 + header + (row - firstShown) * kListRowHeight, list.rect.w - 2,
                kListRowHeight};
}

// The 1 skips the combo box itself: at y = 50 and 20 high, item 2 with item 1 on top starts at 50
// + 20 * 2 = 90.
Rect dropDownItemRect(const SkinControl& combo, int item, int firstShown) {
    return Rect{combo.rect.x, combo.rect.y + combo.rect.h * (1 + item - firstShown), combo.rect.w, combo.rect.h};
}

bool loadWindowSkin(const std::string& path, WindowSkin& layout, std::string& error) {
    // Clears whatever an earlier load left, so fonts and controls of two skins never mix.
    layout = WindowSkin();
    std::string content;
    if (!readFileWhole(path, content)) {
        error = "cannot read " + path;
        return false;
    }
    tinyxml2::XMLDocument doc;
    if (doc.Parse(content.data(), content.size()) != tinyxml2::XML_SUCCESS) {
        error = "cannot parse " + path;
        return false;
    }
    const tinyxml2::XMLElement* root = doc.FirstChildElement("Window");
    std::vector<int> size;
    // The order matters: size[0] and size[1] exist only once readInts has confirmed two fields.
    if (!root || !readInts(root->Attribute("size"), size, 2) || size[0] < 16 || size[1] < 16) {
        error = path + " has no <Window size=\"w,h\">";
        return false;
    }
    layout.caption = attr(root, "caption");
    layout.width = size[0];
    layout.height = size[1];
    for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const std::string tag = e->Value();
        if (tag == "Font") {
            SkinFont font;
            font.file = attr(e, "file");
            font.size = e->DoubleAttribute("size", 12.0);
            // The default of -1 makes a missing id fail the check below, while a missing size
            // becomes 12. A repeated id replaces the earlier font.
            const int id = e->IntAttribute("id", -1);
            if (id < 0 || font.file.empty() || font.size < 4.0 || font.size > 200.0) {
                error = path + ": a font needs an id, a file and a size";
                return false;
            }
            layout.fonts[id] = font;
            continue;
        }
        SkinControl control;
        // Unknown tags are skipped without an error.
        if (!kindOf(tag, control.kind)) continue;
        std::vector<int> pos;
        if (!readInts(e->Attribute("pos"), pos, 4) || pos[2] <= 0 || pos[3] <= 0) {
            error = path + ": <" + tag + "> needs pos=\"x,y,w,h\"";
            return false;
        }
        control.rect = Rect{pos[0], pos[1], pos[2], pos[3]};
        control.name = attr(e, "name");
        control.text = attr(e, "text");
        control.font = e->IntAttribute("font", 0);
        control.headers = split(attr(e, "headers"), '|');
        // The result is ignored because widths are optional: without the attribute columns stays
        // empty.
        readInts(e->Attribute("columns"), control.columns, 0);
        layout.controls.push_back(control);
    }
    // Done after the loop so that a font may follow the controls using it. A control without a
    // font attribute refers to font 0, which must then be given, even if its text is empty.
    for (const SkinControl& c : layout.controls) {
        if (layout.fonts.count(c.font) == 0) {
            error = path + ": font " + std::to_string(c.font) + " is not given";
            return false;
        }
    }
    return true;
}

}  // namespace xwin
