#pragma once
// Real size and scoring zones of a target or object, and the distance units
// shared by every piece of target and ballistic arithmetic (done in feet).
#include <cstdint>

// Distance units: 0 inches, 1 feet, 2 yards, 3 centimetres, 4 metres.
enum DistanceUnit : int32_t {
    UnitInches = 0,
    UnitFeet = 1,
    UnitYards = 2,
    UnitCentimeters = 3,
    UnitMeters = 4,
};
constexpr int32_t kDistanceUnitCount = 5;
// Factors to feet, single precision, indexed by the unit number.
extern const float kFeetPerUnit[kDistanceUnitCount];

// True for a unit number 0 to 4.
bool isValidDistanceUnit(int32_t units);
// The factor to feet of a unit number; a number outside 0 to 4 logs an error
// (with the caller's name for the value) and counts as feet.
float feetPerUnit(int32_t units, const char* what = "Units");
// value x factor of the unit (same fallback as feetPerUnit).
float toFeet(float value, int32_t units, const char* what = "Units");

class TargetInfo {
public:
    virtual ~TargetInfo() = default;
    virtual float widthFeet() const = 0;
    virtual float heightFeet() const = 0;
    // u, v: normalised image coordinates (0..1, top left origin). Writes the zone
    // value of the point; true when that value is above 0.
    virtual bool zoneValue(float u, float v, int32_t& value) const = 0;
};
