/*
 * Keeps one ammunition per shooter lane, together with the flight results already solved for it by
 * range. Creation fills the lanes from the weapon info, and a reload swaps one lane's ammunition
 * and empties its results. Solving and reading are separate: a range has to be prepared before its
 * drop can be read.
 */
#include "engine/ballistics/BallisticsManager.h"

#include <cmath>

#include "common/Log.h"
#include "engine/weapons/WeaponInfo.h"

namespace player {
namespace {
// Gives cache() something to refer to for an invalid lane, since it returns a reference.
const std::map<float, BallisticsResult> kNoResults;
}

// The root needs its own trailing separator: "data/" and "X" give
// "data/Settings/Ammunition/X.ini".
std::string BallisticsManager::ammunitionPath(const std::string& root, const std::string& name) {
    return root + "Settings/" + "Ammunition/" + name + ".ini";
}

std::shared_ptr<BallisticsManager> BallisticsManager::create(const std::string& root) {
    std::shared_ptr<BallisticsManager> manager(new BallisticsManager());
    std::shared_ptr<WeaponInfo> info = WeaponInfo::create(root);
    if (!info) {
        Log::error("Unable to load weapon info");
        Log::error("Unable to read shooter info");
        return nullptr;
    }
    for (int lane = 0; lane < kLaneCount; ++lane) {
        const std::string& name = info->shooter(lane).ammunition;
        if (name.empty() || name == "Disabled") {
            manager->disable(lane);
        } else if (!manager->createSlot(lane, root, name)) {
            Log::error("Unable to read shooter info");
            return nullptr;
        }
    }
    return manager;
}

// The lane is not checked here: create counts within kLaneCount and reload checks first.
void BallisticsManager::disable(int lane) {
    slots_[lane].reset();
    caches_[lane].clear();
}

bool BallisticsManager::createSlot(int lane, const std::string& root, const std::string& name) {
    if (!validLane(lane)) {
        Log::error("Unable to create ballistics interface");
        return false;
    }
    std::shared_ptr<Ballistics> ballistics = Ballistics::create(ammunitionPath(root, name));
    if (!ballistics) {
        Log::error("Unable to create ballistics interface");
        return false;
    }
    // Reached only after the file was read, so a failure leaves the lane's old ammunition and
    // results in place.
    slots_[lane] = ballistics;
    caches_[lane].clear();
    return true;
}

bool BallisticsManager::reload(int lane, const std::string& root, const std::string& name) {
    if (!validLane(lane)) {
        Log::error("Unable to initialize ballistics");
        return false;
    }
    if (name == "Disabled") {
        disable(lane);
        return true;
    }
    // An existing object is loaded in place, so holders of a pointer from slot() see the new
    // ammunition too.
    if (slots_[lane]) {
        if (!slots_[lane]->load(ammunitionPath(root, name))) {
            Log::error("Unable to initialize ballistics");
            return false;
        }
        caches_[lane].clear();
        return true;
    }
    if (!createSlot(lane, root, name)) {
        Log::error("Unable to create ballistics");
        return false;
    }
    return true;
}

void BallisticsManager::prepare(int lane, float range) {
    // A NaN key would break the map's ordering.
    if (!validLane(lane) || !slots_[lane] || std::isnan(range)) return;
    std::map<float, BallisticsResult>& cache = caches_[lane];
    if (cache.find(range) != cache.end()) return;
    // Solved once per range with the lane's wind at that moment; later calls return early. The
    // zeros of a failed flight are kept as well, so it is not flown and logged again.
    cache[range] = slots_[lane]->solve(range, windSpeeds_[lane], windAngles_[lane], 0.0);
}

// Never solves: a range not prepared with exactly the same float gives 0, just like a real drop of
// 0.
float BallisticsManager::drop(int lane, float range) const {
    if (!validLane(lane) || std::isnan(range)) return 0.0f;
    const std::map<float, BallisticsResult>& cache = caches_[lane];
    auto it = cache.find(range);
    return it == cache.end() ? 0.0f : it->second.drop;
}

std::shared_ptr<Ballistics> BallisticsManager::slot(int lane) const {
    return validLane(lane) ? slots_[lane] : nullptr;
}

const std::map<float, BallisticsResult>& BallisticsManager::cache(int lane) const {
    return validLane(lane) ? caches_[lane] : kNoResults;
}

}  // namespace player
