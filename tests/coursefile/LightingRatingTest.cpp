/*
 * Checks two small readers of course data: lighting conditions from an INI file in the working
 * folder, and score ratings from XML elements. The lighting tests write the file into a temporary
 * folder and then create the list, which finds it through the current directory. The rating tests
 * parse a string and pass on its root element. Both readers are expected to fall back to defaults
 * on bad input instead of failing.
 */
#include "common/LightingConditions.h"
#include "common/Rating.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

using namespace testsupport;

namespace {

class LightingTest : public ::testing::Test {
protected:
    void SetUp() override { resetLog(); }
    void TearDown() override { resetLog(); }
    std::shared_ptr<LightingConditions> loadFrom(const std::string& text) {
        writeText(dir.file("Courses/LightingConditions.ini"), text);
        return LightingConditions::create();
    }
    // Must stay declared before cwd: members are built in this order and cwd needs the folder's
    // path. They are destroyed in reverse, so the folder outlives its use as the current
    // directory.
    TempDir dir;
    ScopedCwd cwd{dir.path()};
};

TEST_F(LightingTest, SectionsBecomeConditionsInFileOrder) {
    auto list = loadFrom("[Night]\nRed = 64\nGreen = 64\nBlue = 128\n"
                         "[Empty]\n"
                         "[Fog]\nDensity = 3\n"
                         "[Bright]\nred = 300\n");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 3u);
    EXPECT_EQ(list->record(0).name, "Night");
    EXPECT_FLOAT_EQ(list->colour(0).red, 64.0f / 255.0f);
    EXPECT_FLOAT_EQ(list->colour(0).green, 0.2509804f);
    EXPECT_FLOAT_EQ(list->colour(0).blue, 0.5019608f);
    // A header without key lines gives no condition; a foreign key gives white.
    EXPECT_EQ(list->indexOf("Empty"), -1);
    // Fog is second because the empty section takes up no index.
    EXPECT_EQ(list->indexOf("Fog"), 1);
    EXPECT_FLOAT_EQ(list->colour(1).red, 1.0f);
    // Keys match without regard to case; values are not clamped.
    EXPECT_FLOAT_EQ(list->colour(2).red, 300.0f / 255.0f);
}

TEST_F(LightingTest, NamesMatchExactlyAndOutOfRangeIsWhiteNormal) {
    auto list = loadFrom("[normal]\nRed = 10\n");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->indexOf("Normal"), -1);
    EXPECT_EQ(list->indexOf("normal"), 0);
    EXPECT_FLOAT_EQ(list->colour(-1).green, 1.0f);
    EXPECT_FLOAT_EQ(list->colour(1).blue, 1.0f);
    EXPECT_EQ(list->record(5).name, "Normal");
    EXPECT_FLOAT_EQ(list->record(5).red, 1.0f);
}

TEST_F(LightingTest, MissingOrMalformedFileGivesNormal) {
    // The empty text means that no file is written at all, not an empty one. In the other text the
    // valid Night section comes before the bad line and is still lost: one malformed line discards
    // the whole file.
    for (const char* text : {"", "[Night]\nRed = 64\nthis line is bad\n"}) {
        SCOPED_TRACE(text);
        std::shared_ptr<LightingConditions> list;
        if (*text) {
            list = loadFrom(text);
        } else {
            list = LightingConditions::create();
        }
        ASSERT_TRUE(list);
        ASSERT_EQ(list->count(), 1u);
        EXPECT_EQ(list->record(0).name, "Normal");
        EXPECT_FLOAT_EQ(list->colour(0).red, 1.0f);
    }
}

TEST(LightingShipped, ShippedFileLoadsWithoutLogEntries) {
    TempDir dir;
    std::string work = copyDataTree(dir);
    ScopedCwd cwd(work);
    resetLog();
    auto list = LightingConditions::create();
    ASSERT_TRUE(list);
    EXPECT_GE(list->count(), 2u);
    EXPECT_EQ(list->indexOf("Normal"), 0);
    EXPECT_FALSE(logContains("Error"));
    resetLog();
}

// The document is gone once this returns, so a Rating must not keep pointers into it. EXPECT is
// used because gtest's ASSERT macros work only in functions returning void.
std::shared_ptr<Rating> ratingFrom(const char* xml) {
    tinyxml2::XMLDocument doc;
    EXPECT_EQ(doc.Parse(xml), tinyxml2::XML_SUCCESS);
    return Rating::create(doc.RootElement());
}

TEST(RatingTest, ReadsChildrenWithDefaultsAndLastValueWins) {
    resetLog();
    auto onlyName = ratingFrom("<Rating><Name>Expert</Name></Rating>");
    EXPECT_EQ(onlyName->Name, "Expert");
    EXPECT_EQ(onlyName->LowerScore, 0);
    EXPECT_EQ(onlyName->UpperScore, 0);

    // The second UpperScore replaces the first, the unknown element is skipped, and the empty Name
    // at the end leaves the earlier name in place.
    auto full = ratingFrom("<Rating><Name>A &amp; B</Name><LowerScore>5</LowerScore><UpperScore>9</UpperScore>"
                           "<UpperScore>12</UpperScore><Other>x</Other><Name/></Rating>");
    EXPECT_EQ(full->Name, "A & B");
    EXPECT_EQ(full->LowerScore, 5);
    EXPECT_EQ(full->UpperScore, 12);

    // Text that is not a number gives 0, the same as a missing element; the log entry is what
    // tells them apart.
    auto bad = ratingFrom("<Rating><LowerScore>many</LowerScore></Rating>");
    EXPECT_EQ(bad->LowerScore, 0);
    EXPECT_TRUE(logContains("convertStringToInt: Error"));

    auto named = Rating::createNamed("New Rating");
    EXPECT_EQ(named->Name, "New Rating");
    EXPECT_EQ(named->LowerScore, 0);
    EXPECT_EQ(named->UpperScore, 0);
    resetLog();
}

}  // namespace
