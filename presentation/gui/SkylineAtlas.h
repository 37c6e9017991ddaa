#pragma once
// The rectangle packer that places the glyph atlas's cells.
#include <cstddef>
#include <vector>

namespace player {

struct SkylineNode {
    short x = 0, y = 0, width = 0;
};

// Skyline rectangle packer: nodes ordered by x span the atlas width; node
// (x, y, width) says columns x .. x + width - 1 are used from the top down to row y.
class SkylineAtlas {
public:
    SkylineAtlas(int width, int height);
    // Places a w x h rectangle; false when there is no room.
    bool addRect(int w, int h, int& outX, int& outY);
    const std::vector<SkylineNode>& nodes() const { return nodes_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    int rectFits(size_t i, int w, int h) const;
    void insertNode(size_t index, int x, int y, int w);
    void removeNode(size_t index);
    int width_;
    int height_;
    std::vector<SkylineNode> nodes_;
};

}  // namespace player
