#pragma once
// What a course's "Media" and "RangeCard" elements may name: the still images,
// videos and image-sequence folders of "Media/", and the card templates
// "RangeCards/*.rcf". Each list starts with a placeholder for no choice.
#include <memory>
#include <string>
#include <vector>

#include "coursefile/catalog/StockFileList.h"

namespace editor {

struct MediaEntry {
    std::string name;       // without extension
    std::string extension;  // with its full stop; empty for the placeholder and folders
    std::string fullName() const { return name + extension; }
};

class MediaList : public StockFileList {
public:
    enum MediaKind { NotMedia = 0, StillImage = 1, Video = 2 };
    static constexpr const char* kPlaceholder = "Not Set";

    static std::shared_ptr<MediaList> create();

    std::string entryName(int index) const;
    int indexOf(const std::string& text) const;
    int count() const { return static_cast<int>(entries_.size()); }
    const std::vector<MediaEntry>& entries() const { return entries_; }

    static MediaKind mediaKind(const std::string& extension);
    static bool folderHoldsMedia(const std::string& folder);

    bool scan();
    bool loadIncludedFiles();

private:
    MediaList() = default;
    std::vector<MediaEntry> entries_;
};

class RangeCardList : public StockFileList {
public:
    static constexpr const char* kPlaceholder = "Not set";

    static std::shared_ptr<RangeCardList> create();

    std::string getName(int index) const;
    int count() const { return static_cast<int>(entries_.size()); }
    const std::vector<std::string>& entries() const { return entries_; }

    bool scan();
    bool loadIncludedFiles();

private:
    RangeCardList() = default;
    std::vector<std::string> entries_;
};

}  // namespace editor
