#pragma once
// The course editor's own settings: the index of the course category the
// course selection page shows first, kept in "EditorSettings.ini" of the
// working folder ("[Settings]" then "Category = n"), and the caps of a course
// archive import when the file sets them ("ImportMaxMegabytes",
// "ImportMaxEntries", "ImportMaxRatio"; written back only when set).
#include <cstdint>
#include <memory>

namespace editor {

class ProgramSettings {
public:
    static constexpr const char* kFileName = "EditorSettings.ini";

    // The settings after load(); empty only when they cannot be allocated.
    static std::shared_ptr<ProgramSettings> create();
    // Reads the file with exact-case keys; a missing or malformed file leaves
    // Category 0. Hands the import caps to the archive import. Always true.
    bool load();
    // Writes the file whole; false (logged "Unable to write settings file.") when
    // it cannot be written, the old file then kept as it was.
    bool save() const;

    int32_t Category = 0;
    // The archive import's caps; 0 leaves the import's own default.
    int32_t ImportMaxMegabytes = 0;
    int32_t ImportMaxEntries = 0;
    int32_t ImportMaxRatio = 0;

private:
    ProgramSettings() = default;
};

}  // namespace editor
