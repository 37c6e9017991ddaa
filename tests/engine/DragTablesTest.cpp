// The drag band table built into the solver, against the published figures:
// band counts, lower bounds, first and last band of every model, and the
// retardation at the band edges.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "UnitsFixture.h"
#include "engine/ballistics/Ballistics.h"
#include "engine/ballistics/DragTables.h"

using namespace player;

namespace {

// Compares the built-in drag bands with a second copy of the figures, first as plain table data
// and then through Ballistics::retardation(). Each model is a list of speed bands in falling
// order, and a band gives the retardation a * v^m / BC for speeds above its lower bound. The table
// test covers every bound but only the outer a and m values; the retardation tests add the band
// choice at the edges, samples from middle bands and the speeds and models that give -1.
struct ModelFigures {
    const char* name;
    // Lower bounds from the fastest band to the slowest. The last is 0, so every positive speed
    // falls into some band.
    std::vector<double> bounds;
    double firstA, firstM, lastA, lastM;
};

const std::vector<ModelFigures>& figures() {
    static const std::vector<ModelFigures> f = {
        {"G1",
         {4230, 3680, 3450, 3295, 3130, 2960, 2830, 2680, 2460, 2225, 2015, 1890, 1810, 1730,
          1595, 1520, 1420, 1360, 1315, 1280, 1220, 1185, 1150, 1100, 1060, 1025, 980,  945,
          905,  860,  810,  780,  750,  700,  640,  600,  550,  250,  100,  65,   0},
         1.477404177730177e-04, 1.9565, 5.206214107320588e-05, 2.0},
        {"G2", {1674, 1172, 1060, 949, 670, 335, 0}, 0.0079470052136733, 1.36999902851493,
         5.18033561289704e-05, 1.98160270524632},
        {"G5", {1730, 1228, 1116, 1004, 837, 335, 0}, 0.00724854775171929, 1.41538574492812,
         3.51963178524273e-05, 2.00477856801111},
        {"G6", {3236, 2065, 1311, 1144, 1004, 670, 0}, 0.0455384883480781, 1.15997674041274,
         7.50912466084823e-05, 1.92031057847052},
        {"G7", {4200, 3000, 1470, 1260, 1110, 960, 670, 540, 0}, 1.29081656775919e-09, 3.24121295355962,
         1.34504843776525e-05, 2.08702306738884},
        {"G8", {3571, 1841, 1120, 1088, 976, 0}, 0.0112263766252305, 1.33207346655961,
         4.3917343795117e-05, 1.99978116283334},
    };
    return f;
}

TEST(DragTables, MatchThePublishedBandsOfEveryModel) {
    // Stops the test on a mismatch, since the loop below indexes figures() with every model number
    // up to kDragModelCount.
    ASSERT_EQ(static_cast<int>(figures().size()), kDragModelCount);
    for (int model = 0; model < kDragModelCount; ++model) {
        const ModelFigures& f = figures()[model];
        const DragModelTable* table = dragModelTable(model);
        ASSERT_NE(table, nullptr);
        EXPECT_STREQ(table->name, f.name);
        // Must hold before the bounds are compared, or the loop would read past the end of the
        // shorter list.
        ASSERT_EQ(table->count, static_cast<int>(f.bounds.size())) << f.name;
        // Exact comparison is right here: both sides are literals and no arithmetic has touched
        // them.
        for (int i = 0; i < table->count; ++i) EXPECT_EQ(table->bands[i].lowerBound, f.bounds[i]) << f.name << " " << i;
        EXPECT_EQ(table->bands[0].a, f.firstA) << f.name;
        EXPECT_EQ(table->bands[0].m, f.firstM) << f.name;
        EXPECT_EQ(table->bands[table->count - 1].a, f.lastA) << f.name;
        EXPECT_EQ(table->bands[table->count - 1].m, f.lastM) << f.name;
        for (int i = 0; i < table->count; ++i) {
            EXPECT_GT(table->bands[i].a, 0.0);
            EXPECT_GT(table->bands[i].m, 1.0);
        }
    }
    EXPECT_EQ(dragModelTable(-1), nullptr);
    // Valid model numbers run from 0 to 5, so -1 and 6 are the nearest ones outside on either
    // side.
    EXPECT_EQ(dragModelTable(6), nullptr);
}

class RetardationTest : public UnitsTest {};

TEST_F(RetardationTest, EachModelUsesTheBandAboveTheSpeedAtEveryEdge) {
    for (int model = 0; model < kDragModelCount; ++model) {
        writeAmmunition("M", "[Ammunition]\nBC = 0.25\nDragFunction = " + std::to_string(model) + "\n");
        std::shared_ptr<Ballistics> b = Ballistics::create(root() + "Settings/Ammunition/M.ini");
        ASSERT_TRUE(b);
        // Read back from the object, so that the expected value divides by the coefficient the
        // solver really holds.
        const double bc = b->ballisticCoefficient();
        const DragModelTable* table = dragModelTable(model);
        const auto expected = [&](int band, double v) {
            return table->bands[band].a * std::pow(v, table->bands[band].m) / bc;
        };
        for (int i = 0; i < table->count; ++i) {
            const double bound = table->bands[i].lowerBound;
            // Half a foot per second stays inside band i, because the bounds in these tables lie
            // much further apart than that.
            const double above = bound + 0.5;
            EXPECT_DOUBLE_EQ(b->retardation(above), expected(i, above)) << table->name << " above " << bound;
            // The last band is left out because its bound is 0, which is no valid speed. For the
            // others the comparison is strict: G1 at 4230.5 uses band 0, but at exactly 4230 it
            // uses band 1, the one above 3680.
            if (i + 1 < table->count) {  // exactly at a bound the slower band applies
                EXPECT_DOUBLE_EQ(b->retardation(bound), expected(i + 1, bound)) << table->name << " at " << bound;
            }
        }
        EXPECT_DOUBLE_EQ(b->retardation(9999.0), expected(0, 9999.0));
        // Speeds must be above 0 and below 10000; outside that range the answer is -1 instead of a
        // retardation.
        EXPECT_EQ(b->retardation(10000.0), -1.0);
        EXPECT_EQ(b->retardation(0.0), -1.0);
        EXPECT_EQ(b->retardation(-10.0), -1.0);
    }
}

// Middle bands of the published table, written out here so that a slip in the
// built-in copy shows (the first and last bands are checked above).
TEST_F(RetardationTest, MiddleBandsFollowThePublishedTable) {
    struct Spot {
        int model;
        double v;  // a speed inside the band
        double a, m;
    } spots[] = {
        {0, 3500.0, 2.894751026819746e-04, 1.875},     // G1 above 3450
        {0, 1070.0, 2.938236954847331e-14, 5.125},     // G1 above 1060
        {0, 620.0, 5.71117468873424e-05, 1.950},       // G1 above 600
        {1, 1100.0, 7.15571228255369e-23, 7.91913562392361},  // G2 above 1060
        {2, 1200.0, 1.84029481181151e-13, 4.81927320350395},  // G5 above 1116
        {3, 1500.0, 1.66676386084348e-03, 1.60085100195952},  // G6 above 1311
        {4, 2000.0, 2.33355948302505e-03, 1.52693913274526},  // G7 above 1470
        {5, 1115.0, 2.0538037167098e-16, 5.80410776994789},   // G8 above 1088
    };
    for (const Spot& s : spots) {
        writeAmmunition("M", "[Ammunition]\nBC = 0.5\nDragFunction = " + std::to_string(s.model) + "\n");
        std::shared_ptr<Ballistics> b = Ballistics::create(root() + "Settings/Ammunition/M.ini");
        ASSERT_TRUE(b);
        // A BC of 0.5 is exact in binary, so storing it adds no rounding and the relative
        // tolerance can be as tight as 1e-12.
        const double expected = s.a * std::pow(s.v, s.m) / 0.5;
        EXPECT_NEAR(b->retardation(s.v), expected, expected * 1e-12) << "model " << s.model << " at " << s.v;
    }
}

TEST_F(RetardationTest, UnknownModelGivesMinusOne) {
    writeAmmunition("M", "[Ammunition]\nDragFunction = 9\n");
    std::shared_ptr<Ballistics> b = Ballistics::create(root() + "Settings/Ammunition/M.ini");
    // An unknown model does not stop the creation; it shows only when a retardation is asked for.
    ASSERT_TRUE(b);
    for (double v : {1.0, 500.0, 2732.0}) EXPECT_EQ(b->retardation(v), -1.0);
}

// The expected value is about 6,340. The tolerance of 1e-3 is wider than in the other tests
// because 0.131, unlike 0.25 or 0.5, has no exact binary form.
TEST_F(RetardationTest, G1AtTheMuzzleOfTheDefaultAmmunition) {
    writeAmmunition("M", kDefaultAmmunition);
    std::shared_ptr<Ballistics> b = Ballistics::create(root() + "Settings/Ammunition/M.ini");
    ASSERT_TRUE(b);
    // 2732 ft/s lies in the band above 2680: A 2.162887202930376e-03, M 1.625.
    EXPECT_NEAR(b->retardation(2732.0), 2.162887202930376e-03 * std::pow(2732.0, 1.625) / 0.131, 1e-3);
}

}  // namespace
