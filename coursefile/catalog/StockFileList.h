#pragma once
// The stock-file list of a resource folder, "IncludedFiles.xml": the first node
// of the document is the root; each child element "File" holds one file name,
// relative to the folder, exactly as written between its tags.
#include <string>
#include <vector>

namespace editor {

class StockFileList {
public:
    const std::vector<std::string>& includedFiles() const { return includedFiles_; }
    // True when the list was read and every name in it is an existing file of the folder.
    bool allPresent() const { return allPresent_; }
    // Exact, case-sensitive comparison with every listed name.
    bool isIncluded(const std::string& name) const;

    static constexpr const char* kFileName = "IncludedFiles.xml";

protected:
    // Reads folder + "IncludedFiles.xml" (folder ends with "/"). The messages are
    // logged on failure when given (a catalogue that logs nothing passes none).
    bool readIncludedFiles(const std::string& folder, const char* loadMessage, const char* emptyMessage);

    std::vector<std::string> includedFiles_;
    bool allPresent_ = false;
};

}  // namespace editor
