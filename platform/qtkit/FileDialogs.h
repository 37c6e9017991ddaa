#pragma once
// The open-file and folder dialogs of the editors, behind one program-wide
// hook that tests replace with their own answers.
#include <string>

namespace kit {

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The folder browser; false when cancelled.
    virtual bool chooseFolder(const std::string& title, std::string& folder) = 0;
    // The file-open dialog for an existing file matching pattern ("*.kvz");
    // false when cancelled.
    virtual bool chooseFile(const std::string& title, const std::string& filterName, const std::string& pattern,
                            const std::string& startFolder, std::string& path) = 0;
};

// The dialogs in use: the ones set last, else Qt's own.
FileDialogs& fileDialogs();
// Replaces the dialogs (null: Qt's own again).
void setFileDialogs(FileDialogs* dialogs);

}  // namespace kit
