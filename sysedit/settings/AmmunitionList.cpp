/*
 * Collects the selectable ammunition names from disk and converts between names and list
 * positions. create() loads the list, after which name() turns a box's index into the name to
 * store and indexOf() finds the index for a stored name.
 */
#include "sysedit/settings/AmmunitionList.h"

#include "common/File.h"
#include "common/Log.h"
#include "sysedit/settings/SettingNames.h"

#include <new>

namespace sysedit {

std::string AmmunitionList::folder(const std::string& root) {
    return root + "Settings/" + "Ammunition/";
}

std::shared_ptr<AmmunitionList> AmmunitionList::create(const std::string& root) {
    std::shared_ptr<AmmunitionList> list(new (std::nothrow) AmmunitionList());
    if (list) list->load(root);
    return list;
}

bool AmmunitionList::load(const std::string& root) {
    names_.clear();
    std::vector<std::string> files;
    // A listing that fails leaves the list empty and still counts as loaded.
    if (!listFiles(folder(root) + "*.ini", files)) return true;
    for (const std::string& file : files) {
        std::string name = fileBaseName(file);
        // Rejected files take no position: with a, a bad name and c, c gets index 1.
        if (!isSettingName(name)) {
            Log::error("Ammunition file %s has a name that cannot be stored in the weapon settings; it is not listed",
                       file.c_str());
            continue;
        }
        names_.push_back(std::move(name));
    }
    return true;
}

int AmmunitionList::indexOf(const std::string& name) const {
    for (size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == name) return static_cast<int>(i);
    }
    return -1;
}

const std::string& AmmunitionList::name(int index) const {
    // Static because a reference to it is returned and must outlive the call.
    static const std::string kNone;
    if (index < 0 || index >= count()) return kNone;
    return names_[index];
}

}  // namespace sysedit
