// Target size and screen geometry: real sizes from records and INI files, the
// lane screen's settings and the pixel size at a distance.
#include <cmath>

#include <gtest/gtest.h>

#include "geometry/TargetDat.h"
#include "geometry/TargetFileCache.h"
#include "geometry/TargetINI.h"
#include "geometry/TargetScale.h"
#include "tests/coursefile/Fixture.h"

using namespace cft;
using testsupport::logContains;
using testsupport::writeText;

// Needs the stock tree but no renderer. The window size belongs to TargetScale as a whole and not
// to one object, so it is cleared before and after a test; otherwise a size set by one test would
// change the screen heights in the next.
class Geometry : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::resetLog();
        TargetScale::clearApplicationWindowSize();
        tree.reset(new DataTree());
        writeStockMedia(*tree);
    }
    void TearDown() override {
        TargetScale::clearApplicationWindowSize();
        tree.reset();
    }
    // The fixed zeros choose the ".dat" record instead of the INI file and the half angle from the
    // screen's width; tests that need the other choices call create directly.
    std::shared_ptr<TargetScale> scaleOf(const std::string& name, int readSettings = 1, int isObject = 0) {
        return TargetScale::create(name, 0, isObject, 0, readSettings);
    }
    std::unique_ptr<DataTree> tree;
};

TEST(DistanceUnits, FactorsAndFallbackToFeet) {
    testsupport::resetLog();
    struct Case {
        int units;
        float feet;
    } cases[] = {{0, 0.083333336f}, {1, 1.0f}, {2, 3.0f}, {3, 0.0328084f}, {4, 3.28084f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(feetPerUnit(c.units), c.feet) << c.units;
    EXPECT_FALSE(logContains("not a distance unit"));
    for (int bad : {-1, 5, 1000000}) {
        // Emptied for each value, so that the message must come from this call and not from the
        // one before.
        testsupport::resetLog();
        EXPECT_FLOAT_EQ(feetPerUnit(bad), 1.0f) << bad;
        EXPECT_TRUE(logContains("not a distance unit")) << bad;
    }
}

// Pixel sizes are the target's share of the screen times a 1280 x 720 scene. At 15 feet the width
// is 2 / 8 * 1280 = 320 and the height 4 / 4.5 * 720 = 640; twice the distance halves both.
TEST_F(Geometry, RecordOf24By48InchesAtShooterDistanceAndBeyond) {
    auto scale = scaleOf("T24x48");
    ASSERT_TRUE(scale);
    EXPECT_FLOAT_EQ(scale->screenWidth, 8.0f);
    EXPECT_FLOAT_EQ(scale->shooterDistance, 15.0f);
    EXPECT_NEAR(scale->screenHeight, 4.5f, 1e-5);
    scale->setDistance(15.0f);
    EXPECT_NEAR(scale->pixelWidth, 320.0f, 0.01f);
    EXPECT_NEAR(scale->pixelHeight, 640.0f, 0.01f);
    scale->setDistance(30.0f);
    EXPECT_NEAR(scale->pixelWidth, 160.0f, 0.01f);
    EXPECT_NEAR(scale->pixelHeight, 320.0f, 0.01f);
    // Distances in front of the shooter are raised to the shooter's 15 feet. NAN is in the list
    // because it compares false with any number, so a plain "less than" check would let it
    // through.
    for (float nearer : {0.0f, 10.0f, -5.0f, NAN}) {
        scale->setDistance(nearer);
        EXPECT_FLOAT_EQ(scale->distance, 15.0f) << nearer;
        EXPECT_NEAR(scale->pixelWidth, 320.0f, 0.01f) << nearer;
        EXPECT_NEAR(scale->pixelHeight, 640.0f, 0.01f) << nearer;
    }
}

TEST_F(Geometry, MissingRecordIsTwoByFourFeetWithoutZones) {
    auto scale = scaleOf("NoDat");
    ASSERT_TRUE(scale);
    scale->setDistance(15.0f);
    EXPECT_NEAR(scale->pixelWidth, 320.0f, 0.01f);
    EXPECT_NEAR(scale->pixelHeight, 640.0f, 0.01f);
    int32_t value = 99;
    EXPECT_FALSE(scale->zoneValue(0.5f, 0.5f, value));
    EXPECT_FALSE(TargetScale::create("", 0, 0, 0, 1));
    EXPECT_FALSE(TargetDat::create("", false));
}

// The zone covers 0.25 to 0.75 of the width and height. The middle lies inside it; 0.1 lies
// outside, yet the call still succeeds, because a record with zones answers with its outside value
// there.
TEST_F(Geometry, ZoneValuesFromTheRecord) {
    auto scale = scaleOf("T24x48");
    ASSERT_TRUE(scale);
    int32_t value = 0;
    EXPECT_TRUE(scale->zoneValue(0.5f, 0.5f, value));
    EXPECT_EQ(value, 10);
    EXPECT_TRUE(scale->zoneValue(0.1f, 0.1f, value));  // outside value 5
    EXPECT_EQ(value, 5);
}

TEST_F(Geometry, ObjectRecordGivesItsSize) {
    // The last argument selects the object record, whose 12 inches make 1 foot.
    auto scale = scaleOf("Box", 1, 1);
    ASSERT_TRUE(scale);
    EXPECT_FLOAT_EQ(scale->widthFeet(), 1.0f);
    EXPECT_FLOAT_EQ(scale->heightFeet(), 1.0f);
}

TEST_F(Geometry, ScreenSettingsInTheirUnits) {
    writeText(tree->settings("ScreenSettings.ini"),
              "[Screen]\nScreenWidth = 300\nScreenWidthUnits = 3\nShooterDistance = 5\nShooterDistanceUnits = 4\n");
    auto scale = scaleOf("T24x48");
    ASSERT_TRUE(scale);
    // 300 * 0.0328084 = 9.84252 feet for the width, and 5 * 3.28084 = 16.4042 feet for the
    // distance.
    EXPECT_NEAR(scale->screenWidth, 9.84252f, 1e-4);
    EXPECT_NEAR(scale->shooterDistance, 16.4042f, 1e-4);
    // Half the width over the distance is 4.92126 / 16.4042 = 0.3, an angle of about 0.29 radians.
    EXPECT_NEAR(scale->halfAngle, std::atan(9.84252f * 0.5f / 16.4042f), 1e-5);
    // With readSettings at 0 the INI file is left out of account even though it exists.
    auto builtIn = scaleOf("T24x48", 0);
    EXPECT_FLOAT_EQ(builtIn->screenWidth, 8.0f);
    EXPECT_FLOAT_EQ(builtIn->shooterDistance, 15.0f);
}

// Within one course load the files are read once and shared; a file changed
// between two loads is read anew by the second.
TEST_F(Geometry, ALoadReadsEachFileOnceAndTheNextLoadReadsChangesAnew) {
    writeText(tree->settings("ScreenSettings.ini"), "[Screen]\nScreenWidth = 8\nShooterDistance = 15\n");
    {
        // The cache is not passed to the scales; they use it because it is alive while they are
        // created. Its scope closes before the files are rewritten, which ends this load.
        TargetFileCache load;
        auto first = scaleOf("T24x48");
        auto copy = scaleOf("T24x48");
        auto other = scaleOf("Small");
        ASSERT_TRUE(first && copy && other);
        // Three descriptions ask for the settings and a record each, but T24x48 is asked for
        // twice: one settings file plus two records gives 3.
        EXPECT_EQ(load.filesRead(), 3) << "the screen settings and two records";
        auto* a = dynamic_cast<TargetDat*>(first->info.get());
        auto* b = dynamic_cast<TargetDat*>(copy->info.get());
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->targetRecord(), b->targetRecord());
        EXPECT_FLOAT_EQ(first->widthFeet(), 2.0f);
        int32_t value = 0;
        EXPECT_TRUE(copy->zoneValue(0.5f, 0.5f, value));
        EXPECT_EQ(value, 10);
    }
    // Leaves out the zones argument, so the new record has an empty zone list as well as a width
    // of 48 inches, or 4 feet.
    writeTargetDat(tree->inWork("Targets/T24x48.dat"), 48.0f, 48.0f);
    writeText(tree->settings("ScreenSettings.ini"), "[Screen]\nScreenWidth = 10\nShooterDistance = 15\n");
    TargetFileCache next;
    auto again = scaleOf("T24x48");
    ASSERT_TRUE(again);
    EXPECT_FLOAT_EQ(again->widthFeet(), 4.0f);
    EXPECT_FLOAT_EQ(again->screenWidth, 10.0f);
    int32_t value = 99;
    EXPECT_FALSE(again->zoneValue(0.5f, 0.5f, value)) << "the new record has no zones";
}

TEST_F(Geometry, UnusableScreenSettingsKeepTheBuiltInValues) {
    struct Case {
        const char* text;
        float width, distance;
        // A null entry means that the log is not checked for that case.
        const char* log;
    } cases[] = {
        {"[Screen]\nScreenWidth = 10\nScreenWidthUnits = 9\n", 10.0f, 15.0f, "ScreenWidthUnits 9 is not a distance unit"},
        {"[Screen]\nScreenWidth = 0\n", 8.0f, 15.0f, "ScreenWidth 0"},
        {"[Screen]\nShooterDistance = -3\n", 8.0f, 15.0f, "ShooterDistance -3"},
        {"[Screen]\nthis line is broken\n", 8.0f, 15.0f, nullptr},
    };
    for (const Case& c : cases) {
        // Both the log and the INI file are replaced in each round, so no case can pass on what an
        // earlier one left behind. An unknown unit keeps the number and reads it as feet (10 stays
        // 10), while a zero or negative size is dropped for the built-in one.
        testsupport::resetLog();
        writeText(tree->settings("ScreenSettings.ini"), c.text);
        auto scale = scaleOf("T24x48");
        ASSERT_TRUE(scale) << c.text;
        EXPECT_FLOAT_EQ(scale->screenWidth, c.width) << c.text;
        EXPECT_FLOAT_EQ(scale->shooterDistance, c.distance) << c.text;
        scale->setDistance(15.0f);
        // The pixel size divides by the screen's size, so a zero width that got through would show
        // up here as infinity.
        EXPECT_TRUE(std::isfinite(scale->pixelWidth)) << c.text;
        if (c.log) {
            EXPECT_TRUE(logContains(c.log)) << c.text << testsupport::logPage();
        }
    }
}

TEST_F(Geometry, WindowAspectSetsTheScreenHeight) {
    // The height follows the window's shape: 8 * 768 / 1024 = 6 feet. A target 4 feet high then
    // takes 4 / 6 * 720 = 480 pixels.
    TargetScale::setApplicationWindowSize(1024, 768);
    auto scale = scaleOf("T24x48");
    ASSERT_TRUE(scale);
    EXPECT_NEAR(scale->screenHeight, 6.0f, 1e-5);
    scale->setDistance(15.0f);
    EXPECT_NEAR(scale->pixelHeight, 480.0f, 0.01f);
    TargetScale::clearApplicationWindowSize();
    // Needs a new description, as the one above took its height from the window size when it was
    // created.
    EXPECT_NEAR(scaleOf("T24x48")->screenHeight, 4.5f, 1e-5);
}

TEST_F(Geometry, ReloadedScreenSettingsApplyTheDistanceAgain) {
    auto scale = scaleOf("T24x48", 0);
    scale->setDistance(10.0f);  // nearer than 15: drawn at 15
    writeText(tree->settings("ScreenSettings.ini"), "[Screen]\nShooterDistance = 5\n");
    // The scale has to remember the 10 feet asked for and not just the 15 it used. With the
    // shooter now at 5 feet, 10 is no longer too near and applies as it was given.
    scale->reloadScreenSettings(true);
    EXPECT_FLOAT_EQ(scale->shooterDistance, 5.0f);
    EXPECT_FLOAT_EQ(scale->distance, 10.0f);
}

TEST_F(Geometry, IniSizesAndUnitWords) {
    // Yards multiply by 3. The word "feet" is not recognised, so 24 x 48 is divided by 12. With no
    // Units line the number counts as feet, and the missing height falls back to 4.
    struct Case {
        const char* text;
        float width, height;
    } cases[] = {
        {"[Target]\nWidth = 1\nHeight = 2\nUnits = Yards\n", 3.0f, 6.0f},
        {"[Target]\nWidth = 24\nHeight = 48\nUnits = feet\n", 2.0f, 4.0f},  // unknown word: inches
        {"[Target]\nWidth = 3\n", 3.0f, 4.0f},
    };
    for (const Case& c : cases) {
        // The same file name is used in each round, so create must read the file again to pass.
        writeText(tree->inWork("Targets/Ini.ini"), c.text);
        auto ini = TargetINI::create("Ini", false);
        EXPECT_NEAR(ini->widthFeet(), c.width, 1e-5) << c.text;
        EXPECT_NEAR(ini->heightFeet(), c.height, 1e-5) << c.text;
        int32_t v = 0;
        EXPECT_FALSE(ini->zoneValue(0.5f, 0.5f, v));
    }
    // A missing INI file still gives an object, with the default size of 2 x 4 feet.
    auto missing = TargetINI::create("Missing", false);
    EXPECT_FLOAT_EQ(missing->widthFeet(), 2.0f);
    EXPECT_FLOAT_EQ(missing->heightFeet(), 4.0f);
    auto viaScale = TargetScale::create("Ini", 1, 0, 0, 0);
    ASSERT_TRUE(viaScale);
}

TEST_F(Geometry, HalfAngleFromHeightWhenAsked) {
    // The fourth argument switches the half angle to the screen's height: atan(2.25 / 15), about
    // 0.149, where the width would give atan(4 / 15), about 0.261.
    auto scale = TargetScale::create("T24x48", 0, 0, 1, 0);
    ASSERT_TRUE(scale);
    EXPECT_NEAR(scale->halfAngle, std::atan(4.5f * 0.5f / 15.0f), 1e-5);
}

// A scale made directly, without create, has no record or INI behind it and must still answer with
// the default size and screen.
TEST(TargetScaleWithoutInfo, DefaultsTwoByFour) {
    TargetScale scale;
    EXPECT_FLOAT_EQ(scale.heightFeet(), 4.0f);
    int32_t v = 0;
    EXPECT_FALSE(scale.zoneValue(0.5f, 0.5f, v));
    scale.setDistance(15.0f);
    EXPECT_NEAR(scale.pixelWidth, 320.0f, 0.01f);
}

TEST_F(Geometry, RecordsWrittenLaterAreSeenByLaterDescriptions) {
    // Descriptions share one media catalogue while any of them lives; each still
    // reads its own record afresh.
    auto first = scaleOf("T24x48");
    ASSERT_TRUE(first);
    writeTargetDat(tree->inWork("Targets/T24x48.dat"), 48.0f, 96.0f);
    // NoDat had no record when the first description was made, so this also checks that its
    // absence was not remembered. No TargetFileCache is alive here, unlike in the load test above.
    writeTargetDat(tree->inWork("Targets/NoDat.dat"), 12.0f, 12.0f);
    auto second = scaleOf("T24x48");
    auto third = scaleOf("NoDat");
    ASSERT_TRUE(second && third);
    // The first description keeps the 2 feet it read before the file was rewritten.
    EXPECT_FLOAT_EQ(first->widthFeet(), 2.0f);
    EXPECT_FLOAT_EQ(second->widthFeet(), 4.0f);
    EXPECT_FLOAT_EQ(third->widthFeet(), 1.0f);
    EXPECT_EQ(std::static_pointer_cast<TargetDat>(first->info)->hasTargetRecord(), true);
}
