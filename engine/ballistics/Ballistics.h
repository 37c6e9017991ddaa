#pragma once
// One ammunition: its ballistic description read from an ammunition file, the
// launch angle that meets the line of sight at the zero range, and a point-mass
// trajectory solver over the standard drag models. Lengths in feet, speeds in
// feet per second, times in seconds; a drop is positive below the line of sight.
#include <memory>
#include <string>

namespace player {

struct BallisticsResult {
    float drop = 0.0f;
    float windage = 0.0f;
    float timeOfFlight = 0.0f;
};

class Ballistics {
public:
    static constexpr double kGravity = -32.194;          // ft/s^2
    static constexpr double kMaxFlightTime = 60.0;       // s; a longer flight counts as stalled
    static constexpr long kMaxSteps = 20000000;          // integration steps of one flight

    // Defaults, then load(path); empty when the file cannot be read.
    static std::shared_ptr<Ballistics> create(const std::string& path);

    // Reads section "Ammunition" of the file; missing or malformed keys keep the
    // current values. Computes the zero angle when the zero range is above 0.
    // False (nothing changed) when the file is missing or unreadable.
    bool load(const std::string& path);

    // Retardation in ft/s^2 at speed v; -1 for v <= 0, v >= 10000 or an unknown model.
    double retardation(double v) const;

    // Drop, windage and time of flight at range (feet); wind angle and shot angle in
    // degrees. An ammunition that cannot fly (see usable()) or a flight that stalls
    // before the range gives all zeros (logged).
    BallisticsResult solve(double range, double windSpeed, double windAngle, double shotAngle) const;

    // False when the ammunition cannot be flown: muzzle velocity or ballistic
    // coefficient not above 0, drag model outside 0 to 5, or no zero angle found.
    bool usable() const { return usable_; }

    double ballisticCoefficient() const { return ballisticCoefficient_; }
    int dragModel() const { return dragModel_; }
    double caliber() const { return caliber_; }
    double muzzleVelocity() const { return muzzleVelocity_; }
    double weight() const { return weight_; }
    double zeroRange() const { return zeroRange_; }
    double sightHeight() const { return sightHeight_; }
    double zeroAngle() const { return zeroAngle_; }
    const std::string& path() const { return path_; }

private:
    Ballistics() = default;
    bool checkUsable() const;
    bool computeZeroAngle();

    double ballisticCoefficient_ = 0.131;
    int dragModel_ = 0;
    double caliber_ = 0.204;
    double muzzleVelocity_ = 2732.0;
    double weight_ = 45.0;
    double zeroRange_ = 100.0;
    double zeroAngle_ = 0.0;
    double sightHeight_ = 0.041667;
    bool usable_ = true;
    std::string path_;
};

}  // namespace player
