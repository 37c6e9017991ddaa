#pragma once
// User-interface texts per language from the INI files of the folder
// "Translations": each section is a text key, each name in it a language.
// Lookups fall back to English and then to the key itself.
#include <map>
#include <memory>
#include <string>

class Translations {
public:
    // New translations after load(folder, language). The player passes its shell's
    // language, the editors the language of their GlobalSettings ("English"
    // without them).
    static std::shared_ptr<Translations> create(const std::string& folder,
                                                const std::string& language = "English");

    // Parses every "*.ini" of the folder (or "Translations.ini" in the working folder
    // when the folder does not exist); the current language is set only when all
    // of them were read. Always true.
    bool load(const std::string& folder, const std::string& language);
    // One file into the map (earlier entries win); false when it is missing or malformed.
    bool parse(const std::string& path);
    // The key's text; never fails.
    std::string translate(const std::string& key) const;

    const std::string& language() const { return language_; }

private:
    Translations() = default;
    std::string language_;
    std::map<std::string, std::string> texts_;
};
