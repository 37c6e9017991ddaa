/*
 * Turns a ballistic data file into an ammunition file. load() reads values with their unit codes
 * and refuses codes it has no factor for; ammunitionText() then multiplies by those factors, and
 * writeAmmunition() stores the text under a new name. Conversion relies on the check in load(), so
 * objects should come from create(), which returns nothing when loading fails.
 */
#include "sysedit/settings/QBal.h"

#include "common/File.h"
#include "common/IniReader.h"
#include "common/Log.h"
#include "common/Strings.h"
#include "sysedit/settings/SettingNames.h"

#include <new>

namespace sysedit {
namespace {

// Factors by unit code, in single precision as the values are multiplied.
const float kMuzzleVelocityToFps[] = {3.28084f, 1.0f, 0.9113444f, 1.4666667f};
const float kCaliberFactor[] = {0.0833333f, 0.03937008f};
const float kWeightFactor[] = {1.0f, 0.06479891f};
// Code 0 is metres and code 1 yards: 100 becomes 328.084 feet with code 0 and 300 feet with code
// 1.
const float kZeroRangeToFeet[] = {3.28084f, 3.0f};
const float kSightHeightToFeet[] = {0.0328084f, 0.0833333f};

// N is deduced from the table, so the accepted codes follow its length: with two factors, 0 and 1
// pass while 2 and -1 do not. A factor added to a table is accepted without a change here.
template <size_t N>
bool unitKnown(int32_t code, const float (&)[N]) {
    return code >= 0 && static_cast<size_t>(code) < N;
}

// Indexes the table without a check of its own; the code must have passed unitKnown() for the same
// table.
template <size_t N>
float convert(float value, int32_t code, const float (&table)[N]) {
    return value * table[code];
}

std::string numberLine(const char* key, float value) {
    return std::string(key) + " = " + formatDouble(static_cast<double>(value), 6) + "\n";
}

}  // namespace

std::shared_ptr<QBal> QBal::create(const std::string& path) {
    std::shared_ptr<QBal> qbal(new (std::nothrow) QBal());
    if (!qbal || !qbal->load(path)) return nullptr;
    return qbal;
}

bool QBal::load(const std::string& path) {
    std::shared_ptr<Settings> file = Settings::create(path, true);
    if (!file) {
        Log::error("Unable load load QBAL file");
        return false;
    }
    // Each value has a default, so a missing key does not fail the load. The altitude, pressure,
    // temperature and wind values are not written by ammunitionText(), and their unit codes are
    // not checked below.
    altitude = file->getFloat("envir", "altitude", 100.0f);
    altitudeUnit = file->getInt("envir", "altitudeUnit", 0);
    basePressure = file->getFloat("envir", "basePressure", 1033.0f);
    basePressureUnit = file->getInt("envir", "basePressureUnit", 0);
    temperature = file->getFloat("envir", "temperature", 59.0f);
    temperatureUnit = file->getInt("envir", "temperatureUnit", 1);
    windAngle = file->getFloat("envir", "windAngle", 0.0f);
    windVelocity = file->getFloat("envir", "windVelocity", 0.0f);
    windVelocityUnit = file->getInt("envir", "windVelocityUnit", 1);
    sightHeight = file->getFloat("rifle", "sightHeight", 0.0f);
    // The unit of the sight height is kept with the environment, not with the rifle.
    sightHeightUnit = file->getInt("envir", "sightHeightUnit", 1);
    // The doubled backslash is a C++ escape: the key looked up is 0\BCmultiBC. The other keys of
    // this section carry the same prefix.
    ballisticCoefficient = file->getFloat("shoot", "0\\BCmultiBC", 0.204f);
    dragModel = file->getInt("shoot", "0\\gModel", 0);
    caliber = file->getFloat("shoot", "0\\caliber", 0.131f);
    caliberUnit = file->getInt("shoot", "0\\caliberUnit", 0);
    weight = file->getFloat("shoot", "0\\weight", 0.3f);
    weightUnit = file->getInt("shoot", "0\\weightUnit", 0);
    muzzleVelocity = file->getFloat("shoot", "0\\muzzleVelocity", 2732.0f);
    muzzleVelocityUnit = file->getInt("shoot", "0\\muzzleVelocityUnit", 1);
    zeroRange = file->getFloat("shoot", "0\\zeroRange", 656.16796875f);
    zeroRangeUnit = file->getInt("shoot", "0\\zeroRangeUnit", 1);

    // A unit code outside its table has no factor: such a file cannot be converted.
    struct UnitCheck {
        const char* key;
        int32_t code;
        // Worked out when the array is built, because the tables differ in length and therefore in
        // type; the loop can then treat all checks alike.
        bool known;
    };
    const UnitCheck checks[] = {
        {"muzzleVelocityUnit", muzzleVelocityUnit, unitKnown(muzzleVelocityUnit, kMuzzleVelocityToFps)},
        {"caliberUnit", caliberUnit, unitKnown(caliberUnit, kCaliberFactor)},
        {"weightUnit", weightUnit, unitKnown(weightUnit, kWeightFactor)},
        {"zeroRangeUnit", zeroRangeUnit, unitKnown(zeroRangeUnit, kZeroRangeToFeet)},
        {"sightHeightUnit", sightHeightUnit, unitKnown(sightHeightUnit, kSightHeightToFeet)},
    };
    // The first unknown code ends the load, so a file with several is logged for one of them.
    for (const UnitCheck& check : checks) {
        if (check.known) continue;
        Log::error("Unit code %d of %s in QBAL file %s is not a known unit; the file is not imported", check.code,
                   check.key, path.c_str());
        return false;
    }
    return true;
}

// Must name the same folder and extension that AmmunitionList scans, or a file written here would
// not appear in the refilled list.
std::string QBal::ammunitionPath(const std::string& root, const std::string& name) {
    return root + "Settings/" + "Ammunition/" + name + ".ini";
}

bool QBal::ammunitionExists(const std::string& root, const std::string& name) {
    return fileExists(ammunitionPath(root, name), true);
}

// Values are converted here and not in load(), so the fields keep the numbers of the source file.
// A muzzle velocity of 800 with code 0 is written as about 2624.67, from 800 * 3.28084.
std::string QBal::ammunitionText() const {
    std::string text = "[Ammunition]\n";
    text += numberLine("BC", ballisticCoefficient);
    text += "DragFunction = " + std::to_string(dragModel) + "\n";
    text += numberLine("Caliber", convert(caliber, caliberUnit, kCaliberFactor));
    text += numberLine("MuzzleVelocity", convert(muzzleVelocity, muzzleVelocityUnit, kMuzzleVelocityToFps));
    text += numberLine("Weight", convert(weight, weightUnit, kWeightFactor));
    text += numberLine("ZeroRange", convert(zeroRange, zeroRangeUnit, kZeroRangeToFeet));
    text += numberLine("SightHeight", convert(sightHeight, sightHeightUnit, kSightHeightToFeet));
    return text;
}

bool QBal::writeAmmunition(const std::string& root, const std::string& name) const {
    const std::string path = ammunitionPath(root, name);
    // Refuses to replace a file, without a log entry. The page asks ammunitionExists() first, so
    // it normally gets here with a free name.
    if (fileExists(path, true)) return false;
    if (!isSettingName(name)) {
        Log::error("Unable to create ammo file: %s is not a usable ammunition name", name.c_str());
        return false;
    }
    // The result of creating the folder is not looked at; the write below decides between success
    // and failure.
    if (!directoryExists(fileFolder(path))) createDirectory(fileFolder(path));
    if (!writeFileWhole(path, ammunitionText())) {
        Log::error("Unable to create ammo file");
        return false;
    }
    return true;
}

}  // namespace sysedit
