#include "geometry/TargetDat.h"

#include <mutex>

#include "common/File.h"
#include "common/Log.h"
#include "common/MediaCtrl.h"
#include "common/Strings.h"
#include "geometry/TargetFileCache.h"

namespace {
constexpr float kFeetPerInch = 0.083333336f;

// The media catalogue the size descriptions hold. A description reads its own
// record from its ".dat" file every time it is made, so the catalogue's lists
// are never consulted; scanning every media folder once per target would only
// cost time. One catalogue is shared while any description holds it, and only
// for the working folder it was made in.
std::mutex gMediaMutex;
std::weak_ptr<CMediaCtrl> gSharedMedia;
std::u16string gSharedMediaFolder;

std::shared_ptr<CMediaCtrl> sharedMediaCatalogue() {
    std::lock_guard<std::mutex> lock(gMediaMutex);
    TargetFileCache* cache = TargetFileCache::current();
    const std::u16string folder = cache ? cache->workingFolder() : currentFolderWide();
    std::shared_ptr<CMediaCtrl> media = gSharedMedia.lock();
    if (media && folder == gSharedMediaFolder) return media;
    media = CMediaCtrl::create();
    gSharedMedia = media;
    gSharedMediaFolder = folder;
    return media;
}
}  // namespace

TargetDat::TargetDat() : target_(std::make_shared<TargetRecord>()), object_(std::make_shared<ObjectRecord>()) {}

TargetDat::~TargetDat() = default;

std::shared_ptr<TargetDat> TargetDat::create(const std::string& name, bool isObject) {
    if (name.empty()) return nullptr;
    std::shared_ptr<TargetDat> dat(new TargetDat());
    if (!dat->load(name, isObject)) return nullptr;
    return dat;
}

bool TargetDat::load(const std::string& name, bool isObject) {
    std::u16string path = isObject ? u"Objects" : u"Targets";
    path += u"/";
    path += utf8ToWide(name);
    path += u".dat";

    media_ = sharedMediaCatalogue();
    if (!media_) {
        Log::error("Unable to create media control");
        return false;
    }
    width_ = 2.0f;
    height_ = 4.0f;
    targetLoaded_ = false;
    // Within a course load each record is read once for all its targets.
    if (TargetFileCache* cache = TargetFileCache::current()) {
        const TargetFileCache::Records& read = cache->records(path, isObject);
        if (isObject) {
            object_ = read.object;
        } else {
            target_ = read.target;
            targetLoaded_ = read.read;
        }
        if (read.read) {
            width_ = (isObject ? object_->width : target_->width) * kFeetPerInch;
            height_ = (isObject ? object_->height : target_->height) * kFeetPerInch;
        }
        return true;
    }
    if (isObject) {
        auto object = std::make_shared<ObjectRecord>();
        if (CMediaCtrl::readObject(path, *object, true)) {
            width_ = object->width * kFeetPerInch;
            height_ = object->height * kFeetPerInch;
        }
        object_ = object;
    } else {
        auto target = std::make_shared<TargetRecord>();
        if (CMediaCtrl::readTarget(path, *target, true)) {
            targetLoaded_ = true;
            width_ = target->width * kFeetPerInch;
            height_ = target->height * kFeetPerInch;
        }
        target_ = target;
    }
    return true;
}

bool TargetDat::zoneValue(float u, float v, int32_t& value) const {
    if (!media_) return false;
    int zone = 0;
    int result = 0;
    CMediaCtrl::hitTestZones(u, v, target_.get(), zone, result);
    value = result;
    return result > 0;
}
