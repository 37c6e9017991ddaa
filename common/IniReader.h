/*
 * Declares a callback parser and two layers over it: INIReader owns the parsed values, and
 * Settings shares ownership of an INIReader and narrows reals to float. A handler returns nonzero
 * to accept a value, while 0 marks its line as bad. The constructors are private, so objects come
 * from the static factories, whose result must be tested for null before a getter is called.
 */
#pragma once
// The INI dialect of every settings file: a line parser, INIReader (values in a
// map keyed by "section.name") and Settings, the typed wrapper.
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using IniHandler = int (*)(void* context, const char* section, const char* name, const char* value);

// -1 when the file cannot be opened, else parseIniStream's result.
int parseIniFile(const std::string& path, IniHandler handler, void* context);
// 0 when every line was good, else the number of the first bad line.
int parseIniStream(FILE* stream, IniHandler handler, void* context);
// 0 for empty text, -1 when no stream can be opened on it, else parseIniStream's result.
int parseIniString(const std::string& text, IniHandler handler, void* context);

class INIReader {
public:
    static std::shared_ptr<INIReader> create(const std::string& path, bool lowerCaseKeys);
    static std::shared_ptr<INIReader> createFromString(const std::string& text, bool lowerCaseKeys);

    // defaultValue stands in for an absent key only; a key with an empty value returns the empty
    // string.
    std::string Get(const std::string& section, const std::string& name, const std::string& defaultValue) const;
    bool GetBool(const std::string& section, const std::string& name, bool defaultValue) const;
    int32_t GetInteger(const std::string& section, const std::string& name, int32_t defaultValue) const;
    double GetReal(const std::string& section, const std::string& name, double defaultValue) const;
    // True also for a key with an empty value, which the boolean and number getters treat as
    // absent.
    bool Has(const std::string& section, const std::string& name) const;
    const std::vector<std::string>& sections() const { return sections_; }

    // The handler both factories pass to the parser; context must point to an INIReader.
    static int AddValue(void* context, const char* section, const char* name, const char* value);
    std::string BuildKey(const std::string& section, const std::string& name) const;

private:
    explicit INIReader(bool lowerCaseKeys) : lowerCase_(lowerCaseKeys) {}
    std::map<std::string, std::string> values_;
    // Each name once, in the order in which its first value came.
    std::vector<std::string> sections_;
    // Fixed before parsing, since stored keys and lookups must be folded by the same rule.
    bool lowerCase_;
};

class Settings {
public:
    static std::shared_ptr<Settings> create(const std::string& path, bool lowerCaseKeys = true);
    static std::shared_ptr<Settings> createFromString(const std::string& text, bool lowerCaseKeys = true);

    bool getBool(const std::string& section, const std::string& key, bool defaultValue) const;
    int32_t getInt(const std::string& section, const std::string& key, int32_t defaultValue) const;
    float getFloat(const std::string& section, const std::string& key, float defaultValue) const;
    std::string getString(const std::string& section, const std::string& key, const std::string& defaultValue) const;
    bool has(const std::string& section, const std::string& key) const;
    std::vector<std::string> sections() const;
    const std::shared_ptr<INIReader>& reader() const { return reader_; }

private:
    explicit Settings(std::shared_ptr<INIReader> reader) : reader_(std::move(reader)) {}
    std::shared_ptr<INIReader> reader_;
};
