/*
 * Loads one ammunition from a settings file and integrates its flight in small time steps. Loading
 * checks the values first, because the flight divides by the speed and the ballistic coefficient,
 * and then fires trial shots until one meets the line of sight at the zero range. Solving launches
 * at that stored angle and reads drop, windage and time from the last step. Both integrations take
 * their drag from the same banded table lookup and measure height from the line of sight, with the
 * bore starting the sight height below it.
 */
#include "engine/ballistics/Ballistics.h"

#include <cmath>

#include "common/IniReader.h"
#include "common/Log.h"
#include "engine/ballistics/DragTables.h"

namespace player {
namespace {
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kZeroFirstStep = 0.24434609527920614;   // 14 degrees
constexpr double kZeroPrecision = 2.908882086657216e-06;  // 0.01 minute of angle
constexpr double kZeroMaxAngle = 0.7853981633974483;      // 45 degrees
constexpr int kZeroMaxPasses = 1000;
const char* const kSection = "Ammunition";

// A missing key keeps the current value in silence; a malformed one is logged by
// the settings reader and keeps it too.
double readReal(const Settings& settings, const char* key, double current) {
    if (!settings.has(kSection, key)) return current;
    return settings.getFloat(kSection, key, static_cast<float>(current));
}
}  // namespace

std::shared_ptr<Ballistics> Ballistics::create(const std::string& path) {
    std::shared_ptr<Ballistics> ballistics(new Ballistics());
    if (!ballistics->load(path)) return nullptr;
    return ballistics;
}

bool Ballistics::load(const std::string& path) {
    std::shared_ptr<Settings> settings = Settings::create(path, true);
    if (!settings) return false;

    ballisticCoefficient_ = readReal(*settings, "BC", ballisticCoefficient_);
    dragModel_ = settings->getInt(kSection, "DragFunction", dragModel_);
    caliber_ = readReal(*settings, "Caliber", caliber_);
    muzzleVelocity_ = readReal(*settings, "MuzzleVelocity", muzzleVelocity_);
    weight_ = readReal(*settings, "Weight", weight_);
    zeroRange_ = readReal(*settings, "ZeroRange", zeroRange_);
    sightHeight_ = readReal(*settings, "SightHeight", sightHeight_);
    path_ = path;

    // An ammunition that cannot fly still counts as loaded: the result stays true, and solve
    // answers zeros because of usable_.
    usable_ = checkUsable();
    if (!usable_) {
        Log::error("Ammunition %s cannot be flown (muzzle velocity %g, BC %g, drag function %d): its drop is 0",
                   path.c_str(), muzzleVelocity_, ballisticCoefficient_, dragModel_);
    } else if (zeroRange_ > 0.0 && !computeZeroAngle()) {
        usable_ = false;
        Log::error("Unable to find the zero angle of ammunition %s at %g ft: its drop is 0", path.c_str(), zeroRange_);
    }
    return true;
}

bool Ballistics::checkUsable() const {
    return std::isfinite(muzzleVelocity_) && muzzleVelocity_ > 0.0 && std::isfinite(ballisticCoefficient_) &&
           ballisticCoefficient_ > 0.0 && dragModelTable(dragModel_) != nullptr && std::isfinite(sightHeight_);
}

double Ballistics::retardation(double v) const {
    if (v <= 0.0 || v >= 10000.0) return -1.0;
    const DragModelTable* table = dragModelTable(dragModel_);
    if (!table) return -1.0;
    // The first band whose lower bound is below v wins, so the table has to run from the fastest
    // band to the slowest. Doubling the ballistic coefficient halves the result.
    for (int i = 0; i < table->count; ++i) {
        const DragBand& band = table->bands[i];
        if (v > band.lowerBound) return band.a * std::pow(v, band.m) / ballisticCoefficient_;
    }
    return -1.0;  // not a number
}

// Searches by stepping the angle and turning back at half the step after each crossing. With the
// default values the trials run 0, 14, 7, 0 and 3.5 degrees: too low, too high, still high, too
// low, then up again by half of 7.
bool Ballistics::computeZeroAngle() {
    const double mv = muzzleVelocity_;
    const double range = zeroRange_;
    double angle = 0.0;
    double step = kZeroFirstStep;
    for (int pass = 0;; ++pass) {
        if (pass == kZeroMaxPasses) return false;
        double vx = mv * std::cos(angle);
        double vy = mv * std::sin(angle);
        const double gx = kGravity * std::sin(angle);
        const double gy = kGravity * std::cos(angle);
        double x = 0.0;
        double y = -sightHeight_;
        double t = 0.0;
        long steps = 0;
        do {
            const double v = std::sqrt(vx * vx + vy * vy);
            // The negated comparison also catches NaN, and a speed of 0 would break the division
            // below.
            if (!(v > 0.0) || !std::isfinite(v)) return false;
            const double dt = 1.0 / v;
            const double d = retardation(v);
            const double oldVx = vx;
            const double oldVy = vy;
            vx += dt * (gx - d * vx / v);
            vy += dt * (gy - d * vy / v);
            x += dt * (oldVx + vx) / 2.0;
            y += dt * (oldVy + vy) / 2.0;
            t += dt;
            if (!std::isfinite(x) || !std::isfinite(y)) return false;
            // Falling and already below the line of sight, the shot cannot rise to it again, so it
            // counts as low without flying on.
            if (vy < 0.0 && y < 0.0) break;
            if (vy > 3.0 * vx) break;
            if (t > kMaxFlightTime || ++steps > kMaxSteps) return false;  // stalled before the zero range
        } while (x <= range);

        if ((y > 0.0 && step > 0.0) || (y < 0.0 && step < 0.0)) step = -step / 2.0;
        // From 14 degrees, 17 halvings bring the step below the precision. The test comes before
        // the addition, so the last small step still goes into the angle.
        const bool stop = std::fabs(step) < kZeroPrecision || angle > kZeroMaxAngle;
        angle += step;
        if (stop) break;
    }
    // Written only on success; after a failed search load clears usable_, so solve does not use
    // the older angle.
    zeroAngle_ = angle;
    return true;
}

BallisticsResult Ballistics::solve(double range, double windSpeed, double windAngle, double shotAngle) const {
    BallisticsResult result;
    if (!usable_) return result;

    // Wind angle 0 is a pure headwind and 90 a pure crosswind.
    const double headwind = windSpeed * std::cos(windAngle * kRadiansPerDegree);
    const double crosswind = windSpeed * std::sin(windAngle * kRadiansPerDegree);
    const double a = shotAngle * kRadiansPerDegree + zeroAngle_;
    const double gx = kGravity * std::sin(a);
    const double gy = kGravity * std::cos(a);
    double vx = muzzleVelocity_ * std::cos(zeroAngle_);
    double vy = muzzleVelocity_ * std::sin(zeroAngle_);
    double x = 0.0;
    double y = -sightHeight_;
    double t = 0.0;
    long steps = 0;
    while (range > x) {
        const double v = std::sqrt(vx * vx + vy * vy);
        const bool stalled = !(v > 0.0) || !std::isfinite(v) || t > kMaxFlightTime || ++steps > kMaxSteps;
        if (stalled) {
            Log::error("Ammunition %s stalls before %g ft: its drop there is 0", path_.c_str(), range);
            return BallisticsResult();
        }
        // Each step covers about half a foot, so 300 ft takes about 600 steps.
        const double dt = 0.5 / v;
        // A headwind raises the speed through the air, which sets the drag. Dividing by v lets d *
        // vx and d * vy split that drag along the path.
        const double d = retardation(v + headwind) / v;
        const double oldVx = vx;
        const double oldVy = vy;
        vx += dt * (gx - d * vx);
        vy += dt * (gy - d * vy);
        t += dt;
        x += dt * (oldVx + vx) / 2.0;
        y += dt * (oldVy + vy) / 2.0;
        // Without forward speed short of the range, x would never get there.
        if (!std::isfinite(x) || !std::isfinite(y) || (range > x && !(vx > 0.0))) {
            Log::error("Ammunition %s stalls before %g ft: its drop there is 0", path_.c_str(), range);
            return BallisticsResult();
        }
    }
    // At range 0 the loop does not run and the drop is the sight height, 0.041667 ft by default.
    result.drop = static_cast<float>(-y);
    // Wind drift is the crosswind times the delay against a flight without drag: at 10 ft/s, 0.11
    // s instead of 0.10 s gives 0.1 ft.
    result.windage = static_cast<float>(crosswind * (t - range / muzzleVelocity_));
    result.timeOfFlight = static_cast<float>(t);
    return result;
}

}  // namespace player
