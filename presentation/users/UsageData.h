#pragma once
// The shooters list "CurrentUsers.xml" in the shared data root: read at
// start-up, written back unchanged when the usage data is released at shutdown.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace tinyxml2 {
class XMLElement;
}

namespace player {

struct UserEntry {
    int32_t Index = -1;
    std::string Name;
    std::string Image;
};

class UserSettings {
public:
    static constexpr const char* kFileName = "CurrentUsers.xml";
    static constexpr int kSlots = 5;

    static std::shared_ptr<UserSettings> create(const std::string& folder, bool load);
    // Writes the list back (save()).
    ~UserSettings();
    UserSettings(const UserSettings&) = delete;
    UserSettings& operator=(const UserSettings&) = delete;

    // True when the file is missing or was read; false when it cannot be parsed.
    bool load();
    // Reads one User element; stores it in slot `number` when that is below 5.
    // True when the user is complete (Name, Image and an Index other than -1).
    bool readUser(const tinyxml2::XMLElement* element, int number);
    // Rewrites the file with the set slots; nothing when no slot is set. False
    // when the file could not be written (it is then left as it was).
    bool save();
    int userCount() const;
    std::string path() const;
    const UserEntry& user(int slot) const { return users_.at(static_cast<size_t>(slot)); }

private:
    explicit UserSettings(const std::string& folder) : folder_(folder) {}
    std::string folder_;
    std::array<UserEntry, kSlots> users_;
};

class UsageData {
public:
    static std::shared_ptr<UsageData> create(const std::string& folder);
    const std::shared_ptr<UserSettings>& userSettings() const { return userSettings_; }

private:
    UsageData() = default;
    std::shared_ptr<UserSettings> userSettings_;
};

}  // namespace player
