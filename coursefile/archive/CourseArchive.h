#pragma once
// Course archives (".kvz", zip with the comment "Kelvane Export"): the export
// packs one course with every non-stock file it uses; the import unpacks such
// an archive into the data folders of this installation. Paths are relative to
// the working folder, the installation's data root.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "coursefile/catalog/MediaLists.h"
#include "coursefile/catalog/ResourceCatalogs.h"

class SoundList;
class Translations;
struct zip;

namespace editor {

// The dialogs the archive operations ask; the editor installs the real ones
// (owned by its main window), tests their own.
class ArchiveDialogs {
public:
    virtual ~ArchiveDialogs() = default;
    // The folder browser; false when cancelled or when the choice has no file-system path.
    virtual bool chooseFolder(const std::string& title, std::string& folder) = 0;
    // The file-open dialog for an existing file; false when cancelled.
    virtual bool chooseFile(const std::string& title, const std::string& filterName, const std::string& pattern,
                            const std::string& startFolder, std::string& path) = 0;
};
void setArchiveDialogs(ArchiveDialogs* dialogs);
ArchiveDialogs* getArchiveDialogs();
// The editor's translations, for the dialog titles and the messages.
void setArchiveTranslations(std::shared_ptr<Translations> translations);

constexpr const char* kArchiveComment = "Kelvane Export";
constexpr const char* kResourceArchiveName = "KelvaneResources.kvz";

// A name a course may use for a file of the data tree: relative, without a
// drive, and without any ".." component.
bool isDataRelativeName(const std::string& name);

class CourseExport {
public:
    struct HitSound {
        std::string name;
        std::string base;
        bool operator==(const HitSound& o) const { return name == o.name && base == o.base; }
    };

    // A failed export (here or in exportToFolder, not a cancelled one) is also
    // shown to the author, as a failed save is; the log says why.
    static std::shared_ptr<CourseExport> exportCourse(const std::string& category, const std::string& course);
    bool exportToFolder();

    bool loadCatalogues();
    bool collectFiles();
    void dropStockImages();
    void dropStockSounds();
    bool writeArchive(const std::string& folder);
    bool addFile(zip* archive, const std::string& path);

    const std::string& category() const { return category_; }
    const std::string& courseName() const { return course_; }
    const std::string& coursePath() const { return coursePath_; }
    const std::string& mediaName() const { return media_; }
    const std::string& rangeCardName() const { return rangeCard_; }
    const std::string& backgroundName() const { return background_; }
    const std::vector<std::string>& targetImages() const { return targetImages_; }
    const std::vector<std::string>& objectImages() const { return objectImages_; }
    const std::vector<std::string>& targetExports() const { return targetExports_; }
    const std::vector<std::string>& objectExports() const { return objectExports_; }
    const std::vector<HitSound>& hitSounds() const { return hitSounds_; }
    const std::vector<HitSound>& soundExports() const { return soundExports_; }
    // The archive's path for a destination folder.
    std::string archivePath(const std::string& folder) const;

private:
    CourseExport() = default;
    static std::shared_ptr<CourseExport> prepare(const std::string& category, const std::string& course);
    bool addFolder(zip* archive, const std::string& name);

    std::string category_;
    std::string course_;
    std::string coursePath_;
    std::string media_;
    std::string rangeCard_;
    std::string background_;
    std::vector<std::string> targetImages_;
    std::vector<std::string> objectImages_;
    std::vector<std::string> targetExports_;
    std::vector<std::string> objectExports_;
    std::vector<HitSound> hitSounds_;
    std::vector<HitSound> soundExports_;

    std::shared_ptr<BackgroundImageList> backgrounds_;
    std::shared_ptr<MediaList> mediaList_;
    std::shared_ptr<ObjectImageList> objects_;
    std::shared_ptr<RangeCardList> rangeCards_;
    std::shared_ptr<SoundList> sounds_;
    std::shared_ptr<TargetImageList> targets_;
    std::shared_ptr<UserSoundList> userSounds_;
};

class CourseImport {
public:
    // Largest entry the import unpacks.
    static constexpr uint64_t kMaxEntrySize = 256ull * 1024 * 1024;

    // What one archive may unpack in all; an archive beyond any of them is
    // refused whole. The editor's settings may set them (setLimits).
    struct Limits {
        uint64_t maxTotalBytes = 2048ull * 1024 * 1024;
        uint64_t maxEntries = 100000;
        // Unpacked bytes per byte of the archive file, beyond its first MiB
        // (pictures, sounds and videos hardly compress; a zip bomb does).
        uint64_t maxRatio = 100;
    };
    static Limits limits();
    static void setLimits(const Limits& limits);
    // Free bytes the import leaves on the data tree's file system beyond what it writes.
    static constexpr uint64_t kFreeSpaceReserve = 64ull * 1024 * 1024;

    // A failed import (not a cancelled one, nor one refused for missing stock
    // files, which has its own message) is also shown to the author.
    static std::shared_ptr<CourseImport> create();

    bool loadCatalogues();
    bool chooseAndImport();
    // Unpacks the archive into the working folder (no stock check).
    static bool extractArchive(const std::string& path);

    // The data-tree name an entry's name stands for ("\" read as "/", names
    // that are not UTF-8 read as Windows-1252); empty when the entry may not be
    // written by an archive.
    static std::string entryTarget(const std::string& rawName);

private:
    CourseImport() = default;

    std::shared_ptr<BackgroundImageList> backgrounds_;
    std::shared_ptr<TargetImageList> targets_;
    std::shared_ptr<UserSoundList> userSounds_;
};

}  // namespace editor
