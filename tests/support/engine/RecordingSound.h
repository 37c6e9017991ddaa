#pragma once
// The four run-time sound slots, remembered in the order played; none is ever
// still playing.
#include <vector>

#include "engine/app/Interfaces.h"

namespace enginetest {

class RecordingSound : public player::SoundInterface {
public:
    void play(int slot) override { played.push_back(slot); }
    bool isPlaying(int) const override { return false; }
    size_t size() const override { return 4; }

    std::vector<int> played;
};

}  // namespace enginetest
