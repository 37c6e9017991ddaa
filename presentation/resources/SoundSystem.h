#pragma once
// The player's four run-time sounds in fixed slots: 0 shot, 1 empty weapon,
// 2 start tone, 3 par time.
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Interfaces.h"

namespace platform {
class SoundVoice;
}

namespace player {

// The slots are SoundInterface::Slot.
class SoundSystem : public SoundInterface {
public:

    // Empty when one of the four sounds cannot be loaded.
    static std::shared_ptr<SoundSystem> create();
    ~SoundSystem() override;
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    bool loadSounds();
    // The new slot, or -1.
    int loadSound(const std::string& path);
    // Plays the slot from its start (a sound still playing is restarted);
    // nothing for a slot outside the list.
    void play(int slot) override;

    size_t size() const override { return voices.size(); }
    bool isPlaying(int slot) const override;

private:
    SoundSystem() = default;
    std::vector<std::shared_ptr<platform::SoundVoice>> voices;
};

}  // namespace player
