/*
 * Keeps a stage's targets in two orders: the list itself, and a draw order whose entries hold
 * positions in that list. Loading, copying and sorting fill or reorder the list and then rebuild
 * the draw order; code that changes the list directly has to call rebuildDrawOrder as well, or the
 * indices hitTest returns no longer fit. Drawing walks the draw order forwards and picking walks
 * it backwards, so the topmost target is hit first.
 */
#include "coursefile/TargetManager.h"

#include <algorithm>
#include <cmath>

#include "common/CourseXml.h"
#include "common/Log.h"
#include "coursefile/CourseFileFormat.h"

namespace editor {

namespace {
// Distance in feet for ordering; a distance that is not a number orders as 0.
float orderKey(const Target& t) {
    const float d = t.distanceInFeet();
    // NaN compares false with everything, which would break the consistent ordering the sorts
    // below require.
    return std::isnan(d) ? 0.0f : d;
}
}  // namespace

std::shared_ptr<TargetManager> TargetManager::create() { return std::shared_ptr<TargetManager>(new TargetManager()); }

std::shared_ptr<TargetManager> TargetManager::createFromXml(const tinyxml2::XMLElement* element) {
    auto manager = create();
    if (!manager->load(element)) return nullptr;
    return manager;
}

std::shared_ptr<TargetManager> TargetManager::createCopy(const TargetManager& source) {
    auto manager = create();
    if (!manager->copyTargets(source)) return nullptr;
    return manager;
}

bool TargetManager::load(const tinyxml2::XMLElement* element) {
    for (auto* c = firstCourseChild(element); c; c = nextCourseChild(c)) {
        if (!courseNameIs(c, "Target")) continue;
        // A target that fails to load is skipped and the rest are kept; loading fails only when
        // none is left.
        if (auto target = Target::createFromXml(c)) targets.push_back(target);
    }
    if (targets.empty()) {
        Log::error("No targets found");
        return false;
    }
    rebuildDrawOrder();
    return true;
}

bool TargetManager::copyTargets(const TargetManager& source) {
    for (const auto& t : source.targets) {
        auto copy = Target::createCopy(t, std::string(), false);
        // Stricter than load: a single failed copy fails the whole stage. The empty name and false
        // above keep each target's name unchanged.
        if (!copy) return false;
        targets.push_back(copy);
    }
    if (source.targets.empty()) return false;
    rebuildDrawOrder();
    return true;
}

void TargetManager::rebuildDrawOrder() {
    // Old entries share ownership of their targets, so a target removed from the list stays alive
    // until this clear.
    drawOrder.clear();
    drawOrder.reserve(targets.size());
    for (size_t i = 0; i < targets.size(); ++i) drawOrder.push_back({static_cast<int>(i), targets[i]});
    sortDrawOrder();
}

void TargetManager::sortDrawOrder() {
    // Farthest first; equal distances keep their list order (the later one on top).
    std::vector<std::pair<float, DrawOrderEntry>> keyed;
    keyed.reserve(drawOrder.size());
    // Keys are computed once, before sorting. std::move is only a cast here, so the distance is
    // read before the entry is really moved into the pair.
    for (auto& e : drawOrder) keyed.emplace_back(e.target ? orderKey(*e.target) : 0.0f, std::move(e));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        // Targets at 20, 30 and 30 feet in list order are drawn as 1, 2, 0, and hitTest asks 0,
        // then 2, then 1.
        if (a.first != b.first) return a.first > b.first;
        return a.second.index < b.second.index;
    });
    drawOrder.clear();
    for (auto& k : keyed) drawOrder.push_back(std::move(k.second));
}

void TargetManager::sortTargetsByDistance() {
    std::vector<std::pair<float, std::shared_ptr<Target>>> keyed;
    keyed.reserve(targets.size());
    for (auto& t : targets) keyed.emplace_back(t ? orderKey(*t) : 0.0f, std::move(t));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    targets.clear();
    for (auto& k : keyed) targets.push_back(std::move(k.second));
    // Sorting changes positions, so the stored indices must be renewed; an index a caller kept
    // from before may now mean another target.
    rebuildDrawOrder();
}

void TargetManager::select(int index) {
    // Clearing all flags first leaves at most one target selected. An index of -1 picks the last
    // in the list; any other index out of range leaves nothing selected.
    for (auto& t : targets)
        if (t) t->selected = false;
    if (targets.empty()) return;
    if (index == -1) targets.back()->selected = true;
    else if (index >= 0 && static_cast<size_t>(index) < targets.size() && targets[index])
        targets[index]->selected = true;
}

std::shared_ptr<Target> TargetManager::targetAt(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= targets.size()) return nullptr;
    return targets[index];
}

int TargetManager::indexOf(const Target* target) const {
    for (size_t i = 0; i < targets.size(); ++i)
        if (targets[i].get() == target) return static_cast<int>(i);
    return -1;
}

int TargetManager::selectedIndex() const {
    for (size_t i = 0; i < targets.size(); ++i)
        if (targets[i] && targets[i]->selected) return static_cast<int>(i);
    return -1;
}

int TargetManager::hitTest(int x, int y) const {
    for (auto it = drawOrder.rbegin(); it != drawOrder.rend(); ++it)
        if (it->target && it->target->hitTest(x, y)) return it->index;
    return -1;
}

void TargetManager::draw() const {
    for (const auto& e : drawOrder)
        if (e.target) e.target->draw();
}

bool TargetManager::write(CourseOutput out, const std::string& indent) {
    // Saving therefore reorders the list in memory as well, nearest target first.
    sortTargetsByDistance();
    return catchAndLog([&] {
        writeOpenTag(out, indent, "Targets");
        for (auto& t : targets)
            if (t && !t->write(out, indent + "\t")) throw CourseWriteError("Error writing targets");
        writeCloseTag(out, indent, "Targets");
    });
}

}  // namespace editor
