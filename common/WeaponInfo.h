#pragma once
// The weapon settings of the lane: which ammunition (and weather name) each of the
// five shooter positions uses, in root + "Settings/WeaponInfo.ini". The player reads
// the file; the system settings editor also sets ammunition and writes it.
#include <array>
#include <memory>
#include <string>

struct ShooterInfo {
    std::string ammunition = "Disabled";
    std::string weather = "Disabled";
};

class WeaponInfo {
public:
    static constexpr int kShooterCount = 5;

    // A WeaponInfo for the root folder with load() done; loading never fails.
    static std::shared_ptr<WeaponInfo> create(const std::string& root);

    // Sections "Shooter1" to "Shooter5", keys "Ammunition" and "Weather" (any letter
    // case); a missing key gives "Disabled", a missing or refused file keeps every
    // entry as it is. Returns true.
    bool load();

    // Positions 1 to 5 at indices 0 to 4; any other index gives one shared entry
    // whose names are empty.
    const ShooterInfo& shooter(int index) const;

    // Sets the ammunition of positions 1 to 5 (indices 0 to 4); other indices are
    // passed over, and so is a name holding a control character or a line break
    // (logged). The weather name is left alone.
    void setAmmunition(int index, const std::string& name);

    // Replaces the file whole with the five sections. False (logged) when it could
    // not be written; the old file is then left as it was.
    bool save() const;

    const std::string& root() const { return root_; }
    std::string path() const;

private:
    explicit WeaponInfo(std::string root) : root_(std::move(root)) {}

    std::array<ShooterInfo, kShooterCount> shooters_;
    std::string root_;
};
