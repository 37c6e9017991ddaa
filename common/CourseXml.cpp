/*
 * Converts course values to text and back, and loads course files into an XML document. On the
 * writing side the format functions produce the text and the line functions wrap it in tags,
 * escaping it once on the way. On the reading side loadCourseXml fetches the bytes and
 * parseCourseXml checks and parses them; after Ok, a reader takes the root element and walks its
 * children with firstCourseChild and nextCourseChild. The typed readers all build on courseText,
 * so they share its rule that the first child node alone counts.
 */
#include "common/CourseXml.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/File.h"
#include "common/Log.h"
#include "common/Strings.h"

const char* const kCourseLineEnd = "\n";

std::string escapeCourseText(const std::string& text) {
    return escapeMarkup(text);
}

std::string formatCourseInt(int32_t value) { return std::to_string(value); }

std::string formatCourseReal(float value) {
    if (!std::isfinite(value)) value = 0.0f;
    return formatDouble(static_cast<double>(value), 6);
}

std::string formatCourseBool(bool value) { return value ? "true" : "false"; }

std::string formatCourseColor(uint32_t rgb) {
    char buf[16];
    // Without the mask a value with its top byte set would print eight digits; 0xFF00FF7F gives
    // "00FF7F".
    std::snprintf(buf, sizeof buf, "%06X", static_cast<unsigned>(rgb & 0xFFFFFFu));
    return buf;
}

namespace {
uint32_t channel(float v) {
    // The negated test matters: NaN fails every comparison, so "v <= 0" would let it through to
    // the cast.
    if (!(v > 0.0f)) return 0;  // also NaN
    float scaled = v * 255.0f;
    // Tested before the cast, because converting a float beyond the range of uint32_t is
    // undefined; infinity ends here as well.
    if (scaled >= 255.0f) return 255;
    return static_cast<uint32_t>(scaled);  // truncation toward zero
}
}  // namespace

uint32_t courseColorFromFloats(float r, float g, float b) {
    // For 1, 0.5 and 0 the channels are 255, 127 (from 127.5) and 0, which makes 0xFF7F00.
    return channel(r) * 65536u + channel(g) * 256u + channel(b);
}

void courseColorToFloats(uint32_t rgb, float& r, float& g, float& b) {
    r = static_cast<float>((rgb >> 16) & 0xFF) / 255.0f;
    g = static_cast<float>((rgb >> 8) & 0xFF) / 255.0f;
    b = static_cast<float>(rgb & 0xFF) / 255.0f;
}

std::string courseValueLine(const std::string& indent, const char* tag, const std::string& text) {
    std::string line;
    const std::string escaped = escapeCourseText(text);
    // The 6 covers the two opening and two closing angle brackets, the slash and the line end. One
    // tab, the tag "Name" and 7 escaped characters need 1 + 7 + 8 + 6 = 22.
    line.reserve(indent.size() + escaped.size() + 2 * std::char_traits<char>::length(tag) + 6);
    line += indent;
    line += '<';
    line += tag;
    line += '>';
    line += escaped;
    line += "</";
    line += tag;
    line += '>';
    line += kCourseLineEnd;
    return line;
}

std::string courseOpenLine(const std::string& indent, const char* tag) {
    return indent + "<" + tag + ">" + kCourseLineEnd;
}

std::string courseCloseLine(const std::string& indent, const char* tag) {
    return indent + "</" + tag + ">" + kCourseLineEnd;
}

namespace {

// Where the root element begins: white space, an XML declaration, processing
// instructions, comments and a document type before it are passed over here,
// since the XML library refuses a processing instruction after a comment. An
// unterminated one leaves the rest to the library, which reports it.
size_t skipProlog(const std::string& text, size_t at) {
    for (;;) {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
        // The position can reach text.size() but not pass it, and there compare finds no match
        // instead of throwing.
        if (text.compare(at, 2, "<?") == 0) {
            const size_t end = text.find("?>", at + 2);
            if (end == std::string::npos) return at;
            at = end + 2;
        } else if (text.compare(at, 4, "<!--") == 0) {
            // The search starts behind the opening mark, so that its own two dashes cannot count
            // as part of the end mark.
            const size_t end = text.find("-->", at + 4);
            if (end == std::string::npos) return at;
            at = end + 3;
        } else if (text.compare(at, 9, "<!DOCTYPE") == 0) {
            size_t end = at + 9;
            int depth = 0;
            // Declarations in the square brackets of a document type hold ">" themselves, so a ">"
            // ends it only at depth 0.
            while (end < text.size() && (text[end] != '>' || depth > 0)) {
                if (text[end] == '[') ++depth;
                else if (text[end] == ']' && depth > 0) --depth;
                ++end;
            }
            if (end >= text.size()) return at;
            at = end + 1;
        } else {
            return at;
        }
    }
}

}  // namespace

CourseXmlStatus parseCourseXml(const std::string& text, tinyxml2::XMLDocument& doc) {
    size_t start = 0;
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
        start = 3;
    start = skipProlog(text, start);
    // The limit applies to what is left after the byte-order mark and the prolog. start is at most
    // text.size(), so the subtraction cannot wrap around.
    if (text.size() - start > kMaxCourseFileBytes) return CourseXmlStatus::Unreadable;
    doc.Clear();
    tinyxml2::XMLError err = doc.Parse(text.data() + start, text.size() - start);
    if (err == tinyxml2::XML_ERROR_EMPTY_DOCUMENT) return CourseXmlStatus::NoNodes;
    if (err != tinyxml2::XML_SUCCESS) return CourseXmlStatus::Unreadable;
    // Markup without an element can still parse, so this test is what lets callers use the root
    // element after Ok without a null check.
    if (!doc.RootElement()) return CourseXmlStatus::NoNodes;
    return CourseXmlStatus::Ok;
}

CourseXmlStatus loadCourseXml(const std::string& path, tinyxml2::XMLDocument& doc) {
    std::string resolved = resolvePath(path);
    FILE* f = std::fopen(resolved.c_str(), "rb");
    if (!f) return CourseXmlStatus::Unreadable;
    std::string text;
    bool ok = true;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        long size = std::ftell(f);
        // Checked before the buffer is sized, so an oversized file costs no memory. The 3 spare
        // bytes leave room for a byte-order mark; parseCourseXml then applies the exact limit.
        if (size < 0 || static_cast<unsigned long>(size) > kMaxCourseFileBytes + 3) ok = false;
        else {
            std::rewind(f);
            text.resize(static_cast<size_t>(size));
            if (size > 0 && std::fread(&text[0], 1, text.size(), f) != text.size()) ok = false;
        }
    } else {
        ok = false;
    }
    std::fclose(f);
    if (!ok) return CourseXmlStatus::Unreadable;
    return parseCourseXml(text, doc);
}

const tinyxml2::XMLElement* courseRootElement(const tinyxml2::XMLDocument& doc) { return doc.RootElement(); }

// A comment or a child element counts as content too, not just text.
bool courseHasContent(const tinyxml2::XMLElement* element) {
    return element && element->FirstChild() != nullptr;
}

const tinyxml2::XMLElement* firstCourseChild(const tinyxml2::XMLElement* parent) {
    if (!parent) return nullptr;
    const tinyxml2::XMLElement* e = parent->FirstChildElement();
    while (e && !courseHasContent(e)) e = e->NextSiblingElement();
    return e;
}

const tinyxml2::XMLElement* nextCourseChild(const tinyxml2::XMLElement* element) {
    if (!element) return nullptr;
    const tinyxml2::XMLElement* e = element->NextSiblingElement();
    while (e && !courseHasContent(e)) e = e->NextSiblingElement();
    return e;
}

bool courseNameIs(const tinyxml2::XMLElement* element, const char* name) {
    return element && element->Name() && std::strcmp(element->Name(), name) == 0;
}

// Text after an inner element or comment is not joined on: the result ends where the first node
// ends.
std::string courseText(const tinyxml2::XMLElement* element) {
    if (!element) return std::string();
    const tinyxml2::XMLNode* first = element->FirstChild();
    if (!first || !first->ToText()) return std::string();
    const char* v = first->Value();
    return v ? std::string(v) : std::string();
}

int32_t courseInt(const tinyxml2::XMLElement* element) { return convertStringToInt(courseText(element), 0); }

float courseReal(const tinyxml2::XMLElement* element) { return convertStringToFloat(courseText(element), 0.0f); }

bool courseBool(const tinyxml2::XMLElement* element) {
    std::string t = courseText(element);
    toLowerInPlace(t);
    // The text is not trimmed, so "TRUE" reads as true but " true" and "1" as false.
    return t == "true";
}

uint32_t courseColor(const tinyxml2::XMLElement* element) {
    const std::string text = courseText(element);
    // Text without a hexadecimal digit after an optional "0x" would otherwise read
    // as the "0" of the prefix without complaint.
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) i += 2;
    // "0x" and "0xZZ" both stop here, while a lone "0" passes because it is no prefix. Just the
    // first digit is checked; empty text and whatever follows that digit are left to the
    // conversion.
    if (!text.empty() && (i >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i])))) {
        Log::error("convertHexStringToUnsigned32: Error %s", "invalid stoul argument");
        return 0;
    }
    return convertHexStringToUnsigned32(text, 0);
}
