#pragma once
// Distance units of courses and settings: 0 inches, 1 feet, 2 yards,
// 3 centimetres, 4 metres. Target and ballistic arithmetic is done in feet.

namespace player {

constexpr int kDistanceUnitCount = 5;
constexpr int kFeetUnit = 1;

// Feet per unit (single precision: 1/12, 1, 3, 0.0328084, 3.28084). A unit number
// outside 0 to 4 has no meaning: it is logged and counted as feet.
float feetPerUnit(int units);
// distance * feetPerUnit(units).
float distanceInFeet(float distance, int units);

}  // namespace player
