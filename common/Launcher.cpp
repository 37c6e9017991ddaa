/*
 * Starts the programs around this one: the menu to go back to and the updater. The starts go
 * through startProcess, which makes the program path absolute, picks a working folder and hands
 * both to platform::spawnDetached. The program to return to comes from a Launcher.ini, with fixed
 * Menu.exe paths as the fallback. updaterFolder reports where the updater lies, in the form that
 * runUpdater and startUpdateCheck accept. Relative program paths count from the working folder, so
 * changing that folder changes what is started.
 */
#include "common/Launcher.h"

#include "common/File.h"
#include "common/IniReader.h"
#include "common/Strings.h"
#include "platform/sys/Process.h"
#include "platform/sys/WindowList.h"

#include <cstdint>
#include <filesystem>
#include <vector>

// The build's version; the build may set it, else it follows the project's 1.0.0.
#ifndef TESS_FILE_VERSION_MAJOR
#define TESS_FILE_VERSION_MAJOR 1
// Defined only when the major number is not set, so a build that sets the major number must set
// these three as well.
#define TESS_FILE_VERSION_MINOR 0
#define TESS_FILE_VERSION_BUILD 0
#define TESS_FILE_VERSION_REVISION 0
#endif

// Searched for as a part of the window title, so text before or after it does not matter.
const char* const kUpdaterWindowTitle = "Lane Software Updater";

namespace {

// The path made absolute against the working folder, "." and ".." folded away
// without touching the file system (as a full-path function does); empty when a
// relative path meets a working folder that cannot be obtained.
std::string absolutePath(const std::string& path) {
    std::string p = path;
    for (char& c : p)
        if (c == '\\') c = '/';
    if (p.empty() || p[0] != '/') {
        // The call only finds out whether the working folder can be obtained; its result is
        // dropped and the path comes from currentFolder().
        std::error_code error;
        (void)std::filesystem::current_path(error);
        if (error) return std::string();
        // No '/' is put between the two, so the folder has to end in one.
        p = currentFolder() + p;
    }
    std::vector<std::string> parts;
    size_t start = 0;
    // With "/lane/bin/app/../../Menu.exe" the parts grow to lane, bin, app, the two ".." take off
    // app and bin, and "/lane/Menu.exe" remains. The last part sets start to size + 1, which ends
    // the loop.
    while (start <= p.size()) {
        size_t slash = p.find('/', start);
        if (slash == std::string::npos) slash = p.size();
        std::string part = p.substr(start, slash - start);
        if (part == "..") {
            // A ".." at the root has nothing to take off and is dropped: "/../a" becomes "/a".
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = slash + 1;
    }
    std::string out;
    for (const std::string& part : parts) out += "/" + part;
    if (out.empty()) out = "/";
    if (p.size() > 1 && p.back() == '/') out += "/";
    return out;
}

// Quotes have no meaning here: a quoted argument with a blank inside becomes two words, each
// keeping its quote character.
std::vector<std::string> splitWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// The first "Launcher.ini" of the folders that exists and opens: true with its
// content when the whole file reads back as text-mode reading would deliver it.
bool readLauncherFile(const char* const* folders, int count, std::string& program) {
    for (int i = 0; i < count; ++i) {
        std::string path = std::string(folders[i]) + "Launcher.ini";
        if (!fileExists(path, true)) continue;
        std::shared_ptr<File> file = File::create();
        // A file that is missing or does not open passes the turn to the next folder. Once one has
        // opened, it decides: the failures below return false without trying the remaining
        // folders.
        if (!file || !file->openRead(path, File::Text)) continue;
        int32_t size = file->size();
        if (size < 1) return false;
        std::shared_ptr<std::vector<uint8_t>> buffer;
        bool read = file->read(buffer, static_cast<size_t>(size), 1);
        file->close();
        if (!read || !buffer) return false;
        std::string content(buffer->begin(), buffer->begin() + size);
        // Text-mode reading turns each CR LF into LF and so delivers fewer bytes
        // than the file's size: such a file does not name a program.
        if (content.find("\r\n") != std::string::npos) return false;
        // Text from the first NUL on is not part of the program's path.
        size_t nul = content.find('\0');
        if (nul != std::string::npos) content.resize(nul);
        program = content;
        return true;
    }
    return false;
}

std::string inFolder(const std::string& folder, const std::string& name) {
    std::string path = folder;
    // An empty folder means the working folder and must stay without a separator, because
    // "/Updater.exe" would name a file in the root.
    if (!path.empty()) appendPathSeparator(path);
    return path + name;
}

}  // namespace

bool startProcess(const std::string& program, const std::string& arguments, const std::string& folder) {
    if (program.empty()) return false;
    std::string absolute = absolutePath(program);
    // The limit applies to the absolute path in bytes, before resolvePath: 259 pass, 260 are
    // refused.
    if (absolute.empty() || absolute.size() > 259) return false;
    std::string resolved = resolvePath(absolute);
    // Without a folder the program runs in its own folder, not in that of the caller.
    std::string workFolder = folder.empty() ? fileFolder(resolved) : resolvePath(folder);
    return platform::spawnDetached(resolved, splitWords(arguments), workFolder);
}

void returnToLauncher() {
    static const char* const folders[] = {"../../../Settings/", "../../Settings/", "../Settings/"};
    std::string program;
    // A program that is named but does not start leads to the Menu.exe paths below, just as a
    // missing Launcher.ini does.
    if (readLauncherFile(folders, 3, program) && startProcess(program)) return;
    if (fileExists("../../Menu.exe", true)) {
        startProcess("../../Menu.exe");
    } else if (fileExists("../../Ardlow/Menu.exe", true)) {
        startProcess("../../Ardlow/Menu.exe");
    }
}

void returnToLauncherEditor() {
    static const char* const folders[] = {"../../../Settings/", "../../Settings/"};
    std::string program;
    if (readLauncherFile(folders, 2, program) && startProcess(program)) return;
    // Tried without looking for the file first; a failed start is not reported to the caller.
    startProcess("../../Menu.exe");
}

bool findUpdaterWindow(unsigned long window, const std::string& className, const std::string& title) {
    if (className != "#32770") return false;
    if (title.empty() || title.find(kUpdaterWindowTitle) == std::string::npos) return false;
    // The test has a side effect: a match is also raised, so the operator sees the updater that is
    // already open.
    platform::bringWindowToFront(window);
    return true;
}

bool runUpdater(const std::string& folder) {
    bool found = false;
    platform::forEachTopLevelWindow([&found](const platform::TopLevelWindow& w) {
        // found is assigned anew for each window visited, so a match has to be the last one;
        // returning it tells the walk about the match.
        found = findUpdaterWindow(w.id, w.className, w.title);
        return found;
    });
    // False therefore means either that an updater was already open or that the start failed.
    if (found) return false;
    return startProcess(inFolder(folder, "Updater.exe"), "-check");
}

void startUpdateCheck(const std::string& settingsPath, const std::string& folder) {
    if (fileExists(settingsPath, true)) {
        std::shared_ptr<Settings> settings = Settings::create(settingsPath, true);
        // Only a file that parses and says so turns the check off; a missing or damaged file lets
        // it run.
        if (settings && settings->getBool("", "disableUpdates", false)) return;
    }
    startProcess(inFolder(folder, "Updater.exe"), "-quiet");
}

bool updaterFolder(std::string& folder) {
    if (fileExists("Updater.exe", true)) {
        // Empty is a valid answer here, so callers must go by the return value. When neither place
        // has the updater, folder is left as it was.
        folder.clear();
        return true;
    }
    if (fileExists("../Updater.exe", true)) {
        folder = "../";
        return true;
    }
    return false;
}

std::u16string fileVersionString() {
    const unsigned parts[4] = {TESS_FILE_VERSION_MAJOR, TESS_FILE_VERSION_MINOR, TESS_FILE_VERSION_BUILD,
                               TESS_FILE_VERSION_REVISION};
    std::string text;
    for (int i = 0; i < 4; ++i) {
        if (i) text += ".";
        text += std::to_string(parts[i] & 0xFFFFu);
    }
    return utf8ToWide(text);
}
