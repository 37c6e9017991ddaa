#pragma once
// The player's program settings: "ProgramSettings.ini" in the working folder,
// section "Settings", keys matched with their exact case. (The course editor has
// its own class of this name in namespace editor.)
#include <cstdint>
#include <memory>
#include <string>

class ProgramSettings {
public:
    static const char* const kPath;  // "ProgramSettings.ini"

    // New settings after load(). AARAfterStage is read and written only in network mode.
    static std::shared_ptr<ProgramSettings> create(bool networkMode = false);

    // Always true; a missing or malformed file gives the defaults.
    bool load();
    // Writes the whole file (temporary name, then rename); false with the log entry
    // "Unable to write settings file." when it could not be written.
    bool save();

    bool networkMode = false;
    int32_t Category = 0;
    int32_t LaneCount = 1;
    int32_t StartToneDelay = 0;
    bool BottomTargets = false;
    bool StartToneDisabled = false;
    bool AARAfterStage = false;

private:
    ProgramSettings() = default;
};
