#pragma once
// The alignment flags of every text drawn by the player: one horizontal and one
// vertical flag, or'ed. The course's text interface, the GUI font and the GUI
// draw backend all take these.
struct TextAlign {
    enum : int {
        AlignLeft = 0x01,
        AlignCenter = 0x02,
        AlignRight = 0x04,
        AlignTop = 0x10,
        AlignMiddle = 0x20,
        AlignBottom = 0x40,
    };
};
