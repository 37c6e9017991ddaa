#pragma once
// The machine-wide settings of the lane computer: "Settings.ini" in the shared
// settings folder, a file without section header read by all three programs.
#include <cstdint>
#include <memory>
#include <string>

class GlobalSettings {
public:
    // "../../../Settings/" relative to the working folder.
    static const char* const kSettingsFolder;
    // kSettingsFolder + "Settings.ini".
    static std::string defaultPath();

    // Defaults, then load(path); the path is remembered for save().
    static std::shared_ptr<GlobalSettings> create(const std::string& path);

    // Reads every key with the value held as its default; a missing or malformed
    // file leaves the values as they are. Always true.
    bool load(const std::string& path);
    // Rewrites the whole file (temporary name, then rename). A file that was present
    // but could not be read is first copied aside to backupPath(). False (logged
    // "Unable to write global settings.") when nothing could be written.
    bool save();

    // Stores defaultPrinter in its one line of the file and keeps every other line as
    // it is, also in a file that could not be read (its lane offsets stay). Without a
    // file it is written whole. False (logged "Unable to write global settings.") when
    // nothing could be written; the old file is then left as it was.
    bool saveDefaultPrinter();
    // Takes name as defaultPrinter and saves it as above. A name holding a control
    // character or a line break is refused (logged, false, nothing changed): it
    // would add a line of its own to the file.
    bool saveDefaultPrinter(const std::string& name);

    const std::string& path() const { return path_; }
    // The name an unreadable file is copied to before it is rewritten.
    std::string backupPath() const { return path_ + ".bak"; }
    // True when the last load found the file but could not parse it.
    bool loadFailed() const { return loadFailed_; }

    // Lane offsets in window pixels: shooter1X, shooter1Y, shooter2X, ... shooter5Y.
    float shooterOffsets[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::string language = "English";
    std::string defaultPrinter;
    std::string gunShotBoxPort;
    float mouseHideTime = 1.25f;
    float shotDelay = 0.1f;
    int32_t cameraSetup = 0;
    bool showShots = true;
    bool showLeaderboard = true;
    bool disableUpdates = false;
    bool disableButtons = false;
    bool previousDriver = false;
    bool fastDriver = false;
    bool recoilTracking = false;
    bool topTracking = true;

private:
    GlobalSettings() = default;
    std::string path_;
    bool loadFailed_ = false;
};
