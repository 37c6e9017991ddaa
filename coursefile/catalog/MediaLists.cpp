/*
 * Builds the choices offered for a course's media and range cards by listing two resource folders.
 * Both create() methods make an empty list, scan the folder into entries_ and then read the
 * folder's included-file list. They ignore the results of these steps, so a list comes back even
 * when a folder or its list cannot be read. Callers then address the entries by index, in the
 * order the scan added them.
 */
#include "coursefile/catalog/MediaLists.h"

#include "common/File.h"
#include "common/Strings.h"

namespace editor {

namespace {
constexpr const char* kMedia = "Media/";
constexpr const char* kRangeCards = "RangeCards/";

// The folder name without the separator that the listing appends.
std::string plainFolderName(std::string name) {
    while (!name.empty() && (name.back() == '/' || name.back() == '\\')) name.pop_back();
    return name;
}
}  // namespace

std::shared_ptr<MediaList> MediaList::create() {
    std::shared_ptr<MediaList> list(new MediaList());
    list->scan();
    list->loadIncludedFiles();
    return list;
}

// Compares without regard to case and expects the full stop: ".JPG" gives StillImage, while "jpg"
// gives NotMedia.
MediaList::MediaKind MediaList::mediaKind(const std::string& extension) {
    std::string lower = extension;
    toLowerInPlace(lower);
    if (lower == ".jpg" || lower == ".png") return StillImage;
    if (lower == ".mp4") return Video;
    return NotMedia;
}

// One media file is enough; a folder that cannot be listed counts as holding none.
bool MediaList::folderHoldsMedia(const std::string& folder) {
    std::vector<std::string> names;
    if (!listFiles(folder + "/*.*", names)) return false;
    for (const std::string& name : names) {
        if (mediaKind(fileExtension(name)) != NotMedia) return true;
    }
    return false;
}

bool MediaList::scan() {
    entries_.clear();
    // Added before any listing, so index 0 is the placeholder even when the folder is missing or
    // empty.
    entries_.push_back(MediaEntry{kPlaceholder, ""});
    std::vector<std::string> names;
    if (listFiles(std::string(kMedia) + "*.*", names)) {
        for (const std::string& name : names) {
            const std::string extension = fileExtension(name);
            if (mediaKind(extension) != NotMedia) entries_.push_back(MediaEntry{fileBaseName(name), extension});
        }
    }
    std::vector<std::string> folders;
    if (listSubdirectories(kMedia, folders)) {
        for (const std::string& listed : folders) {
            const std::string folder = plainFolderName(listed);
            if (folder.empty() || !folderHoldsMedia(std::string(kMedia) + folder)) continue;
            std::string name = folder;
            // Only the shown name loses what follows its last full stop ("Walk.seq" becomes
            // "Walk"); the media test above needed the real folder name.
            const size_t dot = name.rfind('.');
            if (dot != std::string::npos) name.erase(dot);
            entries_.push_back(MediaEntry{name, ""});
        }
    }
    return true;
}

// Null messages keep a missing or unreadable list out of the log.
bool MediaList::loadIncludedFiles() { return readIncludedFiles(kMedia, nullptr, nullptr); }

std::string MediaList::entryName(int index) const {
    if (index < 0 || index >= static_cast<int>(entries_.size())) return std::string();
    return entries_[static_cast<size_t>(index)].fullName();
}

// The text must match name plus extension exactly, case included; the first of equal entries wins,
// and -1 means none matched.
int MediaList::indexOf(const std::string& text) const {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].fullName() == text) return static_cast<int>(i);
    }
    return -1;
}

std::shared_ptr<RangeCardList> RangeCardList::create() {
    std::shared_ptr<RangeCardList> list(new RangeCardList());
    list->scan();
    list->loadIncludedFiles();
    return list;
}

bool RangeCardList::scan() {
    entries_.clear();
    std::vector<std::string> names;
    // The placeholder goes in only when a card file was found, so this list can be empty, unlike
    // MediaList.
    if (listFiles(std::string(kRangeCards) + "*.rcf", names) && !names.empty()) {
        entries_.emplace_back(kPlaceholder);
        entries_.insert(entries_.end(), names.begin(), names.end());
    }
    return true;
}

bool RangeCardList::loadIncludedFiles() { return readIncludedFiles(kRangeCards, nullptr, nullptr); }

std::string RangeCardList::getName(int index) const {
    if (index < 0 || index >= static_cast<int>(entries_.size())) return std::string();
    return entries_[static_cast<size_t>(index)];
}

}  // namespace editor
