/*
 * Converts text to and from numbers, switches, Unicode encodings, settings lines and dates. Number
 * reading has two layers: the parse functions return a ParseError and leave the output alone on
 * failure, and the convert functions on top of them log the error and return the caller's default.
 * Date and time output goes through one picture expander, which formatDate() and formatTime() feed
 * with the local clock and formatDateOf() and formatTimeOf() with a given time. Nothing here keeps
 * state between calls.
 */
#include "common/Strings.h"

#include "common/Log.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <utf8.h>

namespace {

// A fixed set of six ASCII characters, so the result does not vary with the locale as std::isspace
// can.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Returns text.size() when only white space is left, so callers must check the index before
// reading there.
size_t skipSpace(const std::string& t, size_t i) {
    while (i < t.size() && isSpace(t[i])) ++i;
    return i;
}

// The -1 for other characters also serves as the end-of-number test in parseUnsigned32Hex().
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string boolToString(bool value) { return value ? "true" : "false"; }

bool convertStringToBool(const std::string& text, bool defaultValue) {
    // The default is for empty text only. Other text is true if it spells "true" in any case, else
    // false, so "1" and "yes" give false even when the default is true.
    if (text.empty()) return defaultValue;
    std::string t = text;
    toLowerInPlace(t);
    return t == "true";
}

// Reads optional white space, a sign and decimal digits, and ignores what follows: " -12abc" gives
// -12. Text without a digit at that place is Invalid.
ParseError parseLong32(const std::string& text, int32_t& out) {
    size_t i = skipSpace(text, 0);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return ParseError::Invalid;
    int64_t value = 0;
    bool overflow = false;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        if (!overflow) {
            value = value * 10 + (text[i] - '0');
            // The limit is one above INT32_MAX because the sign is applied later: "-2147483648"
            // must pass, while "2147483648" is turned down by the range test below. After an
            // overflow the loop still walks over the digits but stops adding, so the 64-bit value
            // cannot overflow itself.
            if (value > int64_t(INT32_MAX) + 1) overflow = true;
        }
    }
    if (negative) value = -value;
    if (overflow || value > INT32_MAX || value < INT32_MIN) return ParseError::Range;
    out = static_cast<int32_t>(value);
    return ParseError::None;
}

// White space and the sign are handled here because from_chars skips no spaces and accepts no plus
// sign. The decimal separator is a point in every locale, and text after the number is ignored: "
// +1.5e2x" gives 150.
ParseError parseDouble(const std::string& text, double& out) {
    size_t i = skipSpace(text, 0);
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    bool negative = false;
    if (first < last && (*first == '+' || *first == '-')) {
        negative = *first == '-';
        ++first;
    }
    // from_chars takes no sign of its own here; a second sign is not a number.
    if (first < last && (*first == '+' || *first == '-')) return ParseError::Invalid;
    double value = 0;
    auto res = std::from_chars(first, last, value, std::chars_format::general);
    if (res.ec == std::errc::invalid_argument) return ParseError::Invalid;
    if (res.ec == std::errc::result_out_of_range) return ParseError::Range;
    // The sign is put back last, so "-0" gives negative zero.
    out = negative ? -value : value;
    return ParseError::None;
}

ParseError parseUnsigned32Hex(const std::string& text, uint32_t& out) {
    size_t i = skipSpace(text, 0);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // The prefix is skipped only when a hex digit follows it. A bare "0x" is therefore read as the
    // digit 0 and stops at the x, giving 0 rather than Invalid.
    if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        hexDigit(text[i + 2]) >= 0)
        i += 2;
    if (i >= text.size() || hexDigit(text[i]) < 0) return ParseError::Invalid;
    uint64_t value = 0;
    bool overflow = false;
    for (; i < text.size() && hexDigit(text[i]) >= 0; ++i) {
        if (!overflow) {
            value = value * 16 + static_cast<uint64_t>(hexDigit(text[i]));
            if (value > UINT32_MAX) overflow = true;
        }
    }
    if (overflow) return ParseError::Range;
    uint32_t v = static_cast<uint32_t>(value);
    // A minus sign wraps modulo 2^32, as strtoul does with a 32-bit type: "-1" gives 0xFFFFFFFF.
    out = negative ? static_cast<uint32_t>(0u - v) : v;
    return ParseError::None;
}

int32_t convertStringToInt(const std::string& text, int32_t defaultValue) {
    // Empty text counts as a value not given and returns the default without a log entry;
    // malformed or out-of-range text is logged.
    if (text.empty()) return defaultValue;
    int32_t v = 0;
    switch (parseLong32(text, v)) {
    case ParseError::None: return v;
    case ParseError::Invalid: Log::error("convertStringToInt: Error %s", "invalid stoi argument"); break;
    case ParseError::Range: Log::error("convertStringToInt: Error %s", "stoi argument out of range"); break;
    }
    return defaultValue;
}

float convertStringToFloat(const std::string& text, float defaultValue) {
    if (text.empty()) return defaultValue;
    double v = 0;
    switch (parseDouble(text, v)) {
    case ParseError::None: return static_cast<float>(v);
    case ParseError::Invalid: Log::error("convertStringToFloat: Error %s", "invalid stod argument"); break;
    case ParseError::Range: Log::error("convertStringToFloat: Error %s", "stod argument out of range"); break;
    }
    return defaultValue;
}

uint32_t convertHexStringToUnsigned32(const std::string& text, uint32_t defaultValue) {
    if (text.empty()) return defaultValue;
    std::string t = text;
    // Puts the prefix in front of plain digits, so "FF" and "0xFF" both give 255.
    if (t.find("0x") == std::string::npos && t.find("0X") == std::string::npos) t = "0x" + t;
    uint32_t v = 0;
    switch (parseUnsigned32Hex(t, v)) {
    case ParseError::None: return v;
    case ParseError::Invalid:
        Log::error("convertHexStringToUnsigned32: Error %s", "invalid stoul argument");
        break;
    case ParseError::Range:
        Log::error("convertHexStringToUnsigned32: Error %s", "stoul argument out of range");
        break;
    }
    return defaultValue;
}

void toLowerInPlace(std::string& text) {
    // std::tolower is defined only for unsigned char values and EOF, so bytes from 0x80 up must
    // not reach it as negative numbers.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::string formatDouble(double value, int decimals) {
    // The longest double has 309 digits before the point; with sign and point that leaves room for
    // 89 decimals. A result that does not fit comes back as "0".
    char buf[400];
    // to_chars writes a point in every locale, which keeps settings files readable when the locale
    // changes: 2.5 with two decimals gives "2.50".
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (res.ec != std::errc()) return "0";
    return std::string(buf, res.ptr);
}

// UTF-8 / UTF-16 ------------------------------------------------------------------

bool isValidUtf8(const std::string& text) { return utf8::is_valid(text.begin(), text.end()); }

std::u16string utf8ToWide(const std::string& text) {
    std::u16string out;
    try {
        // Valid text is converted directly. Otherwise bad sequences are first replaced, so the
        // caller still gets the readable part, and an exception along the way yields an empty
        // text.
        if (utf8::is_valid(text.begin(), text.end())) {
            utf8::utf8to16(text.begin(), text.end(), std::back_inserter(out));
            return out;
        }
        Log::error("utf8ToWide: Error %s", "invalid UTF-8 text, replaced");
        std::string fixed;
        utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(fixed));
        out.clear();
        utf8::utf8to16(fixed.begin(), fixed.end(), std::back_inserter(out));
    } catch (const std::exception& e) {
        Log::error("utf8ToWide: Error %s", e.what());
        out.clear();
    }
    return out;
}

std::string wideToUtf8(const std::u16string& text) {
    std::string out;
    bool bad = false;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
                // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + 0xF400 +
                // 0x200 = 0x1F600. The extra step of i then passes over the second half.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
                ++i;
            } else {
                // A high half with no low half after it becomes U+FFFD; the next unit is not
                // consumed and is judged on its own.
                cp = 0xFFFD;
                bad = true;
            }
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            cp = 0xFFFD;
            bad = true;
        }
        utf8::append(static_cast<char32_t>(cp), std::back_inserter(out));
    }
    // One log entry per text, however many units were replaced.
    if (bad) Log::error("wideToUtf8: Error %s", "lone surrogate in UTF-16 text, replaced");
    return out;
}

std::string cp1252ToUtf8(const std::string& text) {
    // Code points for bytes 0x80 to 0x9F, the only range where Windows-1252 differs from Latin-1.
    // Byte 0x80 takes entry 0, U+20AC; the five bytes without a character give U+FFFD. Bytes
    // outside the range are their own code points.
    static const uint16_t high[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                      0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    std::string out;
    for (unsigned char c : text) {
        uint32_t cp = c;
        if (c >= 0x80 && c < 0xA0) cp = high[c - 0x80];
        utf8::append(static_cast<char32_t>(cp), std::back_inserter(out));
    }
    return out;
}

// Settings lines -----------------------------------------------------------------

bool holdsControlCharacter(const std::string& text) {
    // Read as unsigned, since the bytes of non-ASCII UTF-8 would be negative in a signed char and
    // pass for control characters. Tab and line breaks do count as such.
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) return true;
    }
    return false;
}

std::string settingLineString(const std::string& key, const std::string& value) {
    // Key and value go in unescaped, so neither may hold a line break: it would end the setting
    // early.
    return key + " = " + value + "\n";
}

std::string settingLineInt(const std::string& key, int32_t value) {
    return key + " = " + std::to_string(value) + "\n";
}

std::string settingLineFloat(const std::string& key, float value, bool twoDecimals) {
    // 0.5 becomes "0.50" with twoDecimals and "0.500000" without.
    return key + " = " + formatDouble(static_cast<double>(value), twoDecimals ? 2 : 6) + "\n";
}

std::string settingLineBool(const std::string& key, bool value) { return key + " = " + boolToString(value) + "\n"; }

// Date and time --------------------------------------------------------------------

namespace {

bool localNow(std::tm& local) {
    std::time_t now = std::time(nullptr);
    // localtime_r fills the caller's structure, whereas localtime shares a static one between
    // callers.
    return localtime_r(&now, &local) != nullptr;
}

std::string strftimeText(const std::tm& when, const char* format) {
    char buf[1024];
    // strftime returns 0 when the result does not fit and leaves the buffer undefined, so the text
    // is built from the count and is then empty.
    size_t n = std::strftime(buf, sizeof buf, format, &when);
    return std::string(buf, n);
}

std::string twoDigits(int value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", value);
    return buf;
}

// Expands a date or time picture. Runs of one picture letter are one element;
// quoted text is copied without its quotes.
std::string expandPicture(const std::tm& when, const std::string& picture, bool date) {
    // Works from left to right on one element at a time, and i ends each pass behind what was
    // consumed. In the C locale the time picture "h:mm tt" at 14:05 gives "2:05 PM".
    std::string out;
    size_t i = 0;
    while (i < picture.size()) {
        const char c = picture[i];
        if (c == '\'') {
            ++i;
            while (i < picture.size()) {
                if (picture[i] == '\'') {
                    // Two quotes in a row inside quoted text stand for one quote, so 'o''clock'
                    // gives o'clock. Without a closing quote the rest of the picture is copied.
                    if (i + 1 < picture.size() && picture[i + 1] == '\'') {
                        out += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                out += picture[i++];
            }
            continue;
        }
        size_t run = 1;
        while (i + run < picture.size() && picture[i + run] == c) ++run;
        // Case matters, and each mode has its own letters: "MM" is the month in a date picture but
        // is copied unchanged in a time picture, where "mm" is the minutes.
        const std::string letters = date ? "dMyg" : "hHmst";
        if (letters.find(c) == std::string::npos) {
            out.append(picture, i, run);
            i += run;
            continue;
        }
        if (date) {
            switch (c) {
                case 'd':
                    if (run == 1) out += std::to_string(when.tm_mday);
                    else if (run == 2) out += twoDigits(when.tm_mday);
                    else out += strftimeText(when, run == 3 ? "%a" : "%A");
                    break;
                case 'M':
                    if (run == 1) out += std::to_string(when.tm_mon + 1);
                    else if (run == 2) out += twoDigits(when.tm_mon + 1);
                    else out += strftimeText(when, run == 3 ? "%b" : "%B");
                    break;
                case 'y': {
                    const int year = when.tm_year + 1900;
                    // The year 1905 gives "5" for one letter, "05" for two and "1905" for three or
                    // more.
                    if (run == 1) out += std::to_string(year % 100);
                    else if (run == 2) out += twoDigits(year % 100);
                    else out += std::to_string(year);
                    break;
                }
                default:  // 'g': the era
                    out += when.tm_year + 1900 > 0 ? "A.D." : "B.C.";
                    break;
            }
        } else {
            switch (c) {
                case 'h': {
                    // Hours 0 and 12 both show as 12, and 13 shows as 1.
                    const int h12 = when.tm_hour % 12 == 0 ? 12 : when.tm_hour % 12;
                    out += run == 1 ? std::to_string(h12) : twoDigits(h12);
                    break;
                }
                case 'H':
                    out += run == 1 ? std::to_string(when.tm_hour) : twoDigits(when.tm_hour);
                    break;
                case 'm':
                    out += run == 1 ? std::to_string(when.tm_min) : twoDigits(when.tm_min);
                    break;
                // With "HH:mm:ss" at 14:05 the output holds "14:05:" here and ends as "14:05".
                // Trailing characters go until a letter or digit is met, quoted punctuation
                // included.
                case 's': {
                    // No seconds: drop the separator written since the last element as well.
                    while (!out.empty() && !std::isalnum(static_cast<unsigned char>(out.back()))) out.pop_back();
                    break;
                }
                default: {  // 't': AM/PM marker, its first letter for one 't'
                    const std::string marker = strftimeText(when, "%p");
                    // A locale may have no marker; substr(0, 1) of an empty text is valid and
                    // stays empty.
                    out += run == 1 ? marker.substr(0, 1) : marker;
                    break;
                }
            }
        }
        i += run;
    }
    return out;
}

}  // namespace

std::string formatDateOf(const std::tm& when, const std::string& picture) {
    // An empty picture means the locale's own date form. Day names, here and in pictures, come
    // from tm_wday, so a caller that fills the structure by hand must set that field too.
    if (picture.empty()) return strftimeText(when, "%x");
    return expandPicture(when, picture, true);
}

std::string formatTimeOf(const std::tm& when, const std::string& picture) {
    // Without a picture the time is in 24-hour form, whatever the locale prefers.
    if (picture.empty()) return strftimeText(when, "%H:%M");
    return expandPicture(when, picture, false);
}

std::string formatDate(const std::string& picture) {
    std::tm local{};
    // If the local time cannot be had, the result is empty rather than a made-up date.
    if (!localNow(local)) return std::string();
    return formatDateOf(local, picture);
}

std::string formatTime(const std::string& picture) {
    std::tm local{};
    if (!localNow(local)) return std::string();
    return formatTimeOf(local, picture);
}

std::string formatDateTime(const std::string& datePicture, const std::string& timePicture) {
    // The space is written even if one half is empty.
    return formatDate(datePicture) + " " + formatTime(timePicture);
}

uint32_t hashString(const std::string& text) {
    uint32_t hash = 5381;
    // Multiplies by 33 and adds the byte, wrapping modulo 2^32: "A" gives 5381 * 33 + 65 = 177638.
    // The cast to signed char makes bytes from 0x80 up count as negative on every platform (0xE9
    // adds -23); without it the hash of non-ASCII text would depend on the compiler's plain char.
    for (char c : text) hash = hash * 33u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
    return hash;
}

std::string escapeMarkup(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 8);
    // Each input character is examined once, so the ampersand that begins an inserted entity is
    // not escaped again. Text that already holds entities does get its ampersands escaped, so call
    // this once per text. Quotes pass unchanged, which suits element content but not quoted
    // attribute values.
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}
