#pragma once
// The ammunition names of the lane: the ".ini" files of the shared ammunition folder,
// without folder and extension, in folder order.
#include <memory>
#include <string>
#include <vector>

namespace sysedit {

class AmmunitionList {
public:
    // root + "Settings/Ammunition/".
    static std::string folder(const std::string& root);

    // A list with load(root) done; empty only when the object cannot be made.
    static std::shared_ptr<AmmunitionList> create(const std::string& root);

    // Empties the list and lists the plain files root + "Settings/Ammunition/*.ini".
    // A name that could not stand in "WeaponInfo.ini" is passed over with a log entry.
    // Always true.
    bool load(const std::string& root);

    // Exact, case-sensitive match; -1 when none.
    int indexOf(const std::string& name) const;
    // The entry at index, or one shared empty name outside the list.
    const std::string& name(int index) const;
    int count() const { return static_cast<int>(names_.size()); }

private:
    std::vector<std::string> names_;
};

}  // namespace sysedit
