#pragma once
// Text conversions that log malformed input and fall back to the caller's
// default, UTF-8 / UTF-16 conversion, settings lines, local date and time, hash.
// Numbers are read and written without regard to the user's locale.
#include <cstdint>
#include <ctime>
#include <string>

std::string boolToString(bool value);
bool convertStringToBool(const std::string& text, bool defaultValue);
int32_t convertStringToInt(const std::string& text, int32_t defaultValue);
float convertStringToFloat(const std::string& text, float defaultValue);
uint32_t convertHexStringToUnsigned32(const std::string& text, uint32_t defaultValue);
void toLowerInPlace(std::string& text);

// Locale-free parsing in the manner of the C library's strtol / strtod:
// leading whitespace, optional sign, digits; trailing text ignored.
// Return false with error "invalid" or "range".
enum class ParseError { None, Invalid, Range };
ParseError parseLong32(const std::string& text, int32_t& out);
ParseError parseDouble(const std::string& text, double& out);
ParseError parseUnsigned32Hex(const std::string& text, uint32_t& out);
// Locale-free "%f"-style formatting.
std::string formatDouble(double value, int decimals);

// Malformed input never throws: invalid sequences become U+FFFD and are logged.
std::u16string utf8ToWide(const std::string& text);
std::string wideToUtf8(const std::u16string& text);
// Strict check, for callers that must refuse rather than repair.
bool isValidUtf8(const std::string& text);
// Windows-1252 bytes to UTF-8 (for names that are not UTF-8).
std::string cp1252ToUtf8(const std::string& text);

// True when a byte is a control character (below 0x20, line breaks and tabs
// included, or 0x7f): such a value would change what a settings line says.
bool holdsControlCharacter(const std::string& text);

// "key = value\n" lines of the settings files.
std::string settingLineString(const std::string& key, const std::string& value);
std::string settingLineInt(const std::string& key, int32_t value);
std::string settingLineFloat(const std::string& key, float value, bool twoDecimals);
std::string settingLineBool(const std::string& key, bool value);

// Local date and time now, in the user's locale, from date and time pictures:
// "d" "dd" day, "ddd" "dddd" day name, "M" "MM" month, "MMM" "MMMM" month name,
// "y" "yy" "yyyy" year, "g" era; "h" "hh" 12-hour, "H" "HH" 24-hour, "m" "mm"
// minutes, "t" "tt" AM/PM marker; text in single quotes ('' is one quote) and
// every other character are copied. An empty picture gives the locale's own
// form. Times leave out seconds (and the separator before them).
std::string formatDate(const std::string& picture);
std::string formatTime(const std::string& picture);
std::string formatDateTime(const std::string& datePicture, const std::string& timePicture);
// The same for a given local time.
std::string formatDateOf(const std::tm& when, const std::string& picture);
std::string formatTimeOf(const std::tm& when, const std::string& picture);

// "&", "<" and ">" as the predefined entities, for text placed in HTML or XML.
std::string escapeMarkup(const std::string& text);

// djb2 over the bytes taken as signed 8-bit values, wrapping at 32 bits.
uint32_t hashString(const std::string& text);
