/*
 * Parses INI text line by line and keeps the values in a map that typed getters read. parseIniFile
 * and parseIniString open a stream and hand it to parseIniStream, which calls a handler for each
 * name with its value and again for each continuation line. INIReader passes AddValue as that
 * handler and itself as the context; Settings holds the filled reader and forwards to it. A parse
 * result other than 0 makes the factories return null, so they deliver an object only for input
 * without a bad line.
 */
#include "common/IniReader.h"

#include "common/File.h"
#include "common/Log.h"
#include "common/Strings.h"

#include <cctype>
#include <cstring>

namespace {

// fgets gets this size and keeps one byte for the NUL. A longer line arrives in several pieces,
// each counted and parsed as a line: 250 bytes come as 199 and 51.
constexpr int kMaxLine = 200;     // a piece holds at most 199 bytes
constexpr size_t kMaxName = 127;  // section names and remembered names

// Unlike isspace this does not depend on the locale and accepts negative char values; bytes from
// 0x80 up, as in UTF-8 text, are not blanks.
bool isSpaceByte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Overwrites trailing blanks with NULs in place and returns s itself. The test p > s ends the walk
// at the start, so an all-blank string becomes empty.
char* rstrip(char* s) {
    char* p = s + std::strlen(s);
    while (p > s && isSpaceByte(*--p)) *p = '\0';
    return s;
}

char* lskip(char* s) {
    while (*s && isSpaceByte(*s)) ++s;
    return s;
}

// The first of chars (or, with none, the end), stopping at a ";" that directly
// follows whitespace.
char* findCharsOrComment(char* s, const char* chars) {
    // Nothing precedes s, so a ';' at s itself is ordinary text. In "a;b" the ';' is passed over,
    // in "a ;b" the scan stops at it.
    bool wasSpace = false;
    while (*s && (!chars || !std::strchr(chars, *s)) && !(wasSpace && *s == ';')) {
        wasSpace = isSpaceByte(*s);
        ++s;
    }
    return s;
}

std::string cut(const char* s, size_t n) {
    std::string t(s);
    if (t.size() > n) t.resize(n);
    return t;
}

}  // namespace

int parseIniStream(FILE* stream, IniHandler handler, void* context) {
    char line[kMaxLine];
    std::string section;
    std::string prevName;
    int lineno = 0;
    // Keeps the number of the first bad line only. Parsing goes on after it, so the handler still
    // sees the good lines that follow.
    int error = 0;

    while (std::fgets(line, kMaxLine, stream)) {
        ++lineno;
        char* start = line;
        // A UTF-8 byte order mark would otherwise become part of the first name or hide a '[' or
        // ';' there. The && chain stops at the first mismatch, so a short line is not read past
        // its NUL.
        if (lineno == 1 && static_cast<unsigned char>(start[0]) == 0xEF &&
            static_cast<unsigned char>(start[1]) == 0xBB && static_cast<unsigned char>(start[2]) == 0xBF)
            start += 3;
        char* pieceStart = start;
        // rstrip takes the line end with it, CR included, so CR LF files parse like LF files. If
        // start now lies beyond pieceStart, the line was indented.
        start = lskip(rstrip(start));

        // Tested before the indent, so a comment line neither extends a value nor ends it: an
        // indented line after the comment still continues the earlier name.
        if (*start == ';' || *start == '#') {
            continue;
        } else if (!prevName.empty() && *start && start > pieceStart) {
            // An indented line continues the value of the name above.
            if (!handler(context, section.c_str(), prevName.c_str(), start) && !error) error = lineno;
        } else if (*start == '[') {
            // The ';' rule holds here too: in "[a ;b]" the scan stops before the bracket and the
            // line is bad. Text after the ']' is ignored.
            char* end = findCharsOrComment(start + 1, "]");
            if (*end == ']') {
                *end = '\0';
                section = cut(start + 1, kMaxName);
                // Otherwise an indented first line of the new section would be taken as more of
                // the last value before the header.
                prevName.clear();
            } else if (!error) {
                error = lineno;
            }
        } else if (*start) {
            char* end = findCharsOrComment(start, "=");
            // A ':' separates only where no '=' is found before a comment: "a:b=c" gives the name
            // "a:b" and the value "c", while "a:b" gives "a" and "b".
            if (*end != '=') end = findCharsOrComment(start, ":");
            if (*end == '=' || *end == ':') {
                *end = '\0';
                char* name = rstrip(start);
                char* value = lskip(end + 1);
                // For "a = 5 ; note" the value starts as "5 ; note", the cut at ';' leaves "5 "
                // and the rstrip below leaves "5".
                char* comment = findCharsOrComment(value, nullptr);
                if (*comment) *comment = '\0';
                rstrip(value);
                prevName = cut(name, kMaxName);
                if (!handler(context, section.c_str(), name, value) && !error) error = lineno;
            } else if (!error) {
                error = lineno;
            }
        }
    }
    return error;
}

int parseIniFile(const std::string& path, IniHandler handler, void* context) {
    FILE* f = std::fopen(resolvePath(path).c_str(), "rb");
    if (!f) return -1;
    int result = parseIniStream(f, handler, context);
    std::fclose(f);
    return result;
}

int parseIniString(const std::string& text, IniHandler handler, void* context) {
    // fmemopen may refuse a size of 0, which would turn empty text into a failure; here it is
    // valid input without values.
    if (text.empty()) return 0;
    // The stream reads the bytes of text itself. The cast only suits fmemopen's signature, as a
    // read stream does not write to them.
    FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
    if (!f) return -1;
    int result = parseIniStream(f, handler, context);
    std::fclose(f);
    return result;
}

// INIReader -------------------------------------------------------------------------

std::shared_ptr<INIReader> INIReader::create(const std::string& path, bool lowerCaseKeys) {
    std::shared_ptr<INIReader> reader(new INIReader(lowerCaseKeys));
    // One bad line is enough for null; the values already collected go with the reader.
    if (parseIniFile(path, &INIReader::AddValue, reader.get()) != 0) return nullptr;
    return reader;
}

std::shared_ptr<INIReader> INIReader::createFromString(const std::string& text, bool lowerCaseKeys) {
    std::shared_ptr<INIReader> reader(new INIReader(lowerCaseKeys));
    if (parseIniString(text, &INIReader::AddValue, reader.get()) != 0) return nullptr;
    return reader;
}

std::string INIReader::BuildKey(const std::string& section, const std::string& name) const {
    std::string key = section.empty() ? name : section + "." + name;
    // Section and name are folded together: "Video" and "Width" become "video.width". Getters
    // build their key here as well, so they must not fold it themselves.
    if (lowerCase_) toLowerInPlace(key);
    return key;
}

int INIReader::AddValue(void* context, const char* section, const char* name, const char* value) {
    INIReader* reader = static_cast<INIReader*>(context);
    std::string key = reader->BuildKey(section, name);
    std::string& stored = reader->values_[key];
    // A repeated key and a continuation line both end up here and are joined by a line break: "a =
    // 1" twice stores "1\n1". An earlier empty value leaves no break behind.
    if (!stored.empty()) stored += "\n";
    stored += value;
    std::string s(section);
    bool known = false;
    // Compared and kept as written, without case folding. A header with no value under it never
    // gets here and so is not listed; values above the first header list the empty name.
    for (const auto& existing : reader->sections_) {
        if (existing == s) {
            known = true;
            break;
        }
    }
    if (!known) reader->sections_.push_back(s);
    // No value is refused, so with this handler only malformed lines make a parse fail.
    return 1;
}

std::string INIReader::Get(const std::string& section, const std::string& name, const std::string& defaultValue) const {
    auto it = values_.find(BuildKey(section, name));
    return it == values_.end() ? defaultValue : it->second;
}

bool INIReader::Has(const std::string& section, const std::string& name) const {
    return values_.count(BuildKey(section, name)) != 0;
}

bool INIReader::GetBool(const std::string& section, const std::string& name, bool defaultValue) const {
    // With "" as the default, a missing key and an empty value look the same. Text that is none of
    // the words below also gives defaultValue, without a log entry.
    std::string v = Get(section, name, "");
    if (v.empty()) return defaultValue;
    toLowerInPlace(v);
    if (v == "true" || v == "yes" || v == "on" || v == "1") return true;
    if (v == "false" || v == "no" || v == "off" || v == "0") return false;
    return defaultValue;
}

int32_t INIReader::GetInteger(const std::string& section, const std::string& name, int32_t defaultValue) const {
    std::string v = Get(section, name, "");
    if (v.empty()) return defaultValue;
    int32_t out = 0;
    // out is used only when the parse reports None; both failures are logged and then leave the
    // switch for the default.
    switch (parseLong32(v, out)) {
    case ParseError::None: return out;
    case ParseError::Invalid: Log::error("GetInteger: Error %s", "invalid stol argument"); break;
    case ParseError::Range: Log::error("GetInteger: Error %s", "stol argument out of range"); break;
    }
    return defaultValue;
}

double INIReader::GetReal(const std::string& section, const std::string& name, double defaultValue) const {
    std::string v = Get(section, name, "");
    if (v.empty()) return defaultValue;
    double out = 0;
    switch (parseDouble(v, out)) {
    case ParseError::None: return out;
    case ParseError::Invalid: Log::error("GetReal: Error %s", "invalid stod argument"); break;
    case ParseError::Range: Log::error("GetReal: Error %s", "stod argument out of range"); break;
    }
    return defaultValue;
}

// Settings --------------------------------------------------------------------------

std::shared_ptr<Settings> Settings::create(const std::string& path, bool lowerCaseKeys) {
    auto reader = INIReader::create(path, lowerCaseKeys);
    // Returning here keeps a Settings from being built around a null reader, so the caller has one
    // pointer to test.
    if (!reader) return nullptr;
    return std::shared_ptr<Settings>(new Settings(reader));
}

std::shared_ptr<Settings> Settings::createFromString(const std::string& text, bool lowerCaseKeys) {
    auto reader = INIReader::createFromString(text, lowerCaseKeys);
    if (!reader) return nullptr;
    return std::shared_ptr<Settings>(new Settings(reader));
}

bool Settings::getBool(const std::string& section, const std::string& key, bool defaultValue) const {
    return reader_ ? reader_->GetBool(section, key, defaultValue) : defaultValue;
}

int32_t Settings::getInt(const std::string& section, const std::string& key, int32_t defaultValue) const {
    return reader_ ? reader_->GetInteger(section, key, defaultValue) : defaultValue;
}

float Settings::getFloat(const std::string& section, const std::string& key, float defaultValue) const {
    // The float default passes through double and back unchanged; a value from the file is parsed
    // as double and loses precision only here.
    return reader_ ? static_cast<float>(reader_->GetReal(section, key, defaultValue)) : defaultValue;
}

std::string Settings::getString(const std::string& section, const std::string& key, const std::string& defaultValue) const {
    return reader_ ? reader_->Get(section, key, defaultValue) : defaultValue;
}

bool Settings::has(const std::string& section, const std::string& key) const {
    return reader_ && reader_->Has(section, key);
}

std::vector<std::string> Settings::sections() const {
    // The list is returned by value, so it stays valid after the reader is gone.
    return reader_ ? reader_->sections() : std::vector<std::string>();
}
