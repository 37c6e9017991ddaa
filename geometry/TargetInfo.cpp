/*
 * Turns lengths into feet through one factor table, so 36 inches (unit 0) give 3 feet.
 */
#include "geometry/TargetInfo.h"

#include "common/Log.h"

// The order must follow the DistanceUnit values.
const float kFeetPerUnit[kDistanceUnitCount] = {0.083333336f, 1.0f, 3.0f, 0.0328084f, 3.28084f};

bool isValidDistanceUnit(int32_t units) { return units >= 0 && units < kDistanceUnitCount; }

float feetPerUnit(int32_t units, const char* what) {
    if (isValidDistanceUnit(units)) return kFeetPerUnit[units];
    // A null what suppresses only the message; feet still apply.
    if (what) Log::error("%s %d is not a distance unit; feet are used", what, units);
    return kFeetPerUnit[UnitFeet];
}

float toFeet(float value, int32_t units, const char* what) { return value * feetPerUnit(units, what); }
