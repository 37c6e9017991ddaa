/*
 * Keeps the player's switches in step with one INI section. create() sets networkMode and then
 * calls load(), which fills the public fields from the file or with defaults. save() turns the
 * fields back into text and replaces the file. Both directions consult networkMode, so it must be
 * set before either runs.
 */
#include "common/Options.h"

#include "common/File.h"
#include "common/IniReader.h"
#include "common/Log.h"
#include "common/Strings.h"

#include <new>

const char* const Options::kPath = "Options/Options.ini";

std::shared_ptr<Options> Options::create(bool networkMode) {
    std::shared_ptr<Options> options(new (std::nothrow) Options());
    if (!options) return options;
    options->networkMode = networkMode;
    options->load();
    return options;
}

bool Options::load() {
    std::shared_ptr<Settings> file = Settings::create(kPath, true);
    if (file) {
        if (!networkMode) shootToStart = file->getBool("Options", "ShootToStart", true);
        showStageName = file->getBool("Options", "ShowStageName", true);
        showShots = file->getBool("Options", "ShowShots", true);
        showMouse = file->getBool("Options", "ShowMouse", false);
    } else {
        if (!networkMode) shootToStart = true;
        showStageName = true;
        showShots = true;
        showMouse = false;
    }
    // In network mode this also clears a true left by an earlier load() on the same object.
    if (networkMode) shootToStart = false;
    return true;
}

bool Options::save() {
    // The file sits in a subfolder, which has to exist before the write.
    createDirectory("Options");
    std::string text = "[Options]\n";
    if (!networkMode) text += "ShootToStart = " + boolToString(shootToStart) + "\n";
    text += "ShowStageName = " + boolToString(showStageName) + "\n";
    text += "ShowShots = " + boolToString(showShots) + "\n";
    text += "ShowMouse = " + boolToString(showMouse) + "\n";
    if (!writeFileWhole(kPath, text)) {
        Log::error("Unable to write options file.");
        return false;
    }
    return true;
}
