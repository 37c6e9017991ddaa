#pragma once
// The user sounds of the lane computer, from the media catalogue's user-sound
// records, by name. Courses name a target's hit and face sounds by these names.
#include <memory>
#include <string>
#include <vector>

// A voice that can be started; the player's sound system supplies them.
class SoundVoice {
public:
    virtual ~SoundVoice() = default;
    virtual void play() = 0;
};

struct SoundItem {
    std::string name;
    std::string path;  // the sound file as the catalogue gives it
    std::shared_ptr<SoundVoice> voice;  // none until someone loads one

    static std::shared_ptr<SoundItem> make(const std::string& name, const std::string& path);
};

class SoundList {
public:
    // A list filled by load(); when loading fails the pointer is empty if
    // required, else it holds the empty list.
    static std::shared_ptr<SoundList> create(bool required);

    bool load();
    // Starts the voice of the first item of that name (nothing for "None", an
    // unknown name or an item without a voice).
    void play(const std::string& name) const;
    // Index of the first item with exactly that name, -1 when none.
    int indexOf(const std::string& name) const;
    // Item i, empty outside the list.
    std::shared_ptr<SoundItem> getItem(int index) const;
    int count() const { return static_cast<int>(items_.size()); }
    const std::vector<std::shared_ptr<SoundItem>>& items() const { return items_; }

private:
    SoundList() = default;
    std::vector<std::shared_ptr<SoundItem>> items_;
};
