#pragma once
// The player's four run-time sounds in fixed slots: 0 shot, 1 empty weapon,
// 2 start tone, 3 par time.
#include <memory>
#include <string>
#include <vector>

namespace platform {
class SoundVoice;
}

namespace player {

class SoundSystem {
public:
    enum Slot { Shot = 0, Empty = 1, StartTone = 2, ParSound = 3 };

    // Empty when one of the four sounds cannot be loaded.
    static std::shared_ptr<SoundSystem> create();
    ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    bool loadSounds();
    // The new slot, or -1.
    int loadSound(const std::string& path);
    // Plays the slot from its start (a sound still playing is restarted);
    // nothing for a slot outside the list.
    void play(int slot);

    size_t size() const { return voices.size(); }
    bool isPlaying(int slot) const;

private:
    SoundSystem() = default;
    std::vector<std::shared_ptr<platform::SoundVoice>> voices;
};

}  // namespace player
