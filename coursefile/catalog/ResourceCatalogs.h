#pragma once
// The course editor's catalogues of the stock resource folders: backgrounds,
// objects and targets by their preview pictures, and the user-sound folder's
// stock list. A resource's name is its preview's name with the first
// "_preview" removed (Forest_preview.jpg names Forest.jpg).
#include <memory>
#include <string>
#include <vector>

#include "coursefile/catalog/StockFileList.h"

namespace editor {

struct ImageEntry {
    std::string preview;  // the preview file's name as listed
    int value = -1;       // target: filter category; object: material; -1 without a record
};

// The preview name with its first "_preview" removed.
std::string resourceNameOfPreview(const std::string& preview);

class BackgroundImageList : public StockFileList {
public:
    static std::shared_ptr<BackgroundImageList> create();
    std::string getName(int index) const;
    int count() const { return static_cast<int>(entries_.size()); }
    const std::vector<std::string>& entries() const { return entries_; }

    bool scan();
    bool loadIncludedFiles();

private:
    BackgroundImageList() = default;
    std::vector<std::string> entries_;
};

class ObjectImageList : public StockFileList {
public:
    static std::shared_ptr<ObjectImageList> create();
    std::string getName(int index) const;
    int count() const { return static_cast<int>(entries_.size()); }
    const std::vector<ImageEntry>& entries() const { return entries_; }

    bool scan();
    bool loadIncludedFiles();
    void addEntry(const std::string& preview);

private:
    ObjectImageList() = default;
    std::vector<ImageEntry> entries_;
};

class TargetImageList : public StockFileList {
public:
    static std::shared_ptr<TargetImageList> create();
    std::string getName(int index) const;
    int count() const { return static_cast<int>(entries_.size()); }
    const std::vector<ImageEntry>& entries() const { return entries_; }

    bool scan();
    bool loadIncludedFiles();
    void addEntry(const std::string& preview);

private:
    TargetImageList() = default;
    std::vector<ImageEntry> entries_;
};

class UserSoundList : public StockFileList {
public:
    static std::shared_ptr<UserSoundList> create();
    bool loadIncludedFiles();

private:
    UserSoundList() = default;
};

}  // namespace editor
