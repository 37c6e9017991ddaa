#pragma once
// The drag models the ballistic solver knows: 0 G1, 1 G2, 2 G5, 3 G6, 4 G7, 5 G8.

namespace player {

struct DragBand {
    double lowerBound;  // ft/s; the band applies to speeds above it
    double a;
    double m;
};

struct DragModelTable {
    const char* name;
    const DragBand* bands;  // fastest first; the last band starts at 0
    int count;
};

constexpr int kDragModelCount = 6;

// The table of a drag model, or nullptr for a number outside 0 to 5.
const DragModelTable* dragModelTable(int model);

}  // namespace player
