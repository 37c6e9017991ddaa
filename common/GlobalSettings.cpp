/*
 * Moves the lane computer's settings between public members and one INI text file. Loading goes
 * through Settings with lower-cased keys, and each member serves as the default for its own key,
 * so whatever the file lacks keeps its value. Saving takes two roads: save() builds the whole text
 * anew from the members, while saveDefaultPrinter() edits the existing text and turns to save()
 * only when there is no file. loadFailed_ links the two directions: load() sets it and save()
 * reads it. Both saves need path_, which create() fills in, and return false without it.
 */
#include "common/GlobalSettings.h"

#include "common/File.h"
#include "common/IniReader.h"
#include "common/Log.h"
#include "common/Strings.h"

#include <new>

namespace {

// The order is that of shooterOffsets: X of shooter n sits at index 2(n-1) with Y right after it,
// so shooter3Y is index 5. load() and save() walk both arrays with one index.
const char* const kShooterKeys[10] = {"shooter1X", "shooter1Y", "shooter2X", "shooter2Y", "shooter3X",
                                      "shooter3Y", "shooter4X", "shooter4Y", "shooter5X", "shooter5Y"};

// The key of a "key = value" line, blanks cut; empty for other lines.
std::string lineKey(const std::string& line) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) return {};
    size_t begin = 0, end = eq;
    while (begin < end && (line[begin] == ' ' || line[begin] == '\t')) ++begin;
    while (end > begin && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
    std::string key = line.substr(begin, end - begin);
    // The reader folds its keys to lower case, so a hand-written "DefaultPrinter = Desk" is the
    // same key to it and has to come out as "defaultprinter" here too.
    toLowerInPlace(key);
    return key;
}

// The printer's line is rewritten in place: a line break in the name would add
// a line of its own to the file.
bool refusedPrinterName(const std::string& name) {
    if (!holdsControlCharacter(name)) return false;
    Log::error("Printer name %s holds a control character and is not stored", name.c_str());
    return true;
}

}  // namespace

const char* const GlobalSettings::kSettingsFolder = "../../../Settings/";

std::string GlobalSettings::defaultPath() { return std::string(kSettingsFolder) + "Settings.ini"; }

std::shared_ptr<GlobalSettings> GlobalSettings::create(const std::string& path) {
    // The constructor is private, which rules out std::make_shared. When new finds no memory for
    // the object, the caller gets an empty pointer.
    std::shared_ptr<GlobalSettings> settings(new (std::nothrow) GlobalSettings());
    if (!settings) return settings;
    settings->load(path);
    settings->path_ = path;
    return settings;
}

bool GlobalSettings::load(const std::string& path) {
    std::shared_ptr<Settings> file = Settings::create(path, true);
    // An empty result alone does not tell a missing file from a damaged one, since a single bad
    // line makes the reader reject the whole file. Only a file that is there counts as failed; a
    // missing one leaves nothing to back up.
    loadFailed_ = !file && fileExists(path);
    if (!file) return true;
    const std::string none;
    // The section asked for is empty, so these keys are found only above the first section header
    // of the file.
    for (int i = 0; i < 10; ++i) shooterOffsets[i] = file->getFloat(none, kShooterKeys[i], shooterOffsets[i]);
    // For text an empty value counts as present: "language =" stores an empty string, whereas the
    // number and boolean getters below fall back to the value held.
    language = file->getString(none, "language", language);
    defaultPrinter = file->getString(none, "defaultPrinter", defaultPrinter);
    gunShotBoxPort = file->getString(none, "gunShotBoxPort", gunShotBoxPort);
    mouseHideTime = file->getFloat(none, "mouseHideTime", mouseHideTime);
    shotDelay = file->getFloat(none, "shotDelay", shotDelay);
    cameraSetup = file->getInt(none, "cameraSetup", cameraSetup);
    showShots = file->getBool(none, "showShots", showShots);
    showLeaderboard = file->getBool(none, "showLeaderboard", showLeaderboard);
    disableUpdates = file->getBool(none, "disableUpdates", disableUpdates);
    disableButtons = file->getBool(none, "disableButtons", disableButtons);
    previousDriver = file->getBool(none, "previousDriver", previousDriver);
    fastDriver = file->getBool(none, "fastDriver", fastDriver);
    recoilTracking = file->getBool(none, "RecoilTracking", recoilTracking);
    topTracking = file->getBool(none, "TopTracking", topTracking);
    return true;
}

bool GlobalSettings::save() {
    if (path_.empty()) return false;

    // A file we could not read still holds the operator's values: keep a copy
    // before it is replaced by the values held here.
    if (loadFailed_ && fileExists(path_)) {
        // Without a copy the save ends here, before anything is written over the original.
        if (!copyFileWhole(path_, backupPath())) {
            Log::error("Unable to keep a copy of the unreadable settings file %s.", path_.c_str());
            Log::error("Unable to write global settings.");
            return false;
        }
        Log::error("The settings file %s could not be read; a copy was kept as %s.", path_.c_str(),
                   backupPath().c_str());
    }

    // The text is made from the members alone, so comments, section headers and unknown keys of
    // the old file are gone after a save.
    std::string text;
    text += settingLineBool("showShots", showShots);
    text += settingLineFloat("shotDelay", shotDelay, true);
    text += settingLineFloat("mouseHideTime", mouseHideTime, true);
    text += settingLineBool("showLeaderboard", showLeaderboard);
    text += settingLineString("language", language);
    text += settingLineString("defaultPrinter", defaultPrinter);
    text += settingLineString("gunShotBoxPort", gunShotBoxPort);
    text += settingLineInt("cameraSetup", cameraSetup);
    text += settingLineBool("disableUpdates", disableUpdates);
    text += settingLineBool("disableButtons", disableButtons);
    text += settingLineBool("previousDriver", previousDriver);
    text += settingLineBool("fastDriver", fastDriver);
    text += settingLineBool("RecoilTracking", recoilTracking);
    text += settingLineBool("TopTracking", topTracking);
    for (int i = 0; i < 10; ++i) text += settingLineFloat(kShooterKeys[i], shooterOffsets[i], false);

    if (!writeFileWhole(path_, text)) {
        Log::error("Unable to write global settings.");
        return false;
    }
    // File and members now agree, so the next save makes no new copy and the backup keeps the
    // content that could not be read. After a failed write the flag stays set.
    loadFailed_ = false;
    return true;
}

bool GlobalSettings::saveDefaultPrinter(const std::string& name) {
    if (refusedPrinterName(name)) return false;
    // The member takes the name before the write, so it holds the new name even when the file
    // could not be written.
    defaultPrinter = name;
    return saveDefaultPrinter();
}

bool GlobalSettings::saveDefaultPrinter() {
    // Checked here as well because defaultPrinter is public and can be set without the overload
    // above.
    if (refusedPrinterName(defaultPrinter)) return false;
    if (path_.empty()) return false;
    if (!fileExists(path_)) return save();

    std::string old;
    if (!readFileWhole(path_, old)) {
        Log::error("Unable to write global settings.");
        return false;
    }
    std::string printerLine = settingLineString("defaultPrinter", defaultPrinter);
    printerLine.pop_back();  // the line end is the file's own

    std::string text;
    bool replaced = false;
    size_t start = 0;
    // Each pass takes one line without its '\n'. For "a\nb" the passes give "a", which gets its
    // '\n' back, and "b", which had none and gets none. For "a\n" the loop ends after one pass, so
    // no empty line is added.
    while (start < old.size()) {
        size_t end = old.find('\n', start);
        const bool lastLine = end == std::string::npos;
        if (lastLine) end = old.size();
        std::string line = old.substr(start, end - start);
        // A replaced line must get its '\r' back, because printerLine carries no line end; the
        // other lines bring theirs along unchanged.
        const bool crlf = !line.empty() && line.back() == '\r';
        if (lineKey(crlf ? line.substr(0, line.size() - 1) : line) == "defaultprinter") {
            // Every line of the key says the new name, so no reader finds an old one.
            line = printerLine + (crlf ? "\r" : "");
            replaced = true;
        }
        text += line;
        if (!lastLine) text += '\n';
        start = end + 1;
    }
    // The file has no section header of its own: a new key goes first, before any
    // header a hand edit may have added.
    if (!replaced) text = printerLine + "\n" + text;

    if (!writeFileWhole(path_, text)) {
        Log::error("Unable to write global settings.");
        return false;
    }
    return true;
}
