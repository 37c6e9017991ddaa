/*
 * Reads the editor's settings file into a settings object, passes the import limits on to
 * CourseImport and writes the values back. create() is the way in, since the constructor is
 * private, and it runs load() before handing the object out. A cap of 0 means unset throughout:
 * load() then leaves the default in Limits alone, and save() leaves the key out, so a file without
 * caps stays without them.
 */
#include "editor/app/ProgramSettings.h"

#include "common/File.h"
#include "common/IniReader.h"
#include "common/Log.h"
#include "coursefile/archive/CourseArchive.h"

#include <cstdio>

namespace editor {

std::shared_ptr<ProgramSettings> ProgramSettings::create() {
    std::shared_ptr<ProgramSettings> settings(new ProgramSettings());
    if (!settings->load()) return nullptr;
    return settings;
}

namespace {

// Only values that could be meant: a cap of 0 or less leaves the default.
int32_t positiveSetting(const Settings& file, const char* key) {
    if (!file.has("Settings", key)) return 0;
    const int32_t value = file.getInt("Settings", key, 0);
    return value > 0 ? value : 0;
}

}  // namespace

bool ProgramSettings::load() {
    std::shared_ptr<Settings> file = Settings::create(kFileName, false);
    if (!file) {
        Category = 0;
    } else {
        Category = file->getInt("Settings", "Category", Category);
        ImportMaxMegabytes = positiveSetting(*file, "ImportMaxMegabytes");
        ImportMaxEntries = positiveSetting(*file, "ImportMaxEntries");
        ImportMaxRatio = positiveSetting(*file, "ImportMaxRatio");
    }
    CourseImport::Limits limits;
    // The cast comes before the multiplication because the product can pass 32 bits: 4096
    // megabytes become 4294967296 bytes, one more than a uint32_t holds.
    if (ImportMaxMegabytes > 0) limits.maxTotalBytes = static_cast<uint64_t>(ImportMaxMegabytes) * 1024 * 1024;
    if (ImportMaxEntries > 0) limits.maxEntries = static_cast<uint64_t>(ImportMaxEntries);
    if (ImportMaxRatio > 0) limits.maxRatio = static_cast<uint64_t>(ImportMaxRatio);
    CourseImport::setLimits(limits);
    return true;
}

bool ProgramSettings::save() const {
    char line[128];
    std::snprintf(line, sizeof line, "Category = %d\n", static_cast<int>(Category));
    // The content is rebuilt from the fields, so other keys in the old file are not carried over.
    std::string content = std::string("[Settings]\n") + line;
    const std::pair<const char*, int32_t> caps[] = {{"ImportMaxMegabytes", ImportMaxMegabytes},
                                                   {"ImportMaxEntries", ImportMaxEntries},
                                                   {"ImportMaxRatio", ImportMaxRatio}};
    for (const auto& cap : caps) {
        if (cap.second > 0) content += std::string(cap.first) + " = " + std::to_string(cap.second) + "\n";
    }
    if (!writeFileWhole(kFileName, content)) {
        Log::error("Unable to write settings file.");
        return false;
    }
    return true;
}

}  // namespace editor
