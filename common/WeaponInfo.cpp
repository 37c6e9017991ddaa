/*
 * Keeps the ammunition and weather names of the shooter positions in memory and moves them to and
 * from one INI file. load() overwrites both names of each position, so ammunition set but not yet
 * saved is lost by it. setAmmunition() changes memory only; save() has to follow for the file to
 * change.
 */
#include "common/WeaponInfo.h"

#include "common/File.h"
#include "common/IniReader.h"
#include "common/Log.h"
#include "common/Strings.h"

#include <new>

std::shared_ptr<WeaponInfo> WeaponInfo::create(const std::string& root) {
    std::shared_ptr<WeaponInfo> info(new (std::nothrow) WeaponInfo(root));
    if (info) info->load();
    return info;
}

std::string WeaponInfo::path() const {
    // No separator is added after root_, so a root that names a folder has to end with one.
    return root_ + "Settings/" + "WeaponInfo.ini";
}

bool WeaponInfo::load() {
    std::shared_ptr<Settings> settings = Settings::create(path(), true);
    if (!settings) return true;  // no file (or a refused one): every entry stays as it is
    for (int i = 0; i < kShooterCount; ++i) {
        const std::string section = "Shooter" + std::to_string(i + 1);
        shooters_[i].ammunition = settings->getString(section, "Ammunition", "Disabled");
        shooters_[i].weather = settings->getString(section, "Weather", "Disabled");
    }
    return true;
}

const ShooterInfo& WeaponInfo::shooter(int index) const {
    // Static, because the caller gets a reference that must outlive this call.
    static const ShooterInfo kNone{"", ""};
    if (index < 0 || index >= kShooterCount) return kNone;
    return shooters_[index];
}

void WeaponInfo::setAmmunition(int index, const std::string& name) {
    if (index < 0 || index >= kShooterCount) return;
    // The file is read back line by line: a line break would add a key of its own.
    if (holdsControlCharacter(name)) {
        Log::error("Ammunition name %s holds a control character and is not stored", name.c_str());
        return;
    }
    shooters_[index].ammunition = name;
}

bool WeaponInfo::save() const {
    std::string text;
    // Sections count from 1 and indices from 0, as in load(): index 4 is written as "Shooter5".
    // The text is the whole new file, so other sections or keys in the old one are not carried
    // over.
    for (int i = 0; i < kShooterCount; ++i) {
        text += "[Shooter" + std::to_string(i + 1) + "]\n";
        text += "Ammunition = " + shooters_[i].ammunition + "\n";
        text += "Weather = " + shooters_[i].weather + "\n";
    }
    if (!writeFileWhole(path(), text)) {
        Log::error("Unable to write WeaponInfo file");
        return false;
    }
    return true;
}
