// Texts of the course window wider than their column (a course's description)
// are cut between characters and end in an ellipsis.
#include <gtest/gtest.h>

#include "platform/xwin/TextFit.h"

namespace {

// Every character 7 pixels wide, the ellipsis too.
double advance(const std::string& text) {
    double width = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) width += 7;
    return width;
}

TEST(TextFit, ATextWiderThanItsRoomEndsInAnEllipsis) {
    struct Case {
        const char* text;
        double room;
        const char* shown;
    };
    const Case cases[] = {
        {"Lane Drill", 100, "Lane Drill"},
        {"Lane Drill", 70, "Lane Drill"},
        {"Lane Drill", 69, "Lane Dri\xE2\x80\xA6"},
        {"Two bullseye targets", 70, "Two bulls\xE2\x80\xA6"},
        {"Two bullseye", 35, "Two\xE2\x80\xA6"},
        {"Z\xC3\xBCrich Range", 28, "Z\xC3\xBCr\xE2\x80\xA6"},
        {"Z\xC3\xBCrich Range", 21, "Z\xC3\xBC\xE2\x80\xA6"},
        {"Range", 6, "\xE2\x80\xA6"},
        {"", 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(xwin::fitText(c.text, c.room, advance), c.shown) << c.text << " in " << c.room;
}

}  // namespace
