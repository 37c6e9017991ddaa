#pragma once
// The ballistic data file (".qbl") that an outside ballistics program saves, and the
// writer that turns it into an ammunition file of the lane.
#include <cstdint>
#include <memory>
#include <string>

namespace sysedit {

class QBal {
public:
    // Defaults, then load(path); empty when the file could not be read.
    static std::shared_ptr<QBal> create(const std::string& path);

    // Reads the 21 values (section and key names in any letter case). False, logged
    // "Unable load load QBAL file", when the file is missing or has a malformed line;
    // false with its own log entry when a unit code lies outside its factor table.
    bool load(const std::string& path);

    // root + "Settings/Ammunition/" + name + ".ini"
    static std::string ammunitionPath(const std::string& root, const std::string& name);
    // True when that ammunition file exists and is not a folder.
    static bool ammunitionExists(const std::string& root, const std::string& name);

    // Writes the ammunition file of that name, converted to feet, feet per second and
    // the caliber and weight units of the lane. An existing file is never replaced
    // (false, nothing logged); a name that cannot be a settings name is refused.
    bool writeAmmunition(const std::string& root, const std::string& name) const;

    // The eight lines of the ammunition file.
    std::string ammunitionText() const;

    // Environment values: read and kept, used by nothing.
    float altitude = 100.0f;
    int32_t altitudeUnit = 0;
    float basePressure = 1033.0f;
    int32_t basePressureUnit = 0;
    float temperature = 59.0f;
    int32_t temperatureUnit = 1;
    float windAngle = 0.0f;
    float windVelocity = 0.0f;
    int32_t windVelocityUnit = 1;

    float sightHeight = 0.0f;
    int32_t sightHeightUnit = 1;
    float ballisticCoefficient = 0.204f;
    int32_t dragModel = 0;
    float caliber = 0.131f;
    int32_t caliberUnit = 0;
    float weight = 0.3f;
    int32_t weightUnit = 0;
    float muzzleVelocity = 2732.0f;
    int32_t muzzleVelocityUnit = 1;
    float zeroRange = 656.16796875f;  // 200 metres, as the ballistics program stores it
    int32_t zeroRangeUnit = 1;

private:
    QBal() = default;
};

}  // namespace sysedit
