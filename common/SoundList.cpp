/*
 * Takes the user sounds out of the media catalogue into a list of its own and finds and starts
 * them by name. create() runs load(), which builds a catalogue, copies its entries and lets it go.
 * Items start without a voice, so play() stays silent until one has been assigned to the item.
 */
#include "common/SoundList.h"

#include "common/Log.h"
#include "common/MediaCtrl.h"
#include "common/Strings.h"

std::shared_ptr<SoundItem> SoundItem::make(const std::string& name, const std::string& path) {
    auto item = std::make_shared<SoundItem>();
    item->name = name;
    item->path = path;
    return item;
}

std::shared_ptr<SoundList> SoundList::create(bool required) {
    std::shared_ptr<SoundList> list(new SoundList());
    // A catalogue with no sounds still counts as loaded; only a failed load with required set
    // gives an empty pointer.
    if (!list->load() && required) return nullptr;
    return list;
}

bool SoundList::load() {
    std::shared_ptr<CMediaCtrl> media = CMediaCtrl::create();
    if (!media) {
        Log::error("Unable to create MediaCtrl interface");
        return false;
    }
    const int n = media->count(CMediaCtrl::UserSounds);
    for (int i = 0; i < n; ++i) {
        const MediaEntry* entry = media->item(CMediaCtrl::UserSounds, i);
        if (!entry) continue;
        // The entry belongs to the catalogue, which load() holds only until it returns, so the
        // item gets its own UTF-8 strings.
        const std::string name = wideToUtf8(entry->name);
        const std::string path = wideToUtf8(entry->path);
        // Skipped entries leave no gap, so an index here can differ from the catalogue's index.
        if (name.empty() || path.empty()) continue;
        items_.push_back(SoundItem::make(name, path));
    }
    return true;
}

void SoundList::play(const std::string& name) const {
    // Tested before the search, so an item that is itself named "None" cannot be started by name.
    if (name == "None") return;
    const int index = indexOf(name);
    if (index < 0) return;
    const auto& item = items_[static_cast<size_t>(index)];
    if (item->voice) item->voice->play();
}

int SoundList::indexOf(const std::string& name) const {
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i]->name == name) return static_cast<int>(i);
    }
    return -1;
}

std::shared_ptr<SoundItem> SoundList::getItem(int index) const {
    if (index < 0 || index >= static_cast<int>(items_.size())) return nullptr;
    return items_[static_cast<size_t>(index)];
}
