/*
 * Loads a fixed list of sound files, one voice for each, and plays them by slot. A slot is the
 * voice's position in the list, so the load order gives callers their numbers. Nothing is handed
 * out unless the whole list has loaded.
 */
#include "presentation/resources/SoundSystem.h"

#include "platform/audio/Audio.h"

namespace player {

std::shared_ptr<SoundSystem> SoundSystem::create() {
    std::shared_ptr<SoundSystem> sounds(new SoundSystem());
    if (!sounds->loadSounds()) return nullptr;
    return sounds;
}

SoundSystem::~SoundSystem() {
    for (auto& voice : voices)
        if (voice) voice->stop();
    voices.clear();
}

bool SoundSystem::loadSounds() {
    // Keep this order: the third name, for instance, lands at index 2, the start tone's slot.
    static const char* const files[] = {"Sounds/Shot.wav", "Sounds/Empty.wav", "Sounds/StartTone.wav",
                                        "Sounds/ParSound.wav"};
    for (const char* file : files)
        if (loadSound(file) == -1) return false;
    return true;
}

int SoundSystem::loadSound(const std::string& path) {
    std::unique_ptr<platform::SoundVoice> voice = platform::SoundVoice::load(path);
    if (!voice) return -1;
    voices.emplace_back(std::move(voice));
    return static_cast<int>(voices.size() - 1);
}

void SoundSystem::play(int slot) {
    if (slot < 0 || static_cast<size_t>(slot) >= voices.size() || !voices[static_cast<size_t>(slot)]) return;
    auto& voice = voices[static_cast<size_t>(slot)];
    // Each slot has a single voice, so two quick shots do not overlap: the second cuts the first
    // off.
    if (voice->isPlaying()) voice->stop();
    voice->play();
}

bool SoundSystem::isPlaying(int slot) const {
    if (slot < 0 || static_cast<size_t>(slot) >= voices.size() || !voices[static_cast<size_t>(slot)]) return false;
    return voices[static_cast<size_t>(slot)]->isPlaying();
}

}  // namespace player
