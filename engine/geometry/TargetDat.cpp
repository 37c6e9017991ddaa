#include "engine/geometry/TargetDat.h"

#include <mutex>

#include "common/File.h"
#include "common/Log.h"
#include "common/MediaCtrl.h"
#include "common/Strings.h"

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
    const std::u16string folder = currentFolderWide();
    std::shared_ptr<CMediaCtrl> media = gSharedMedia.lock();
    if (media && folder == gSharedMediaFolder) return media;
    media = CMediaCtrl::create();
    gSharedMedia = media;
    gSharedMediaFolder = folder;
    return media;
}
}  // namespace

TargetDat::TargetDat() : target_(new TargetRecord), object_(new ObjectRecord) {}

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
    if (isObject) {
        if (CMediaCtrl::readObject(path, *object_, true)) {
            width_ = object_->width * kFeetPerInch;
            height_ = object_->height * kFeetPerInch;
        }
    } else {
        if (CMediaCtrl::readTarget(path, *target_, true)) {
            targetLoaded_ = true;
            width_ = target_->width * kFeetPerInch;
            height_ = target_->height * kFeetPerInch;
        }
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
