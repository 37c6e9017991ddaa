/*
 * Packs rectangles by tracking just the bottom edge of the used area, as nodes ordered by x.
 * addRect asks rectFits for the row available at each node, takes the best, inserts a node for the
 * new edge and repairs the list. Gaps left above that edge are lost, and nothing placed is
 * removed.
 */
#include "presentation/gui/SkylineAtlas.h"

#include <algorithm>

namespace player {

SkylineAtlas::SkylineAtlas(int width, int height) : width_(width), height_(height) {
    nodes_.reserve(256);
    nodes_.push_back(SkylineNode{0, 0, static_cast<short>(width)});
}

void SkylineAtlas::insertNode(size_t index, int x, int y, int w) {
    nodes_.insert(nodes_.begin() + static_cast<std::ptrdiff_t>(index),
                  SkylineNode{static_cast<short>(x), static_cast<short>(y), static_cast<short>(w)});
}

void SkylineAtlas::removeNode(size_t index) { nodes_.erase(nodes_.begin() + static_cast<std::ptrdiff_t>(index)); }

// Answers the row where the rectangle can start, or -1. It is the largest y of the nodes spanned:
// over (0, 10, 20) and (20, 6, 30), a width of 25 gives row 10 from the first node and 6 from the
// second.
int SkylineAtlas::rectFits(size_t i, int w, int h) const {
    const int x = nodes_[i].x;
    if (x + w > width_) return -1;
    int y = nodes_[i].y;
    int spaceLeft = w;
    while (spaceLeft > 0) {
        if (i == nodes_.size()) return -1;
        y = std::max(y, static_cast<int>(nodes_[i].y));
        if (y + h > height_) return -1;
        spaceLeft -= nodes_[i].width;
        ++i;
    }
    return y;
}

bool SkylineAtlas::addRect(int w, int h, int& outX, int& outY) {
    int bestH = 0, bestW = 0, bestX = -1, bestY = -1;
    long bestI = -1;
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const int y = rectFits(i, w, h);
        if (y == -1) continue;
        // The smallest bottom edge wins, and the narrower node on a tie.
        if (bestI == -1 || y + h < bestH || (y + h == bestH && nodes_[i].width < bestW)) {
            bestI = static_cast<long>(i);
            bestW = nodes_[i].width;
            bestH = y + h;
            bestX = nodes_[i].x;
            bestY = y;
        }
    }
    if (bestI == -1) return false;

    const size_t idx = static_cast<size_t>(bestI);
    insertNode(idx, bestX, bestY + h, w);
    // Cut the nodes that the new one covers.
    for (size_t i = idx + 1; i < nodes_.size();) {
        const int prevEnd = nodes_[i - 1].x + nodes_[i - 1].width;
        // For a 25 x 8 rectangle placed at (20, 6) on node (20, 6, 30), the new node is (20, 14,
        // 25) and the old one shrinks to (45, 6, 5).
        if (nodes_[i].x < prevEnd) {
            const int shrink = prevEnd - nodes_[i].x;
            nodes_[i].x = static_cast<short>(nodes_[i].x + shrink);
            nodes_[i].width = static_cast<short>(nodes_[i].width - shrink);
            if (nodes_[i].width <= 0) {
                removeNode(i);
            } else {
                break;
            }
        } else {
            break;
        }
    }
    // Merge neighbours of the same height.
    for (size_t i = 0; i + 1 < nodes_.size();) {
        // i stays put after a merge, so a run of equal heights becomes one node.
        if (nodes_[i].y == nodes_[i + 1].y) {
            nodes_[i].width = static_cast<short>(nodes_[i].width + nodes_[i + 1].width);
            removeNode(i + 1);
        } else {
            ++i;
        }
    }
    outX = bestX;
    outY = bestY;
    return true;
}

}  // namespace player
