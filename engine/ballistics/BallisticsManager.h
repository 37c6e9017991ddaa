#pragma once
// The ballistic drop model of the five shooter positions: one ammunition slot per
// lane (0 to 4 = positions 1 to 5; empty = "Disabled") and a drop cache per lane,
// keyed by the exact range in feet.
#include <array>
#include <map>
#include <memory>
#include <string>

#include "engine/ballistics/Ballistics.h"

namespace player {

class BallisticsManager {
public:
    static constexpr int kLaneCount = 5;

    // Reads root + "Settings/WeaponInfo.ini" and the ammunition of every position
    // from root + "Settings/Ammunition/" + name + ".ini". Empty (logged) when an
    // ammunition named there cannot be read.
    static std::shared_ptr<BallisticsManager> create(const std::string& root);

    // Gives a lane another ammunition ("Disabled" empties it); the lane's cache is
    // cleared. False (slot and cache unchanged) when the file cannot be read.
    bool reload(int lane, const std::string& root, const std::string& name);

    // A new ammunition for the lane from root + "Settings/Ammunition/" + name + ".ini".
    bool createSlot(int lane, const std::string& root, const std::string& name);

    // Makes sure the lane's cache holds a result for the range (feet).
    void prepare(int lane, float range);
    // The cached drop for exactly that range; 0 when none is cached or the lane is empty.
    float drop(int lane, float range) const;

    // The lane's ammunition (empty when disabled or for a lane outside 0 to 4).
    std::shared_ptr<Ballistics> slot(int lane) const;
    // The lane's cache (an empty map for a lane outside 0 to 4).
    const std::map<float, BallisticsResult>& cache(int lane) const;

    static std::string ammunitionPath(const std::string& root, const std::string& name);

private:
    BallisticsManager() = default;
    static bool validLane(int lane) { return lane >= 0 && lane < kLaneCount; }
    void disable(int lane);

    std::array<std::shared_ptr<Ballistics>, kLaneCount> slots_;
    std::array<std::map<float, BallisticsResult>, kLaneCount> caches_;
    std::array<float, kLaneCount> windSpeeds_{};
    std::array<float, kLaneCount> windAngles_{};
};

}  // namespace player
