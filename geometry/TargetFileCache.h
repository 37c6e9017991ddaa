#pragma once
// The files that the targets of one course load share. While a cache is in
// use on a thread, each screen settings file is parsed once, each ".dat"
// record is read once (both keyed by their path) and the working folder is
// asked of the file system once; the targets and their lane copies share what
// was read. The course load makes one for its length, so a file changed
// between two loads is read anew; without a cache every target reads its own.
#include <map>
#include <memory>
#include <string>
#include <utility>

struct TargetRecord;
struct ObjectRecord;

class TargetFileCache {
public:
    // Becomes the cache in use on this thread until it is destroyed.
    TargetFileCache();
    ~TargetFileCache();
    TargetFileCache(const TargetFileCache&) = delete;
    TargetFileCache& operator=(const TargetFileCache&) = delete;

    // The cache in use on this thread; null outside a course load.
    static TargetFileCache* current();

    // The lengths a screen settings file gives, in feet; read false when the
    // file could not be read (the built-in lengths apply).
    struct ScreenLengths {
        bool read = false;
        float screenWidth = 0.0f;
        float shooterDistance = 0.0f;
    };
    // The parse of the path, made by parse on the first request.
    const ScreenLengths& screenSettings(const std::string& path, ScreenLengths (*parse)(const std::string&));

    // A record as its ".dat" file left it (the target's or the object's,
    // whichever was asked for); read false when the file could not be read.
    struct Records {
        bool read = false;
        std::shared_ptr<const TargetRecord> target;
        std::shared_ptr<const ObjectRecord> object;
    };
    const Records& records(const std::u16string& path, bool isObject);

    // A target's zone scale file ("Targets/<name>.ini", section "ZoneScale"):
    // present false when there is none or it cannot be read.
    struct ZoneScale {
        bool present = false;
        float minDistance = 0.0f, minScale = 1.0f, maxDistance = 0.0f, maxScale = 1.0f;
    };
    const ZoneScale& zoneScale(const std::string& path, ZoneScale (*read)(const std::string&));

    // The working folder, asked once.
    const std::u16string& workingFolder();

    // How many files were read through the cache (for tests).
    int filesRead() const { return filesRead_; }

private:
    template <typename Value>
    const Value& readOnce(std::map<std::string, Value>& map, const std::string& path,
                          Value (*read)(const std::string&));
    TargetFileCache* outer_ = nullptr;
    std::map<std::string, ScreenLengths> screens_;
    std::map<std::pair<std::u16string, bool>, Records> records_;
    std::map<std::string, ZoneScale> zoneScales_;
    std::u16string folder_;
    bool folderKnown_ = false;
    int filesRead_ = 0;
};
