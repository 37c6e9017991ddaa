/*
 * Converts lengths to feet through a table indexed by unit number, with one range check for both
 * functions: 2 yards give 2 * 3 = 6 feet.
 */
#include "engine/ballistics/DistanceUnits.h"

#include "common/Log.h"

namespace player {
namespace {
const float kFeetPerUnit[kDistanceUnitCount] = {1.0f / 12.0f, 1.0f, 3.0f, 0.0328084f, 3.28084f};
}

float feetPerUnit(int units) {
    if (units < 0 || units >= kDistanceUnitCount) {
        Log::error("Unknown distance unit %d, counted as feet", units);
        return kFeetPerUnit[kFeetUnit];
    }
    return kFeetPerUnit[units];
}

float distanceInFeet(float distance, int units) {
    return distance * feetPerUnit(units);
}

}  // namespace player
