/*
 * Catalogues the stock folders by listing preview files and reading each folder's included-file
 * list. Objects and targets also get a number from the data record beside the preview, which
 * callers use for filtering. The create() methods differ on failure: backgrounds, targets and user
 * sounds give null when a step fails, while objects still give a list, perhaps an empty one. Names
 * are derived from the stored preview names only when asked for, through one shared bounds-checked
 * helper.
 */
#include "coursefile/catalog/ResourceCatalogs.h"

#include "common/File.h"
#include "common/Log.h"
#include "common/MediaCtrl.h"
#include "common/Strings.h"

namespace editor {

namespace {
constexpr const char* kBackgrounds = "Backgrounds/";
constexpr const char* kObjects = "Objects/";
constexpr const char* kTargets = "Targets/";
constexpr const char* kUserSounds = "Sounds/User/";

// Removes the first occurrence only; a text without the part comes back unchanged.
std::string removeFirst(const std::string& text, const std::string& part) {
    std::string copy = text;
    const size_t at = copy.find(part);
    if (at != std::string::npos) copy.erase(at, part.size());
    return copy;
}

// nameOf picks the preview text out of an entry, so plain strings and ImageEntry share one bounds
// check. An index outside the entries gives an empty string.
template <typename Entries, typename NameOf>
std::string nameAt(const Entries& entries, int index, NameOf nameOf) {
    if (index < 0 || index >= static_cast<int>(entries.size())) return std::string();
    return resourceNameOfPreview(nameOf(entries[static_cast<size_t>(index)]));
}
}  // namespace

std::string resourceNameOfPreview(const std::string& preview) { return removeFirst(preview, "_preview"); }

// Backgrounds -----------------------------------------------------------------

std::shared_ptr<BackgroundImageList> BackgroundImageList::create() {
    std::shared_ptr<BackgroundImageList> list(new BackgroundImageList());
    // A background list needs both its folder listing and its included-file list; without either,
    // callers get null.
    if (!list->scan()) return nullptr;
    if (!list->loadIncludedFiles()) {
        Log::error("Unable to load background IncludedFiles.xml.");
        return nullptr;
    }
    return list;
}

bool BackgroundImageList::scan() {
    std::vector<std::string> names;
    if (!listFiles(std::string(kBackgrounds) + "*" + "_preview" + ".*", names)) return false;
    // Appends without clearing first; create() calls this once on a new list.
    entries_.insert(entries_.end(), names.begin(), names.end());
    return true;
}

bool BackgroundImageList::loadIncludedFiles() {
    return readIncludedFiles(kBackgrounds, "Unable to load background included file list",
                             "Unable to find any child elements");
}

std::string BackgroundImageList::getName(int index) const {
    return nameAt(entries_, index, [](const std::string& e) { return e; });
}

// Objects ---------------------------------------------------------------------

std::shared_ptr<ObjectImageList> ObjectImageList::create() {
    std::shared_ptr<ObjectImageList> list(new ObjectImageList());
    // The included-file list is read only after a successful scan, and neither failure withholds
    // the object list. Callers can therefore meet a list with no entries.
    if (list->scan()) list->loadIncludedFiles();
    return list;
}

bool ObjectImageList::scan() {
    std::vector<std::string> names;
    if (!listFiles(std::string(kObjects) + "*" + "_preview" + ".*", names)) return false;
    for (const std::string& name : names) addEntry(name);
    return true;
}

void ObjectImageList::addEntry(const std::string& preview) {
    ImageEntry entry;
    entry.preview = preview;
    // "Crate_preview.png" gives "Crate", so the record looked for is "Objects/Crate.dat".
    const std::string base = removeFirst(preview, "_preview.png");
    if (fileExists(std::string(kObjects) + base + ".dat", true)) {
        ObjectRecord record;
        // The reader gets the path without ".dat". When there is no record or it cannot be read,
        // value keeps its -1.
        if (CMediaCtrl::readObject(utf8ToWide(std::string(kObjects) + base), record, true)) {
            entry.value = record.material;
        }
    }
    // The entry is added with or without a record, so the picture still shows in an unfiltered
    // list.
    entries_.push_back(entry);
}

bool ObjectImageList::loadIncludedFiles() {
    return readIncludedFiles(kObjects, "Unable to load object included file list",
                             "Unable to find any child elements");
}

std::string ObjectImageList::getName(int index) const {
    return nameAt(entries_, index, [](const ImageEntry& e) { return e.preview; });
}

// Targets ---------------------------------------------------------------------

std::shared_ptr<TargetImageList> TargetImageList::create() {
    std::shared_ptr<TargetImageList> list(new TargetImageList());
    // The || stops at a failed scan, so the included-file list is then not read.
    if (!list->scan() || !list->loadIncludedFiles()) return nullptr;
    return list;
}

bool TargetImageList::scan() {
    std::vector<std::string> names;
    // Lists .png previews only, which fits the "_preview.png" ending that addEntry() cuts off to
    // find the record.
    if (!listFiles(std::string(kTargets) + "*" + "_preview" + ".png", names)) return false;
    for (const std::string& name : names) addEntry(name);
    return true;
}

void TargetImageList::addEntry(const std::string& preview) {
    ImageEntry entry;
    entry.preview = preview;
    const std::string base = removeFirst(preview, "_preview.png");
    if (fileExists(std::string(kTargets) + base + ".dat", true)) {
        TargetRecord record;
        if (CMediaCtrl::readTarget(utf8ToWide(std::string(kTargets) + base), record, true)) {
            // Targets keep their filter category where objects keep their material; both use the
            // same ImageEntry field.
            entry.value = record.filterCategory;
        }
    }
    entries_.push_back(entry);
}

bool TargetImageList::loadIncludedFiles() {
    return readIncludedFiles(kTargets, "Unable to load target included file list", "Unable to find a child node.");
}

std::string TargetImageList::getName(int index) const {
    return nameAt(entries_, index, [](const ImageEntry& e) { return e.preview; });
}

// User sounds -----------------------------------------------------------------

std::shared_ptr<UserSoundList> UserSoundList::create() {
    // There is no folder scan here: the included-file list is the whole content, so failing to
    // read it gives null.
    std::shared_ptr<UserSoundList> list(new UserSoundList());
    if (!list->loadIncludedFiles()) return nullptr;
    return list;
}

bool UserSoundList::loadIncludedFiles() {
    return readIncludedFiles(kUserSounds, "Unable to load user sounds included file list",
                             "Unable to find child node");
}

}  // namespace editor
