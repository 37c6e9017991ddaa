#pragma once
// The course editor's own settings: the index of the course category the
// course selection page shows first, kept in "EditorSettings.ini" of the
// working folder ("[Settings]" then "Category = n").
#include <cstdint>
#include <memory>

namespace editor {

class ProgramSettings {
public:
    static constexpr const char* kFileName = "EditorSettings.ini";

    // The settings after load(); empty only when they cannot be allocated.
    static std::shared_ptr<ProgramSettings> create();
    // Reads the file with exact-case keys; a missing or malformed file leaves
    // Category 0. Always true.
    bool load();
    // Writes the file whole; false (logged "Unable to write settings file.") when
    // it cannot be written, the old file then kept as it was.
    bool save() const;

    int32_t Category = 0;

private:
    ProgramSettings() = default;
};

}  // namespace editor
