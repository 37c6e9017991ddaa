// One ammunition: reading its file, the zero angle and the trajectory solver.
#include <chrono>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "UnitsFixture.h"
#include "engine/ballistics/Ballistics.h"
#include "engine/ballistics/DistanceUnits.h"

using namespace player;

namespace {

// Tests the bullet solver from file to result: an ini text goes to disk, Ballistics::create reads
// it, and the tests look at the values kept, the zero angle and what solve() returns. Distances
// are in feet, speeds in feet per second, and a positive drop lies below the line of sight.
// Trouble shows in three ways: an empty pointer for a file that cannot be read, kept defaults with
// a log entry for a bad number, and zeroed results with a log entry for a flight that cannot be
// computed.
class BallisticsTest : public UnitsTest {
protected:
    // The result may be empty, so callers assert on it before they use it.
    std::shared_ptr<Ballistics> load(const std::string& body) {
        writeAmmunition("Test", body);
        return Ballistics::create(root() + "Settings/Ammunition/Test.ini");
    }
};

void expectDefaultDrops(const Ballistics& b) {
    EXPECT_NEAR(b.zeroAngle(), 0.000643, 0.000005);
    struct Check {
        double range;
        double drop;
    };
    // The sign changes twice: the bullet meets the line of sight near 100 ft, is 0.0018 ft above
    // it at 150 ft and has fallen below it again by 300 ft.
    const Check checks[] = {{50, 0.0149}, {100, 0.0001}, {150, -0.0018}, {300, 0.0823}, {600, 0.812}};
    for (const Check& c : checks) {
        const BallisticsResult r = b.solve(c.range, 0, 0, 0);
        EXPECT_NEAR(r.drop, c.drop, 0.0005) << "at " << c.range << " ft";
        EXPECT_EQ(r.windage, 0.0f);
    }
    EXPECT_NEAR(b.solve(600, 0, 0, 0).timeOfFlight, 0.293, 0.0005);
}

TEST_F(BallisticsTest, DefaultAmmunitionMeetsItsCheckValues) {
    std::shared_ptr<Ballistics> b = load(kDefaultAmmunition);
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->usable());
    EXPECT_FLOAT_EQ(b->ballisticCoefficient(), 0.131f);
    EXPECT_EQ(b->dragModel(), 0);
    EXPECT_FLOAT_EQ(b->muzzleVelocity(), 2732.0f);
    EXPECT_FLOAT_EQ(b->zeroRange(), 100.0f);
    EXPECT_FLOAT_EQ(b->sightHeight(), 0.041667f);
    expectDefaultDrops(*b);
    EXPECT_FALSE(logged("Error"));
}

TEST_F(BallisticsTest, ShippedDefaultAmmunitionMeetsItsCheckValues) {
    // Runs the shipped file through the same figures as the text constant, so a change to either
    // one alone shows up here.
    std::shared_ptr<Ballistics> b = Ballistics::create(std::string(TESS_DATATREE) + "/Settings/Ammunition/Default.ini");
    ASSERT_TRUE(b);
    expectDefaultDrops(*b);
}

TEST_F(BallisticsTest, ZeroAngleIsTheLowerSolutionSoTheBulletStillRisesAtTheZeroRange) {
    std::shared_ptr<Ballistics> b = load(kDefaultAmmunition);
    ASSERT_TRUE(b);
    // Just past the zero range the bullet is above the line of sight.
    EXPECT_LT(b->solve(120, 0, 0, 0).drop, 0.0f);
    // At 20 ft the elevation has lifted the bullet at most 20 * 0.000643 = 0.013 ft, less than the
    // sight height of 0.041667 ft, so it is still below the line.
    EXPECT_GT(b->solve(20, 0, 0, 0).drop, 0.0f);
}

TEST_F(BallisticsTest, CrosswindGivesWindageAndHeadwindMoreDrop) {
    std::shared_ptr<Ballistics> b = load(kDefaultAmmunition);
    ASSERT_TRUE(b);
    const BallisticsResult still = b->solve(600, 0, 0, 0);
    const BallisticsResult cross = b->solve(600, 10, 90, 0);
    const BallisticsResult head = b->solve(600, 50, 0, 0);
    // Windage is wind speed times the time lost to drag: with a flight of 0.293 s against 600 /
    // 2732 = 0.220 s without drag, a wind of 10 gives about 0.73 ft.
    EXPECT_NEAR(cross.windage, 10 * (cross.timeOfFlight - 600.0 / 2732.0), 1e-4);
    EXPECT_GT(cross.windage, 0.0f);
    EXPECT_GT(head.timeOfFlight, still.timeOfFlight);
    EXPECT_GT(head.drop, still.drop);
}

// A missing key is no error: it keeps the value in silence.
TEST_F(BallisticsTest, MissingKeysKeepTheDefaultsWithoutALogEntry) {
    std::shared_ptr<Ballistics> b = load("[Ammunition]\nBC = 0.2\n");
    ASSERT_TRUE(b);
    EXPECT_FLOAT_EQ(b->ballisticCoefficient(), 0.2f);
    EXPECT_EQ(b->dragModel(), 0);
    EXPECT_DOUBLE_EQ(b->caliber(), 0.204);
    EXPECT_DOUBLE_EQ(b->muzzleVelocity(), 2732.0);
    EXPECT_DOUBLE_EQ(b->weight(), 45.0);
    EXPECT_DOUBLE_EQ(b->zeroRange(), 100.0);
    EXPECT_DOUBLE_EQ(b->sightHeight(), 0.041667);
    EXPECT_FALSE(logged("Error: "));
    EXPECT_NEAR(b->zeroAngle(), 0.0006, 0.0001);
}

TEST_F(BallisticsTest, BadNumbersKeepTheDefaultsAndAreLogged) {
    // The section and key names vary in case on purpose. "fast" is no real number and "G7" no
    // integer, so both keep their defaults, while the good velocity in the same file still counts.
    std::shared_ptr<Ballistics> b = load(
        "[AMMUNITION]\nbc = fast\nDRAGFUNCTION = G7\nMuzzleVelocity = 2500\n");
    ASSERT_TRUE(b);
    EXPECT_FLOAT_EQ(b->ballisticCoefficient(), 0.131f);
    EXPECT_EQ(b->dragModel(), 0);
    EXPECT_DOUBLE_EQ(b->muzzleVelocity(), 2500.0);  // keys match in any letter case
    EXPECT_TRUE(logged("GetReal: Error"));
    EXPECT_TRUE(logged("GetInteger: Error"));
}

TEST_F(BallisticsTest, UnreadableFilesFailTheCreation) {
    EXPECT_FALSE(Ballistics::create(root() + "Settings/Ammunition/Missing.ini"));
    // One malformed line rejects the whole file, although the BC line after it is valid.
    EXPECT_FALSE(load("[Ammunition]\nthis line is malformed\nBC = 0.2\n"));
}

TEST_F(BallisticsTest, ZeroRangeZeroLeavesTheZeroAngleAtZero) {
    std::shared_ptr<Ballistics> b = load("[Ammunition]\nZeroRange = 0\n");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->zeroAngle(), 0.0);
    EXPECT_TRUE(b->usable());
    // The limit of 0.1 lies above the 0.0823 ft of the default zero, so a barrel that was still
    // raised would fail. Without the elevation the drop is about 0.0823 + 300 * 0.000643 = 0.275
    // ft.
    EXPECT_GT(b->solve(300, 0, 0, 0).drop, 0.1f);  // never raised: it only falls
}

TEST_F(BallisticsTest, ReloadingKeepsValuesTheNewFileLacks) {
    std::shared_ptr<Ballistics> b = load("[Ammunition]\nMuzzleVelocity = 3000\nZeroRange = 300\n");
    ASSERT_TRUE(b);
    const double firstZero = b->zeroAngle();
    writeAmmunition("Other", "[Ammunition]\nBC = 0.3\n");
    // A second load() on the same object starts from its current values, not from the defaults,
    // and works out the zero angle again.
    ASSERT_TRUE(b->load(root() + "Settings/Ammunition/Other.ini"));
    EXPECT_DOUBLE_EQ(b->muzzleVelocity(), 3000.0);
    EXPECT_DOUBLE_EQ(b->zeroRange(), 300.0);
    EXPECT_FLOAT_EQ(b->ballisticCoefficient(), 0.3f);
    EXPECT_LT(b->zeroAngle(), firstZero);  // less drag needs less elevation
    EXPECT_FALSE(b->load(root() + "Settings/Ammunition/Missing.ini"));
    // A load that fails leaves the earlier values in place.
    EXPECT_FLOAT_EQ(b->ballisticCoefficient(), 0.3f);
}

// Ammunition that cannot fly, or a bullet that stalls: the computation ends
// quickly, the drop is 0 and the log says why.
struct Unflyable {
    // Becomes the last part of the test name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    const char* body;
    const char* message;
};

class UnflyableAmmunition : public BallisticsTest, public ::testing::WithParamInterface<Unflyable> {};

TEST_P(UnflyableAmmunition, GivesNoDropAndALogEntryWithoutHanging) {
    // The clock starts before the load, so time spent on the zero angle during creation counts
    // towards the limit too.
    const auto start = std::chrono::steady_clock::now();
    std::shared_ptr<Ballistics> b = load(GetParam().body);
    // Creation succeeds even for these values; only the flight results show that they are
    // unusable.
    ASSERT_TRUE(b);
    for (double range : {50.0, 300.0, 3000.0}) {
        const BallisticsResult r = b->solve(range, 0, 0, 0);
        EXPECT_EQ(r.drop, 0.0f) << range;
        EXPECT_EQ(r.timeOfFlight, 0.0f) << range;
        EXPECT_EQ(r.windage, 0.0f) << range;
    }
    EXPECT_TRUE(logged(GetParam().message)) << testsupport::logPage();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

// The first six cases hold a value that is refused outright. The last two hold positive values
// that pass that check, so the flight is tried and the bullet stalls on the way.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnflyableAmmunition,
    ::testing::Values(
        Unflyable{"ZeroMuzzleVelocity", "[Ammunition]\nMuzzleVelocity = 0\n", "cannot be flown"},
        Unflyable{"NegativeMuzzleVelocity", "[Ammunition]\nMuzzleVelocity = -2700\n", "cannot be flown"},
        Unflyable{"ZeroBC", "[Ammunition]\nBC = 0\n", "cannot be flown"},
        Unflyable{"NegativeBC", "[Ammunition]\nBC = -0.2\n", "cannot be flown"},
        Unflyable{"DragFunction9", "[Ammunition]\nDragFunction = 9\n", "cannot be flown"},
        Unflyable{"DragFunctionNegative", "[Ammunition]\nDragFunction = -1\n", "cannot be flown"},
        Unflyable{"HugeDragStalls", "[Ammunition]\nBC = 0.00001\n", "stalls"},
        Unflyable{"TooSlowToReach", "[Ammunition]\nMuzzleVelocity = 0.001\nZeroRange = 0\n", "stalls"}),
    [](const ::testing::TestParamInfo<Unflyable>& info) { return std::string(info.param.name); });

TEST_F(BallisticsTest, ARangeBeyondTheFlightEndsInBoundedTime) {
    std::shared_ptr<Ballistics> b = load(kDefaultAmmunition);
    ASSERT_TRUE(b);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(b->solve(1.0e9, 0, 0, 0).drop, 0.0f);
    // An infinite range can never be reached, so the solver must stop for a reason other than
    // arriving there.
    EXPECT_EQ(b->solve(INFINITY, 0, 0, 0).drop, 0.0f);
    EXPECT_TRUE(logged("stalls"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST(DistanceUnits, FactorsToFeetAndUnknownUnitsCountAsFeet) {
    // This test has no fixture, so it empties the log itself; older entries could otherwise
    // satisfy or break the checks below.
    testsupport::resetLog();
    EXPECT_FLOAT_EQ(feetPerUnit(0), 1.0f / 12.0f);
    EXPECT_EQ(feetPerUnit(1), 1.0f);
    EXPECT_EQ(feetPerUnit(2), 3.0f);
    EXPECT_EQ(feetPerUnit(3), 0.0328084f);
    EXPECT_EQ(feetPerUnit(4), 3.28084f);
    EXPECT_FLOAT_EQ(distanceInFeet(10, 4), 32.8084f);
    // Has to come before the loop over bad units, which writes this very text to the log.
    EXPECT_FALSE(testsupport::logContains("distance unit"));
    for (int bad : {5, -1, 1000000, INT32_MIN}) EXPECT_EQ(feetPerUnit(bad), 1.0f) << bad;
    EXPECT_TRUE(testsupport::logContains("Unknown distance unit 5"));
    testsupport::resetLog();
}

}  // namespace
