#pragma once
// Starting other programs: the launcher (menu) program at exit, the updater, and
// the running program's version text.
#include <string>

// The updater's dialog window is a top-level window of class "#32770" whose title
// holds this text.
extern const char* const kUpdaterWindowTitle;

// Starts program (relative to the working folder or absolute) with the blank-separated
// words of arguments, without a shell, in folder (or the program's own folder when
// empty); returns at once. False when it could not be started.
bool startProcess(const std::string& program, const std::string& arguments = std::string(),
                  const std::string& folder = std::string());

// Starts the program named in the first readable "Launcher.ini" of
// "../../../Settings/", "../../Settings/", "../Settings/", else "../../Menu.exe",
// else "../../Ardlow/Menu.exe".
void returnToLauncher();
// The course editor's variant: the first two "Launcher.ini" folders, then
// "../../Menu.exe" without testing that it exists.
void returnToLauncherEditor();

// One step of the search for an open updater dialog: true (and the window brought
// to the front) when the window matches, which ends the search.
bool findUpdaterWindow(unsigned long window, const std::string& className, const std::string& title);

// Brings an open updater dialog to the front (false, nothing started), or starts
// folder + "Updater.exe" with "-check".
bool runUpdater(const std::string& folder);

// Starts folder + "Updater.exe" with "-quiet" unless the settings file sets
// disableUpdates.
void startUpdateCheck(const std::string& settingsPath, const std::string& folder);

// The folder the callers start the updater from: "" when "Updater.exe" is in the
// working folder, "../" when it is there; false when neither holds it.
bool updaterFolder(std::string& folder);

// The running program's version, "major.minor.build.revision".
std::u16string fileVersionString();
