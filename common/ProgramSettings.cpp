/*
 * Moves the program settings between public fields and one INI section in the working folder.
 * create() sets networkMode before load(), because load() and save() test it to decide whether
 * AARAfterStage takes part. The defaults stand twice in load(), as fallbacks per key and as the
 * branch for no file, so a changed default must be changed in both places.
 */
#include "common/ProgramSettings.h"

#include "common/File.h"
#include "common/IniReader.h"
#include "common/Log.h"
#include "common/Strings.h"

#include <new>

const char* const ProgramSettings::kPath = "ProgramSettings.ini";

std::shared_ptr<ProgramSettings> ProgramSettings::create(bool networkMode) {
    std::shared_ptr<ProgramSettings> settings(new (std::nothrow) ProgramSettings());
    if (!settings) return settings;
    settings->networkMode = networkMode;
    settings->load();
    return settings;
}

bool ProgramSettings::load() {
    std::shared_ptr<Settings> file = Settings::create(kPath, false);
    if (file) {
        Category = file->getInt("Settings", "Category", 0);
        LaneCount = file->getInt("Settings", "LaneCount", 1);
        StartToneDelay = file->getInt("Settings", "StartToneDelay", 0);
        BottomTargets = file->getBool("Settings", "BottomTargets", false);
        StartToneDisabled = file->getBool("Settings", "StartToneDisabled", false);
        // Outside network mode the field keeps the value it had, which is false on a new object.
        if (networkMode) AARAfterStage = file->getBool("Settings", "AARAfterStage", false);
    } else {
        Category = 0;
        StartToneDelay = 0;
        LaneCount = 1;
        BottomTargets = false;
        StartToneDisabled = false;
        AARAfterStage = false;
    }
    return true;
}

bool ProgramSettings::save() {
    std::string text = "[Settings]\n";
    text += "Category = " + std::to_string(Category) + "\n";
    text += "StartToneDelay = " + std::to_string(StartToneDelay) + "\n";
    text += "LaneCount = " + std::to_string(LaneCount) + "\n";
    text += "BottomTargets = " + boolToString(BottomTargets) + "\n";
    text += "StartToneDisabled = " + boolToString(StartToneDisabled) + "\n";
    // Since the whole file is replaced, saving outside network mode drops an AARAfterStage line
    // that was there before.
    if (networkMode) text += "AARAfterStage = " + boolToString(AARAfterStage) + "\n";
    if (!writeFileWhole(kPath, text)) {
        Log::error("Unable to write settings file.");
        return false;
    }
    return true;
}
