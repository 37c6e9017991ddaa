/*
 * Checks the text helpers: number, hex and boolean parsing, Unicode conversion, settings lines,
 * the string hash and the date and time pictures. The number tests walk through tables and clear
 * the log before each row, so that a message from one row cannot satisfy another. Their fallback
 * values, such as 99 or 7, differ from the parsed results, which tells a fallback from a real
 * conversion. Dates are checked against a fixed time, and the current time by length and separator
 * only.
 */
#include "common/Log.h"
#include "common/Strings.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

using namespace testsupport;

namespace {

TEST(Conversions, IntegersTable) {
    struct Case { const char* text; int32_t expect; const char* log; };
    // Parsing stops at the first character that does not fit: "12abc" gives 12, and "0x10" in base
    // ten gives the 0 before the x. Empty text gives the fallback without an error, while text
    // without a number logs one. 2147483648 is one above the largest int32_t.
    const Case cases[] = {
        {"42", 42, nullptr},        {"  -17", -17, nullptr},   {"+8", 8, nullptr},
        {"12abc", 12, nullptr},     {"", 99, nullptr},         {"abc", 99, "invalid stoi argument"},
        {"2147483647", 2147483647, nullptr}, {"-2147483648", INT32_MIN, nullptr},
        {"2147483648", 99, "stoi argument out of range"},
        {"99999999999999999999", 99, "stoi argument out of range"}, {"0x10", 0, nullptr}, {"-", 99, "invalid stoi argument"},
    };
    for (const auto& c : cases) {
        resetLog();
        EXPECT_EQ(convertStringToInt(c.text, 99), c.expect) << c.text;
        if (c.log) EXPECT_TRUE(logContains(std::string("convertStringToInt: Error ") + c.log)) << c.text;
        else EXPECT_FALSE(logContains("Error:")) << c.text;
    }
}

TEST(Conversions, FloatsTable) {
    struct Case { const char* text; float expect; const char* log; };
    // " -2.25e1x" is read as -2.25 times 10, which is -22.5, and stops at the x. A row with
    // nullptr makes no claim about the log here, unlike in the integer table.
    const Case cases[] = {
        {"1.5", 1.5f, nullptr},   {" -2.25e1x", -22.5f, nullptr}, {"", 7.f, nullptr},
        {"x1", 7.f, "invalid stod argument"}, {"1e999", 7.f, "stod argument out of range"}, {".5", 0.5f, nullptr},
    };
    for (const auto& c : cases) {
        resetLog();
        EXPECT_FLOAT_EQ(convertStringToFloat(c.text, 7.f), c.expect) << c.text;
        if (c.log) {
            EXPECT_TRUE(logContains(std::string("convertStringToFloat: Error ") + c.log)) << c.text;
        }
    }
}

TEST(Conversions, NumbersIgnoreTheUserLocale) {
    const char* old = setlocale(LC_NUMERIC, nullptr);
    // A later setlocale call may overwrite the returned string, so it is copied before the locale
    // changes.
    std::string saved = old ? old : "C";
    // German numbers use a decimal comma, so a conversion bound to the locale would stop at the
    // point and read 1.25 as 1. A failed setlocale changes nothing, so the skip has nothing to
    // restore.
    if (!setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale here";
    EXPECT_FLOAT_EQ(convertStringToFloat("1.25", 0), 1.25f);
    EXPECT_EQ(settingLineFloat("k", 1.25f, true), "k = 1.25\n");
    setlocale(LC_NUMERIC, saved.c_str());
}

TEST(Conversions, HexTable) {
    struct Case { const char* text; uint32_t expect; const char* log; };
    // "1FFFFFFFF" needs 33 bits and is out of range; "12 junk" stops at the space and gives 0x12,
    // which is 18.
    const Case cases[] = {
        {"ff", 255u, nullptr},        {"0Xff", 255u, nullptr},     {"FF00FF00", 0xFF00FF00u, nullptr},
        {"", 5u, nullptr},            {"zz", 0u, nullptr}, {"g0x", 5u, "invalid stoul argument"},
        {"1FFFFFFFF", 5u, "stoul argument out of range"}, {"12 junk", 0x12u, nullptr},
    };
    for (const auto& c : cases) {
        resetLog();
        EXPECT_EQ(convertHexStringToUnsigned32(c.text, 5u), c.expect) << c.text;
        if (c.log) {
            EXPECT_TRUE(logContains(std::string("convertHexStringToUnsigned32: Error ") + c.log)) << c.text;
        }
    }
}

TEST(Conversions, Booleans) {
    EXPECT_TRUE(convertStringToBool("TRUE", false));
    EXPECT_TRUE(convertStringToBool("true", false));
    // Non-empty text other than the word true gives false even when the fallback is true. Empty
    // text is what brings the fallback into play.
    EXPECT_FALSE(convertStringToBool("1", true));
    EXPECT_FALSE(convertStringToBool("yes", true));
    EXPECT_TRUE(convertStringToBool("", true));
    EXPECT_EQ(boolToString(true), "true");
    EXPECT_EQ(boolToString(false), "false");
}

TEST(Utf, RoundTripAndMalformedInput) {
    std::string text = "Zielscheibe \xC3\xA4 \xF0\x9F\x8E\xAF";  // a-umlaut and a 4-byte code point
    std::u16string w = utf8ToWide(text);
    // Twelve units for "Zielscheibe " with its space, one for the umlaut, one for the next space
    // and two for the pair make 16.
    EXPECT_EQ(w.size(), 16u);  // the 4-byte code point becomes a surrogate pair
    EXPECT_EQ(wideToUtf8(w), text);

    resetLog();
    // The literal is split because c is a hex digit and would otherwise become part of the \xFF
    // escape. The split before "b" further down has the same reason.
    std::u16string bad = utf8ToWide(std::string("ab\xFF" "c"));
    EXPECT_EQ(bad, u"ab\uFFFDc");
    EXPECT_TRUE(logContains("utf8ToWide: Error"));
    EXPECT_FALSE(isValidUtf8("\xC3"));

    resetLog();
    // 0xD800 is the first half of a surrogate pair and no second half follows, so it becomes
    // U+FFFD, the bytes EF BF BD.
    std::u16string lone{u'a', char16_t(0xD800), u'b'};
    EXPECT_EQ(wideToUtf8(lone), "a\xEF\xBF\xBD" "b");
    EXPECT_TRUE(logContains("wideToUtf8: Error"));
    // Byte 0x80 is the euro sign in code page 1252 but a control character in Latin-1, so copying
    // byte values to code points would fail here.
    EXPECT_EQ(cp1252ToUtf8("caf\xE9 \x80"), "caf\xC3\xA9 \xE2\x82\xAC");
}

TEST(SettingLines, Formats) {
    EXPECT_EQ(settingLineString("Name", "Lane 1"), "Name = Lane 1\n");
    EXPECT_EQ(settingLineInt("Count", -5), "Count = -5\n");
    EXPECT_EQ(settingLineFloat("X", 1.25f, true), "X = 1.25\n");
    EXPECT_EQ(settingLineFloat("X", 0.f, false), "X = 0.000000\n");
    EXPECT_EQ(settingLineBool("On", true), "On = true\n");
    // An absurd value is formatted whole, never cut or overrun.
    EXPECT_EQ(settingLineFloat("X", 3.0e38f, true).size(), std::string("X = ").size() + 39 + 3 + 1);
}

TEST(Hash, Djb2OverSignedBytes) {
    EXPECT_EQ(hashString(""), 5381u);
    EXPECT_EQ(hashString("a"), 5381u * 33u + 97u);
    // Bytes above 0x7F count as negative values.
    EXPECT_EQ(hashString("\xFF"), 5381u * 33u - 1u);
}

TEST(DateTime, Pictures) {
    std::tm when{};
    when.tm_year = 2024 - 1900;
    when.tm_mon = 4;  // May
    when.tm_mday = 7;
    when.tm_wday = 2;
    when.tm_hour = 14;
    when.tm_min = 3;
    when.tm_sec = 9;
    // Text in single quotes is copied, with '' inside it standing for one apostrophe. Letters set
    // the width: d gives 7 and dd gives 07. strftime codes such as %Y have no meaning and stay as
    // they are.
    const struct {
        const char* picture;
        const char* date;
    } dates[] = {
        {"yyyyMMdd", "20240507"},
        {"yy'-'MM'-'dd", "24-05-07"},
        {"d/M/y", "7/5/24"},
        {"dddd, MMMM d yyyy", "Tuesday, May 7 2024"},
        {"ddd MMM", "Tue May"},
        {"'Day' dd 'o''clock'", "Day 07 o'clock"},
        {"%Y", "%Y"},
    };
    for (const auto& c : dates) EXPECT_EQ(formatDateOf(when, c.picture), c.date) << c.picture;
    // Hour 14 becomes 02 with hh and 2 with h. The last picture asks for seconds, yet they are
    // dropped together with their colon.
    const struct {
        const char* picture;
        const char* time;
    } times[] = {
        {"HHmm", "1403"},
        {"H:mm", "14:03"},
        {"hh:mm tt", "02:03 PM"},
        {"h:mm t", "2:03 P"},
        {"HH:mm:ss", "14:03"},
    };
    for (const auto& c : times) EXPECT_EQ(formatTimeOf(when, c.picture), c.time) << c.picture;
    // Now, in the same pictures.
    EXPECT_EQ(formatDate("yyyyMMdd").size(), 8u);
    EXPECT_EQ(formatTime("HH:mm").size(), 5u);
    // Four digits of the year, one space and two digits of the hour make 7, with the space at
    // index 4.
    const std::string dt = formatDateTime("yyyy", "HH");
    EXPECT_EQ(dt.size(), 7u);
    EXPECT_EQ(dt[4], ' ');
}

}  // namespace
