#pragma once
// Value formats, escaping and reading rules of the course files (".crs"),
// shared by the course editor's writer and readers and the player's readers.
//
// Layout: XML without declaration, comments or attributes; one element per line,
// one tab of indentation per level; every value is element text. Text values
// escape "&", "<" and ">" as the predefined entities. Integers "%d", reals "%f"
// (six decimals, "." whatever the locale), booleans "true"/"false", colours
// "%06X" (RRGGBB).
#include <cstdint>
#include <string>

#include <tinyxml2.h>

// Line end of every line of a course file (text mode).
extern const char* const kCourseLineEnd;
// Largest course file that is read; a larger one is refused like an unreadable one.
constexpr size_t kMaxCourseFileBytes = 64u * 1024u * 1024u;

// Escaping and value formats ---------------------------------------------------
std::string escapeCourseText(const std::string& text);
std::string formatCourseInt(int32_t value);
// Fixed notation with six decimals; a value that is not finite is written as 0.
std::string formatCourseReal(float value);
std::string formatCourseBool(bool value);
// Six upper-case hexadecimal digits of the low 24 bits.
std::string formatCourseColor(uint32_t rgb);
// R, G and B in 0..1, each times 255 truncated toward zero (clamped to 0..255).
uint32_t courseColorFromFloats(float r, float g, float b);
// The channels of RRGGBB, each byte / 255.
void courseColorToFloats(uint32_t rgb, float& r, float& g, float& b);

// One value line: indentation, start tag, value, end tag, line end. The text form
// escapes the value; an empty value gives the empty element.
std::string courseValueLine(const std::string& indent, const char* tag, const std::string& text);
std::string courseOpenLine(const std::string& indent, const char* tag);
std::string courseCloseLine(const std::string& indent, const char* tag);

// Reading ------------------------------------------------------------------------
enum class CourseXmlStatus { Ok, Unreadable, NoNodes };

// Reads and parses a course file whole (entities decoded, whitespace kept, a UTF-8
// byte-order mark skipped). Unreadable when the file cannot be opened, is larger
// than kMaxCourseFileBytes or does not parse; NoNodes when it holds no element.
// Logs nothing: the course reader reports "Unable to load course %s" or
// "Unable to find any child nodes".
CourseXmlStatus loadCourseXml(const std::string& path, tinyxml2::XMLDocument& doc);
CourseXmlStatus parseCourseXml(const std::string& text, tinyxml2::XMLDocument& doc);
// The course element: the document's root element, whatever its name.
const tinyxml2::XMLElement* courseRootElement(const tinyxml2::XMLDocument& doc);

// An element "has content" when it has at least one child node; readers skip
// the others, so the field keeps its default.
bool courseHasContent(const tinyxml2::XMLElement* element);
// The first element child with content, and the next sibling element with content.
const tinyxml2::XMLElement* firstCourseChild(const tinyxml2::XMLElement* parent);
const tinyxml2::XMLElement* nextCourseChild(const tinyxml2::XMLElement* element);
// Exact, case-sensitive name test.
bool courseNameIs(const tinyxml2::XMLElement* element, const char* name);
// The text of the element's first child node (decoded); empty when that node is
// not text.
std::string courseText(const tinyxml2::XMLElement* element);
// Conversions by the shared string conversions: malformed text logs and gives
// 0, 0.0 or 0 (black); a boolean is true exactly when its text, lower-cased, is "true".
int32_t courseInt(const tinyxml2::XMLElement* element);
float courseReal(const tinyxml2::XMLElement* element);
bool courseBool(const tinyxml2::XMLElement* element);
// Hexadecimal with an optional "0x" / "0X".
uint32_t courseColor(const tinyxml2::XMLElement* element);
