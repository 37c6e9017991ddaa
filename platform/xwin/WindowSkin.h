#pragma once
// What a dialog window of the small X widget kit is made of: its size, its fonts
// and its controls, as read from a skin file. Plain data, so that the window, the
// tests and the input tools that click its controls agree on every rectangle.
#include <map>
#include <string>
#include <vector>

namespace xwin {

enum class ControlKind { Label, Button, CheckBox, ComboBox, List };

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
    int centreX() const { return x + w / 2; }
    int centreY() const { return y + h / 2; }
};

struct SkinFont {
    std::string file;  // a TrueType file, relative to the working folder
    double size = 12.0;
};

struct SkinControl {
    ControlKind kind = ControlKind::Label;
    std::string name;  // empty for decoration
    Rect rect;
    std::string text;
    int font = 0;
    // Lists: the column headers (a header row shows when any is given) and the
    // least width of each column.
    std::vector<std::string> headers;
    std::vector<int> columns;
};

struct WindowSkin {
    std::string caption;
    int width = 0, height = 0;
    std::map<int, SkinFont> fonts;
    std::vector<SkinControl> controls;

    const SkinControl* find(const std::string& name) const;
};

// Fixed geometry of the kit: a list row and its header are this tall; the items
// of an open drop-down are as tall as their combo box and start right below it.
constexpr int kListRowHeight = 16;
Rect listRowRect(const SkinControl& list, int row, int firstShown = 0);
Rect dropDownItemRect(const SkinControl& combo, int item, int firstShown = 0);

// Reads a skin file: <Window caption= size="w,h"> with <Font id= file= size=/>
// and controls <Label|Button|CheckBox|Combo|List name= pos="x,y,w,h" text= font=
// headers="a|b" columns="160,280"/>. False with a reason when the file cannot be
// read or parsed, the size is missing, or a control names a font that is not given.
bool loadWindowSkin(const std::string& path, WindowSkin& layout, std::string& error);

}  // namespace xwin
