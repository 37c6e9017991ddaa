#pragma once
// The targets of one stage of the course being edited: the target list in
// course-file order and the draw order (farthest first; nearest last, on top).
// Both orders compare distances in feet, whatever unit each target uses.
#include <memory>
#include <string>
#include <vector>

#include <tinyxml2.h>

#include "coursefile/Target.h"

#include "coursefile/CourseOutput.h"

namespace editor {

struct DrawOrderEntry {
    int index = 0;  // position of target in the target list
    std::shared_ptr<Target> target;
};

class TargetManager {
public:
    static std::shared_ptr<TargetManager> create();
    static std::shared_ptr<TargetManager> createFromXml(const tinyxml2::XMLElement* element);
    static std::shared_ptr<TargetManager> createCopy(const TargetManager& source);

    bool load(const tinyxml2::XMLElement* element);
    bool copyTargets(const TargetManager& source);

    void rebuildDrawOrder();
    void sortDrawOrder();
    // Stable sort of the list by ascending distance in feet, then rebuildDrawOrder.
    void sortTargetsByDistance();

    void select(int index);
    std::shared_ptr<Target> targetAt(int index) const;
    // Position of the target in the list, -1 when it is not there.
    int indexOf(const Target* target) const;
    // Position of the first selected target, -1 when none is selected.
    int selectedIndex() const;
    // The index of the nearest target under the point (draw order walked from the
    // last entry to the first), -1 when none.
    int hitTest(int x, int y) const;
    // Draws every target in draw order.
    void draw() const;

    // "Targets" element at indent: sorts the list, rebuilds the draw order, writes
    // one "Target" per target.
    bool write(CourseOutput out, const std::string& indent);

    size_t size() const { return targets.size(); }
    bool empty() const { return targets.empty(); }

    std::vector<std::shared_ptr<Target>> targets;
    std::vector<DrawOrderEntry> drawOrder;

private:
    TargetManager() = default;
};

}  // namespace editor
