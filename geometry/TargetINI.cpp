/*
 * Reads a target's size from an ini file and keeps it in feet. create runs load for a name that is
 * not empty, and a file that cannot be opened leaves 2 x 4 feet and still counts as loaded.
 */
#include "geometry/TargetINI.h"

#include "common/IniReader.h"

namespace {
// Same order as kFeetPerUnit, because load uses one index for both.
const char* const kUnitWords[kDistanceUnitCount] = {"Inches", "Feet", "Yards", "Centimeters", "Meters"};
}

std::shared_ptr<TargetINI> TargetINI::create(const std::string& name, bool isObject) {
    std::shared_ptr<TargetINI> ini(new TargetINI());
    if (!name.empty()) ini->load(name, isObject);
    return ini;
}

bool TargetINI::load(const std::string& name, bool isObject) {
    std::string path = std::string(isObject ? "Objects/" : "Targets/") + name + ".ini";
    width_ = 2.0f;
    height_ = 4.0f;
    auto settings = Settings::create(path, true);
    if (!settings) return true;
    width_ = settings->getFloat("Target", "Width", 2.0f);
    height_ = settings->getFloat("Target", "Height", 4.0f);
    const std::string word = settings->getString("Target", "Units", "Feet");
    int index = 0;  // a word that names no unit counts as inches
    for (int i = 0; i < kDistanceUnitCount; ++i) {
        // The comparison is case-sensitive. A width of 24 with "Inches" becomes 2 feet.
        if (word == kUnitWords[i]) {
            index = i;
            break;
        }
    }
    width_ *= kFeetPerUnit[index];
    height_ *= kFeetPerUnit[index];
    return true;
}

bool TargetINI::zoneValue(float, float, int32_t&) const { return false; }
