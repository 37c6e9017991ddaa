#pragma once
// The player's program-wide owner of the ballistic drop model and of the
// shot-marker half-size.
#include <memory>
#include <string>

#include "engine/ballistics/BallisticsManager.h"

namespace player {

class WeaponManager {
public:
    // shotRadius 4 and BallisticsManager::create(root); empty (logged) when the
    // drop model cannot be built.
    static std::shared_ptr<WeaponManager> create(const std::string& root);

    // Never empty in a created manager.
    std::shared_ptr<BallisticsManager> getBallisticsManager() const { return ballistics_; }

    // Half-size in frame pixels of a drawn shot marker.
    int shotRadius = 4;

private:
    WeaponManager() = default;
    std::shared_ptr<BallisticsManager> ballistics_;
};

}  // namespace player
