/*
 * Works out how large a target appears on the virtual screen at a simulated distance. create loads
 * the screen lengths, takes the real size from an ini or dat description and derives the half
 * angle; setDistance then fills in the view and pixel sizes. Until setDistance is called, the
 * pixel sizes are just their initial values. Lengths are in feet throughout, and screen settings
 * come through the thread's TargetFileCache when there is one.
 */
#include "geometry/TargetScale.h"

#include <atomic>
#include <cmath>

#include "common/IniReader.h"
#include "common/Log.h"
#include "common/VirtualScreen.h"
#include "common/WindowSize.h"
#include "geometry/TargetDat.h"
#include "geometry/TargetFileCache.h"
#include "geometry/TargetINI.h"

const char* const kScreenSettingsPath = "../../../Settings/ScreenSettings.ini";

namespace {
constexpr float kDefaultScreenWidth = 8.0f;
constexpr float kDefaultShooterDistance = 15.0f;
constexpr float kDefaultAspect = 1.7777778f;

// A length of the screen settings in feet; a value that is zero, negative or not
// finite keeps the built-in length.
float screenLength(const Settings& s, const char* key, const char* unitKey, float fallback) {
    float value = s.getFloat("Screen", key, fallback);
    int32_t units = s.getInt("Screen", unitKey, UnitFeet);
    // For example, 96 with unit 0 (inches) gives 8 feet. An unknown unit is logged under the unit
    // key's name and counts as feet.
    float feet = toFeet(value, units, unitKey);
    // These lengths are later used as divisors, so zero or a value that is not finite must not get
    // through.
    if (!std::isfinite(feet) || !(feet > 0.0f)) {
        Log::error("%s %s in %s gives no usable length; %g feet are used", key,
                   s.getString("Screen", key, "").c_str(), kScreenSettingsPath, static_cast<double>(fallback));
        return fallback;
    }
    return feet;
}

// The lengths the screen settings file gives; read false when it cannot be read.
TargetFileCache::ScreenLengths parseScreenSettings(const std::string& path) {
    TargetFileCache::ScreenLengths lengths;
    auto s = Settings::create(path, true);
    // The lengths are still 0 here, so callers must check read before using them.
    if (!s) return lengths;
    lengths.read = true;
    lengths.screenWidth = screenLength(*s, "ScreenWidth", "ScreenWidthUnits", kDefaultScreenWidth);
    lengths.shooterDistance = screenLength(*s, "ShooterDistance", "ShooterDistanceUnits", kDefaultShooterDistance);
    return lengths;
}
}  // namespace

// Half of 8 feet seen from 15 feet: atan(4 / 15), about 14.9 degrees.
TargetScale::TargetScale() : halfAngle(std::atan(kDefaultScreenWidth * 0.5f / kDefaultShooterDistance)) {}

// The leading :: picks the global function; without it the method would call itself.
void TargetScale::setApplicationWindowSize(int width, int height) { ::setApplicationWindowSize(width, height); }

void TargetScale::clearApplicationWindowSize() { ::clearApplicationWindowSize(); }

std::shared_ptr<TargetScale> TargetScale::create(const std::string& name, int useIni, int isObject, int fromHeight,
                                                 int readScreenSettings) {
    std::shared_ptr<TargetScale> scale(new TargetScale());
    scale->fromHeight_ = fromHeight == 1;
    scale->loadScreenSettings(readScreenSettings == 1);
    if (useIni == 1) scale->info = TargetINI::create(name, isObject != 0);
    else scale->info = TargetDat::create(name, isObject != 0);
    if (!scale->info) return nullptr;
    // Needs loadScreenSettings to have run, since it sets both lengths and the shooter distance.
    const float s = scale->fromHeight_ ? scale->screenHeight : scale->screenWidth;
    scale->halfAngle = std::atan(s * 0.5f / scale->shooterDistance);
    return scale;
}

void TargetScale::loadScreenSettings(bool readFile) {
    // Set first, so the built-in lengths stay when the file is not wanted or cannot be read.
    screenWidth = kDefaultScreenWidth;
    shooterDistance = kDefaultShooterDistance;
    if (readFile) {
        // Within a course load the file is parsed once for all its targets.
        TargetFileCache* cache = TargetFileCache::current();
        const TargetFileCache::ScreenLengths lengths =
            cache ? cache->screenSettings(kScreenSettingsPath, &parseScreenSettings)
                  : parseScreenSettings(kScreenSettingsPath);
        if (lengths.read) {
            screenWidth = lengths.screenWidth;
            shooterDistance = lengths.shooterDistance;
        }
    }
    const int w = applicationWindowSizeSet() ? applicationWindowWidth() : 0;
    const int h = applicationWindowSizeSet() ? applicationWindowHeight() : 0;
    // Both sides must be positive, which also avoids dividing by a zero height. With an 8 foot
    // wide screen, a 1024 x 768 window gives aspect 1.333 and a screen height of 6 feet.
    aspect = (w > 0 && h > 0) ? static_cast<float>(w) / static_cast<float>(h) : kDefaultAspect;
    screenHeight = screenWidth / aspect;
}

void TargetScale::reloadScreenSettings(bool readScreenSettings) {
    loadScreenSettings(readScreenSettings);
    const float s = fromHeight_ ? screenHeight : screenWidth;
    halfAngle = std::atan(s * 0.5f / shooterDistance);
    setDistance(requested_);
}

void TargetScale::setDistance(float d) {
    // Kept before clamping, so a reload can apply it to a new screen distance: 10 feet asked with
    // the screen at 15 gives 15, but gives 10 once the screen is at 8.
    requested_ = d;
    // Never nearer than the screen (a distance that is not a number counts as the screen's).
    distance = (d >= shooterDistance) ? d : shooterDistance;
    // Width of the view per foot of distance. It cancels out in the apparent sizes, which depend
    // on shooterDistance / distance. With the defaults, a 2 x 4 foot target at 30 feet appears 1 x
    // 2 feet on the 8 x 4.5 foot screen, which is 160 x 320 pixels.
    const float k = 2.0f * std::tan(halfAngle);
    viewAtTarget = distance * k;
    viewAtScreen = shooterDistance * k;
    const float w = info ? info->widthFeet() : 2.0f;
    const float h = info ? info->heightFeet() : 4.0f;
    apparentHeight = viewAtScreen * h / viewAtTarget;
    apparentWidth = viewAtScreen * w / viewAtTarget;
    pixelHeight = apparentHeight / screenHeight * float(kVirtualHeight);
    pixelWidth = apparentWidth / screenWidth * float(kVirtualWidth);
}

float TargetScale::heightFeet() const { return info ? info->heightFeet() : 4.0f; }

float TargetScale::widthFeet() const { return info ? info->widthFeet() : 2.0f; }

bool TargetScale::zoneValue(float u, float v, int32_t& value) const {
    // Without info, value is left unwritten.
    return info ? info->zoneValue(u, v, value) : false;
}
