#include "editor/app/ProgramSettings.h"

#include "common/File.h"
#include "common/IniReader.h"
#include "common/Log.h"

#include <cstdio>

namespace editor {

std::shared_ptr<ProgramSettings> ProgramSettings::create() {
    std::shared_ptr<ProgramSettings> settings(new ProgramSettings());
    if (!settings->load()) return nullptr;
    return settings;
}

bool ProgramSettings::load() {
    std::shared_ptr<Settings> file = Settings::create(kFileName, false);
    if (!file) {
        Category = 0;
        return true;
    }
    Category = file->getInt("Settings", "Category", Category);
    return true;
}

bool ProgramSettings::save() const {
    char line[128];
    std::snprintf(line, sizeof line, "Category = %d\n", static_cast<int>(Category));
    if (!writeFileWhole(kFileName, std::string("[Settings]\n") + line)) {
        Log::error("Unable to write settings file.");
        return false;
    }
    return true;
}

}  // namespace editor
