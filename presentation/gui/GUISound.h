#pragma once
// UI sounds: one voice per sound file, and the manager that plays them by name.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class SoundVoice;
}

namespace player {

class GUISound {
public:
    // Empty when the file cannot be loaded.
    static std::shared_ptr<GUISound> create(const std::string& path);
    ~GUISound();
    GUISound(const GUISound&) = delete;
    GUISound& operator=(const GUISound&) = delete;

    // Starts the voice; one that is still playing goes on undisturbed, one that
    // has finished starts again from the beginning.
    void play();
    bool isPlaying() const;

private:
    GUISound() = default;
    std::unique_ptr<platform::SoundVoice> voice_;
};

struct GUISoundEntry {
    const char* name;
    const char* file;
};

class GUISoundManager {
public:
    // Loads folder + file for every row; a file that cannot be loaded fails the
    // whole manager. The first row with a name wins.
    static std::shared_ptr<GUISoundManager> create(const std::string& folder, const GUISoundEntry* table, int rows);

    // A name that is not loaded does nothing.
    void play(const std::string& name);
    std::shared_ptr<GUISound> find(const std::string& name) const;

    // Called with every name asked for, loaded or not (for the tests' records).
    using Listener = std::function<void(const std::string&)>;
    void setListener(Listener listener) { listener_ = std::move(listener); }

private:
    GUISoundManager() = default;
    std::map<std::string, std::shared_ptr<GUISound>> sounds_;
    Listener listener_;
};

}  // namespace player
