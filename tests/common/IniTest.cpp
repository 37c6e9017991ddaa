/*
 * Checks how INI text becomes values, mostly from strings and with real files only for a missing
 * file and for CR LF line ends. Text is parsed into a Settings object, or into nothing when a line
 * is malformed, and values are then read by section and key with a default for what is absent or
 * unusable. Two tests call the parser itself with a callback, to see its return value and which
 * lines reach the callback.
 */
#include "common/IniReader.h"
#include "common/Log.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// With lower set, section and key names are found without regard to case. The result is null for
// malformed text, so a test has to check it before reading values.
std::shared_ptr<Settings> parse(const std::string& text, bool lower = true) {
    return Settings::createFromString(text, lower);
}

TEST(Ini, EmptyAndCommentOnlyFilesAreValid) {
    for (const char* text : {"", "; remark\n\n# another\n   \n"}) {
        auto s = parse(text);
        ASSERT_TRUE(s) << text;
        EXPECT_EQ(s->getInt("A", "b", 4), 4);
        EXPECT_TRUE(s->sections().empty());
    }
}

TEST(Ini, OneBadLineVoidsTheWholeFile) {
    // The bad lines are one without a separator, a section without its bracket, and one whose
    // closing bracket is lost because the blank and semicolon before it start a remark.
    for (const char* text : {"a = 1\nthis line is bad\nb = 2\n", "[Section\nx = 1\n", "a = 1\n[Open ; x]\n"}) {
        EXPECT_FALSE(parse(text)) << text;
    }
    int calls = 0;
    auto counter = [](void* c, const char*, const char*, const char*) { ++*static_cast<int*>(c); return 1; };
    EXPECT_EQ(parseIniString("a=1\nbad\nworse\nb=2\n", counter, &calls), 2);
    // The two calls are for a and b; neither bad line reaches the callback.
    EXPECT_EQ(calls, 2);  // parsing goes on after a bad line
}

TEST(Ini, MissingFileCountsAsAbsent) {
    TempDir dir;
    EXPECT_FALSE(Settings::create(dir.file("none.ini")));
    auto none = [](void*, const char*, const char*, const char*) { return 1; };
    // A file that cannot be opened gives -1, apart from the positive result for a bad line.
    EXPECT_EQ(parseIniFile(dir.file("none.ini"), none, nullptr), -1);
}

TEST(Ini, ValuesTable) {
    auto s = parse(
        "\xEF\xBB\xBF"
        "top = above\n"
        "[Options]\n"
        "ShowShots = true ; remark\n"
        "Glued = true;remark\n"
        "Semi = ;starts\n"
        "Url = http://x:80/a=b\n"
        "Colon: split here\n"
        "Mixed: a = b\n"
        "[ Spaced ]\n"
        "k = v\n"
        "[After] trailing text\n"
        "LaneCount = 3\n"
        "LaneCount = 5\n"
        "Empty =\n");
    ASSERT_TRUE(s);
    struct Case { const char* section; const char* key; const char* value; };
    // A semicolon starts a remark only after a blank and not at the start of a value. "=" is
    // looked for before ":", so "Mixed: a = b" has the key "Mixed: a". Blanks inside the brackets
    // belong to the section name, and a repeated key gathers its values with line feeds, giving
    // "3" and "5" on two lines.
    const Case cases[] = {
        {"", "top", "above"},
        {"Options", "ShowShots", "true"},
        {"Options", "Glued", "true;remark"},
        {"Options", "Semi", ";starts"},
        {"Options", "Url", "http://x:80/a=b"},
        {"Options", "Colon", "split here"},
        {"Options", "Mixed: a", "b"},
        {" Spaced ", "k", "v"},
        {"Spaced", "k", "<none>"},
        {"After", "LaneCount", "3\n5"},
        {"After", "Empty", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(s->getString(c.section, c.key, "<none>"), c.value) << c.section << "." << c.key;
    EXPECT_TRUE(s->getBool("Options", "ShowShots", false));
    EXPECT_FALSE(s->getBool("Options", "Glued", false));  // rejected, default
    // The stored value holds both lines; the number ends at the line feed, so the first one
    // counts.
    EXPECT_EQ(s->getInt("After", "LaneCount", 0), 3);
    // Sections are listed in the order of the file, and keys above the first header belong to the
    // section with the empty name.
    EXPECT_EQ(s->sections(), (std::vector<std::string>{"", "Options", " Spaced ", "After"}));
}

TEST(Ini, ContinuationLines) {
    auto s = parse("[S]\nname = first\n  second = x\n\n  third\n[T]\n  indented = key\n");
    ASSERT_TRUE(s);
    // Indented lines continue the value above them, without their indentation, even across an
    // empty line. A header ends this, so the indented line under [T] is a key of its own.
    EXPECT_EQ(s->getString("S", "name", ""), "first\nsecond = x\nthird");
    EXPECT_FALSE(s->has("S", "second"));
    EXPECT_EQ(s->getString("T", "indented", ""), "key");
}

TEST(Ini, CaseOfKeys) {
    const char* text = "[OPTIONS]\nSHOWSHOTS = yes\n";
    EXPECT_TRUE(parse(text, true)->getBool("Options", "ShowShots", false));
    // Without folding, the names must match exactly; these do not, so the default comes back.
    EXPECT_FALSE(parse(text, false)->getBool("Options", "ShowShots", false));
    EXPECT_TRUE(parse(text, false)->getBool("OPTIONS", "SHOWSHOTS", false));
}

TEST(Ini, BooleansTable) {
    struct Case { const char* value; bool expect; };
    // The default passed below is true, so "maybe" and the empty value show the fallback, while
    // the words for false have to be recognised.
    const Case cases[] = {{"true", true}, {"YES", true}, {"On", true}, {"1", true}, {"false", false},
                          {"no", false},  {"OFF", false}, {"0", false}, {"maybe", true}, {"", true}};
    for (const auto& c : cases) {
        auto s = parse(std::string("[A]\nb = ") + c.value + "\n");
        ASSERT_TRUE(s);
        EXPECT_EQ(s->getBool("A", "b", true), c.expect) << c.value;
    }
}

TEST(Ini, NumbersAndTheirErrors) {
    // Conversion stops at the first character that does not fit: "12px" gives 12, and "0x1F" gives
    // 0 because it ends at the x. 3000000000 exceeds the largest 32-bit integer, 2147483647, and
    // 1e400 the largest double.
    auto s = parse("[N]\ni = 12px\nbad = abc\nbig = 3000000000\nhex = 0x1F\nr = 2.5e1m\nrbad = x\nrbig = 1e400\n");
    ASSERT_TRUE(s);
    resetLog();
    EXPECT_EQ(s->getInt("N", "i", 0), 12);
    EXPECT_EQ(s->getInt("N", "hex", 9), 0);
    // Has to stand before the failing reads, which add the log entries checked next.
    EXPECT_FALSE(logContains("Error:"));
    EXPECT_EQ(s->getInt("N", "bad", 9), 9);
    EXPECT_TRUE(logContains("GetInteger: Error invalid stol argument"));
    EXPECT_EQ(s->getInt("N", "big", 9), 9);
    EXPECT_TRUE(logContains("GetInteger: Error stol argument out of range"));
    EXPECT_FLOAT_EQ(s->getFloat("N", "r", 0), 25.f);
    EXPECT_FLOAT_EQ(s->getFloat("N", "rbad", 1.5f), 1.5f);
    EXPECT_TRUE(logContains("GetReal: Error invalid stod argument"));
    EXPECT_DOUBLE_EQ(s->reader()->GetReal("N", "rbig", 2.0), 2.0);
    EXPECT_TRUE(logContains("GetReal: Error stod argument out of range"));
}

TEST(Ini, LongLinesAreSplitIntoPieces) {
    // 199 bytes of key line, then the rest of the physical line is a line of its own.
    std::string key = "k = " + std::string(195, 'v');
    // The key line has 4 + 195 = 199 bytes, the most that fits in one piece.
    EXPECT_TRUE(parse(key + "\n"));
    // "tail" becomes a line of its own without a separator, which voids the text.
    EXPECT_FALSE(parse(key + "tail\n"));
    EXPECT_TRUE(parse(key + "x = 1\n"));  // the rest happens to be a key line
}

TEST(Ini, ByteOrderMarkOnlyOnTheFirstLine) {
    EXPECT_TRUE(parse("\xEF\xBB\xBFk = 1\n"));
    auto s = parse("a = 1\n\xEF\xBB\xBFk = 1\n");
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->has("", "k"));
    // On a later line the three bytes are an ordinary part of the key name.
    EXPECT_TRUE(s->has("", "\xEF\xBB\xBFk"));
}

TEST(Ini, SectionNamesAreCutAt127Bytes) {
    std::string name(150, 's');
    // The header is accepted although it is too long; the keys are filed under its first 127
    // bytes.
    auto s = parse("[" + name + "]\nk = 1\n");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getInt(name.substr(0, 127), "k", 0), 1);
}

TEST(Ini, FileWithCrLf) {
    TempDir dir;
    writeText(dir.file("a.ini"), "[S]\r\nk = v\r\n");
    auto s = Settings::create(dir.file("a.ini"));
    ASSERT_TRUE(s);
    // The carriage return must not stay in the value, and the lookup ignores case without being
    // asked to.
    EXPECT_EQ(s->getString("s", "K", ""), "v");
}

}  // namespace
