/*
 * Builds one map from "key.language" to text out of INI files and answers lookups from it. load()
 * hands each file to parse(), which collects the values in a map of its own and merges them into
 * texts_ once the whole file has been read. translate() uses the language_ that load() set last.
 */
#include "common/Translations.h"

#include "common/File.h"
#include "common/IniReader.h"
#include "common/Strings.h"

#include <new>
#include <vector>

namespace {

// Collects a translation file's values the way the settings reader stores them:
// "section.name" lower-cased, repeated names joined by line feeds.
struct Collector {
    std::shared_ptr<INIReader> keys;  // only its key rule is used
    std::map<std::string, std::string> values;
};

int collect(void* context, const char* section, const char* name, const char* value) {
    Collector* c = static_cast<Collector*>(context);
    std::string& stored = c->values[c->keys->BuildKey(section, name)];
    // Values "a" and "b" under one name are stored as "a\nb"; nothing is put before the first.
    if (!stored.empty()) stored += "\n";
    stored += value;
    return 1;
}

}  // namespace

std::shared_ptr<Translations> Translations::create(const std::string& folder, const std::string& language) {
    std::shared_ptr<Translations> translations(new (std::nothrow) Translations());
    if (!translations) return translations;
    translations->load(folder, language);
    return translations;
}

bool Translations::load(const std::string& folder, const std::string& language) {
    if (directoryExists(folder)) {
        std::string pattern = folder;
        appendPathSeparator(pattern);
        std::string prefix = pattern;
        pattern += "*.ini";
        std::vector<std::string> names;
        if (!listFiles(pattern, names)) return true;
        for (const std::string& name : names) {
            // Stopping here keeps the texts of the files already merged but leaves language_
            // unchanged. In a new object it is then still empty, so translate() finds English
            // texts only.
            if (!parse(prefix + name)) return true;
        }
    } else if (!parse("Translations.ini")) {
        return true;
    }
    language_ = language;
    return true;
}

bool Translations::parse(const std::string& path) {
    Collector collector;
    collector.keys = INIReader::createFromString(std::string(), true);
    if (!collector.keys) return false;
    // A file that fails here adds nothing to texts_, since the merge comes after it.
    if (parseIniFile(path, collect, &collector) != 0) return false;
    static const std::string languagePrefix = "language:";
    for (const auto& entry : collector.values) {
        if (entry.first.compare(0, languagePrefix.size(), languagePrefix) == 0) continue;
        // emplace leaves an existing entry alone, which is what makes the earlier file win.
        texts_.emplace(entry.first, entry.second);
    }
    return true;
}

std::string Translations::translate(const std::string& key) const {
    if (key.empty() || (key[0] >= '0' && key[0] <= '9')) return key;
    // For key "Save" and language "German" this tries "save.german", then "save.english", then
    // returns "Save" itself. Lower case is needed because the stored keys are lower-cased.
    std::string lookup = key + "." + language_;
    toLowerInPlace(lookup);
    auto it = texts_.find(lookup);
    if (it != texts_.end()) return it->second;
    if (language_ != "English") {
        std::string english = key + ".english";
        toLowerInPlace(english);
        it = texts_.find(english);
        if (it != texts_.end()) return it->second;
    }
    return key;
}
