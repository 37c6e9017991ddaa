/*
 * Loads UI sounds and plays them by name. The manager loads the voice of each table row up front,
 * so a later play only tells the listener, looks the name up and starts a voice that is not
 * already running.
 */
#include "presentation/gui/GUISound.h"

#include "platform/audio/Audio.h"

namespace player {

std::shared_ptr<GUISound> GUISound::create(const std::string& path) {
    std::unique_ptr<platform::SoundVoice> voice = platform::SoundVoice::load(path);
    if (!voice) return nullptr;
    std::shared_ptr<GUISound> sound(new GUISound());
    sound->voice_ = std::move(voice);
    return sound;
}

GUISound::~GUISound() {
    if (voice_ && voice_->isPlaying()) voice_->stop();
}

void GUISound::play() {
    if (!voice_ || voice_->isPlaying()) return;
    voice_->play(false);
}

bool GUISound::isPlaying() const { return voice_ && voice_->isPlaying(); }

std::shared_ptr<GUISoundManager> GUISoundManager::create(const std::string& folder, const GUISoundEntry* table,
                                                         int rows) {
    std::shared_ptr<GUISoundManager> manager(new GUISoundManager());
    // A null table skips the loop and gives a manager without sounds, whose play still tells the
    // listener.
    for (int i = 0; table && i < rows; ++i) {
        std::shared_ptr<GUISound> sound = GUISound::create(folder + table[i].file);
        if (!sound) return nullptr;
        // The file of a repeated name is loaded too, and has to load, before emplace drops it.
        manager->sounds_.emplace(table[i].name, std::move(sound));
    }
    return manager;
}

void GUISoundManager::play(const std::string& name) {
    if (listener_) listener_(name);
    auto it = sounds_.find(name);
    if (it != sounds_.end()) it->second->play();
}

std::shared_ptr<GUISound> GUISoundManager::find(const std::string& name) const {
    auto it = sounds_.find(name);
    return it == sounds_.end() ? nullptr : it->second;
}

}  // namespace player
