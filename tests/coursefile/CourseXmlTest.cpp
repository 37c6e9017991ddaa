// Value formats, escaping and the reading rules of course files.
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "common/CourseXml.h"
#include "tests/support/TestSupport.h"

using testsupport::logContains;

// Reals are written with six decimals, and NaN becomes zero so that the file never holds text that
// is not a number. Colours are six capital hex digits, padded with zeros, as 00000A shows.
TEST(CourseXmlFormats, ValuesAsTheFileWritesThem) {
    EXPECT_EQ(formatCourseReal(640.0f), "640.000000");
    EXPECT_EQ(formatCourseReal(-2.5f), "-2.500000");
    EXPECT_EQ(formatCourseReal(0.1f), "0.100000");
    EXPECT_EQ(formatCourseReal(NAN), "0.000000");
    EXPECT_EQ(formatCourseInt(-17), "-17");
    EXPECT_EQ(formatCourseBool(true), "true");
    EXPECT_EQ(formatCourseBool(false), "false");
    EXPECT_EQ(formatCourseColor(0xFF8000), "FF8000");
    EXPECT_EQ(formatCourseColor(0x00000A), "00000A");
    // Half intensity is 0.5 * 255 = 127.5, which is cut to 127, or 7F, and not rounded up to 80.
    EXPECT_EQ(formatCourseColor(courseColorFromFloats(0.5f, 0.5f, 0.5f)), "7F7F7F");
    // Channels are clamped: 2.0 becomes FF, and in the next check -1.0 and NaN both become 00.
    EXPECT_EQ(courseColorFromFloats(1.0f, 0.0f, 2.0f), 0xFF00FFu);
    EXPECT_EQ(courseColorFromFloats(-1.0f, NAN, 1.0f), 0x0000FFu);
}

// Ampersands and angle brackets are replaced, quotes are not. An empty value still gives a
// complete pair of tags.
TEST(CourseXmlFormats, EscapingOfTextValues) {
    EXPECT_EQ(escapeCourseText("A & B <C> \"q\" 'a'"), "A &amp; B &lt;C&gt; \"q\" 'a'");
    EXPECT_EQ(courseValueLine("\t", "Name", "R&D <1>"), "\t<Name>R&amp;D &lt;1&gt;</Name>\n");
    EXPECT_EQ(courseValueLine("", "Description", ""), "<Description></Description>\n");
    EXPECT_EQ(courseOpenLine("\t\t", "Stage"), "\t\t<Stage>\n");
    EXPECT_EQ(courseCloseLine("\t\t", "Stage"), "\t\t</Stage>\n");
}

namespace {
// Returns the last Name among the root's children, since the loop does not stop at the first. The
// two placeholders separate a document that did not parse from one without a usable Name.
std::string readName(const std::string& xml) {
    tinyxml2::XMLDocument doc;
    if (parseCourseXml(xml, doc) != CourseXmlStatus::Ok) return "<failed>";
    std::string name = "<none>";
    for (auto* c = firstCourseChild(courseRootElement(doc)); c; c = nextCourseChild(c))
        if (courseNameIs(c, "Name")) name = courseText(c);
    return name;
}
}  // namespace

// Character references are decoded: 65 is A and hex 42 is B. Spaces are kept exactly, while CRLF
// becomes a single line feed. Tag names are case sensitive, and the root may have any name.
TEST(CourseXmlReading, TextValuesDecodeAndKeepWhitespace) {
    struct Case {
        const char* xml;
        const char* name;
    } cases[] = {
        {"<Course><Name>A &amp; B &lt;C&gt; \"q\"</Name></Course>", "A & B <C> \"q\""},
        {"<Course><Name>&#65;&#x42;</Name></Course>", "AB"},
        {"<Course><Name>  two  spaces  </Name></Course>", "  two  spaces  "},
        {"\xEF\xBB\xBF<Course><Name>bom</Name></Course>", "bom"},
        {"<?xml version=\"1.0\"?>\n<!-- c --><Course><Name>decl</Name></Course>", "decl"},
        {"<Other><Name>any root</Name></Other>", "any root"},
        {"<Course><Name>first</Name><Name>second</Name></Course>", "second"},
        {"<Course><Name>kept</Name><Name></Name></Course>", "kept"},  // empty element skipped
        {"<Course><name>case</name></Course>", "<none>"},
        {"<Course><Name>a\r\nb</Name></Course>", "a\nb"},
    };
    for (const Case& c : cases) EXPECT_EQ(readName(c.xml), c.name) << c.xml;
}

// NoNodes means the text parsed but holds no element; Unreadable means it did not parse or could
// not be loaded. The same document object is reused, so each parse must replace the result before
// it.
TEST(CourseXmlReading, DocumentStatus) {
    tinyxml2::XMLDocument doc;
    EXPECT_EQ(parseCourseXml("", doc), CourseXmlStatus::NoNodes);
    EXPECT_EQ(parseCourseXml("<!-- only a comment -->", doc), CourseXmlStatus::NoNodes);
    EXPECT_EQ(parseCourseXml("<Course><Name>x</Course>", doc), CourseXmlStatus::Unreadable);
    EXPECT_EQ(parseCourseXml("not xml at all", doc), CourseXmlStatus::Unreadable);
    // Five thousand elements are opened and none is closed; the parser has to end with an error
    // instead of exhausting the stack through recursion.
    std::string deep;
    for (int i = 0; i < 5000; ++i) deep += "<a>";
    EXPECT_EQ(parseCourseXml(deep, doc), CourseXmlStatus::Unreadable);
    EXPECT_EQ(loadCourseXml("/nonexistent/folder/file.crs", doc), CourseXmlStatus::Unreadable);
}

// Declarations, comments and processing instructions before the root are
// passed over in any order; the root is the course whatever comes before it.
TEST(CourseXmlReading, PrologInAnyOrderIsPassedOver) {
    // tinyxml2 treats any "<?...?>" as a declaration and accepts it only ahead of other nodes, so
    // a comment followed by a processing instruction needs handling beyond a plain parse.
    const char* prologs[] = {
        "<?xml version=\"1.0\"?>",
        "<!-- saved by hand --><?editor mode=\"x\"?>",
        "<?xml version=\"1.0\"?>\r\n<!-- a -->\r\n<?pi b?>\r\n<!-- c -->\r\n",
        "\xEF\xBB\xBF<!-- a --><?pi?>",
        "<!DOCTYPE Course [<!ELEMENT Course ANY>]><!-- a -->",
    };
    for (const char* prolog : prologs) {
        EXPECT_EQ(readName(std::string(prolog) + "<Course><Name>Drill</Name></Course>"), "Drill") << prolog;
    }
    tinyxml2::XMLDocument doc;
    // An instruction that is never closed is an error, while a closed one with no root after it
    // simply leaves no nodes.
    EXPECT_EQ(parseCourseXml("<!-- a --><?pi", doc), CourseXmlStatus::Unreadable);
    EXPECT_EQ(parseCourseXml("<!-- a --><?pi?>", doc), CourseXmlStatus::NoNodes);
}

TEST(CourseXmlReading, HugeFilesAreRefused) {
    testsupport::TempDir dir;
    std::string big = "<Course><Name>";
    // The content alone fills the limit, so the tags push the file just over it. The markup is
    // well formed, so size is the only ground for refusal.
    big.append(kMaxCourseFileBytes, 'x');
    big += "</Name></Course>";
    testsupport::writeText(dir.file("big.crs"), big);
    tinyxml2::XMLDocument doc;
    EXPECT_EQ(loadCourseXml(dir.file("big.crs"), doc), CourseXmlStatus::Unreadable);
    // A long line below the limit reads whole.
    std::string longName(200000, 'n');
    testsupport::writeText(dir.file("long.crs"), "<Course>\n\t<Name>" + longName + "</Name>\n</Course>\n");
    ASSERT_EQ(loadCourseXml(dir.file("long.crs"), doc), CourseXmlStatus::Ok);
    EXPECT_EQ(courseText(firstCourseChild(courseRootElement(doc))), longName);
}

namespace {
// Owns the document that element points into. Used as a temporary, it lives until the end of the
// full expression, so the pointer is valid inside a call such as courseInt(Value("42").element)
// but not after it.
struct Value {
    tinyxml2::XMLDocument doc;
    const tinyxml2::XMLElement* element = nullptr;
    explicit Value(const std::string& text) {
        // An ASSERT cannot be used in a constructor because it returns a value-less result from
        // the function, so a failed parse is recorded with EXPECT.
        EXPECT_EQ(parseCourseXml("<v>" + text + "</v>", doc), CourseXmlStatus::Ok);
        element = courseRootElement(doc);
    }
};
}  // namespace

TEST(CourseXmlReading, NumbersFlagsAndColours) {
    EXPECT_EQ(courseInt(Value("42").element), 42);
    EXPECT_FLOAT_EQ(courseReal(Value("-2.5").element), -2.5f);
    // A flag is true only if the whole text is "true" in any letter case. The leading space in "
    // true" is kept by the reader and makes it false.
    for (const char* t : {"true", "TRUE", "True"}) EXPECT_TRUE(courseBool(Value(t).element)) << t;
    for (const char* t : {"yes", "1", "false", " true"}) EXPECT_FALSE(courseBool(Value(t).element)) << t;
    for (const char* t : {"FF8000", "0xFF8000", "0XFF8000", "ff8000"})
        EXPECT_EQ(courseColor(Value(t).element), 0xFF8000u) << t;
}

// A zero could also be a real value, so the log entry is what marks the text as malformed. The
// conversions sit in lambdas so that each one runs after the log has been reset for its case.
TEST(CourseXmlReading, MalformedNumbersLogAndReadAsZero) {
    struct Case {
        const char* log;
        std::function<bool()> readsZero;
    } cases[] = {
        {"convertStringToInt: Error", [] { return courseInt(Value("zz").element) == 0; }},
        {"convertStringToFloat: Error", [] { return courseReal(Value("zz").element) == 0.0f; }},
        {"convertHexStringToUnsigned32: Error", [] { return courseColor(Value("zz").element) == 0u; }},
    };
    for (const Case& c : cases) {
        testsupport::resetLog();
        EXPECT_TRUE(c.readsZero()) << c.log;
        EXPECT_TRUE(logContains(c.log)) << c.log;
    }
}
