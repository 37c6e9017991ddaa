/*
 * Builds the shared manager around its drop model in one step, so a caller gets either a complete
 * manager or an empty pointer.
 */
#include "engine/weapons/WeaponManager.h"

#include "common/Log.h"

namespace player {

std::shared_ptr<WeaponManager> WeaponManager::create(const std::string& root) {
    std::shared_ptr<WeaponManager> manager(new WeaponManager());
    manager->shotRadius = 4;
    manager->ballistics_ = BallisticsManager::create(root);
    if (!manager->ballistics_) {
        Log::error("Unable to create ballistics manager");
        return nullptr;
    }
    return manager;
}

}  // namespace player
