#pragma once
// The player's display and start options: "Options/Options.ini", section "Options".
#include <memory>
#include <string>

class Options {
public:
    // "Options/Options.ini" relative to the working folder.
    static const char* const kPath;

    // New options after load(). In network mode ShootToStart is false and is neither
    // read nor written.
    static std::shared_ptr<Options> create(bool networkMode = false);

    // Always true; a missing or malformed file gives the defaults.
    bool load();
    // Writes the whole file (temporary name, then rename); false with the log entry
    // "Unable to write options file." when it could not be written.
    bool save();

    bool networkMode = false;
    bool shootToStart = false;
    bool showStageName = true;
    bool showShots = true;
    bool showMouse = false;

private:
    Options() = default;
};
