/*
 * Holds what was read from files in maps owned by the cache current on this thread, so targets
 * loaded meanwhile share one read per key. Caches nest: the constructor remembers the previous
 * cache and the destructor puts it back, so they must be destroyed in reverse order on the thread
 * that made them. Lookups return references into the maps, valid while the cache lives.
 */
#include "geometry/TargetFileCache.h"

#include "common/File.h"
#include "common/MediaCtrl.h"

namespace {
thread_local TargetFileCache* gCurrent = nullptr;
}  // namespace

TargetFileCache::TargetFileCache() : outer_(gCurrent) { gCurrent = this; }

TargetFileCache::~TargetFileCache() { gCurrent = outer_; }

TargetFileCache* TargetFileCache::current() { return gCurrent; }

// What the map holds for the path, read with read the first time.
template <typename Value>
const Value& TargetFileCache::readOnce(std::map<std::string, Value>& map, const std::string& path,
                                       Value (*read)(const std::string&)) {
    auto found = map.find(path);
    // A failed read is kept too and not tried again. The key is the path alone, so read is ignored
    // for a path already held.
    if (found != map.end()) return found->second;
    ++filesRead_;
    return map.emplace(path, read(path)).first->second;
}

const TargetFileCache::ScreenLengths& TargetFileCache::screenSettings(const std::string& path,
                                                                      ScreenLengths (*parse)(const std::string&)) {
    return readOnce(screens_, path, parse);
}

const TargetFileCache::Records& TargetFileCache::records(const std::u16string& path, bool isObject) {
    const auto key = std::make_pair(path, isObject);
    auto found = records_.find(key);
    if (found != records_.end()) return found->second;
    ++filesRead_;
    Records r;
    if (isObject) {
        auto object = std::make_shared<ObjectRecord>();
        // On failure the record pointer is still set, so users must test read and not the pointer.
        r.read = CMediaCtrl::readObject(path, *object, true);
        r.object = object;
    } else {
        auto target = std::make_shared<TargetRecord>();
        r.read = CMediaCtrl::readTarget(path, *target, true);
        r.target = target;
    }
    return records_.emplace(key, r).first->second;
}

const TargetFileCache::ZoneScale& TargetFileCache::zoneScale(const std::string& path,
                                                              ZoneScale (*read)(const std::string&)) {
    return readOnce(zoneScales_, path, read);
}

const std::u16string& TargetFileCache::workingFolder() {
    // The flag, not an empty string, tells whether the folder was asked.
    if (!folderKnown_) {
        folder_ = currentFolderWide();
        folderKnown_ = true;
    }
    return folder_;
}
