// Shots taken in zones of every value, 10 down to -5: a take in a zone worth 0
// or less stays the taking target's, so the lane bar, the course totals, the
// results file, the range card's token counts and the station's shot report
// all count it as that target's, with its zone value as its score.
#include "tests/player/CourseRunFixture.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "common/File.h"
#include "engine/course/Stage.h"
#include "engine/results/RunData.h"

using namespace player;
using namespace courserun;

namespace {

// The bullseye's rings from the centre out are given these values; the
// outermost keeps its own.
const int kRingValues[] = {10, 1, 0, -5};

// "Targets/Zoned.png" and its record: the bullseye's picture and zones, with
// the ring values above.
void writeZonedTarget() {
    std::ifstream in("Targets/Bullseye.dat", std::ios::binary);
    std::string record((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Header, then the target record's fixed part, then the zones: value,
    // reserved word, point count and 12 bytes per point.
    constexpr size_t kZoneCountAt = 1044 + 12;
    constexpr size_t kFirstZone = 1044 + 548;
    ASSERT_GT(record.size(), kFirstZone);
    int32_t zones = 0;
    std::memcpy(&zones, &record[kZoneCountAt], 4);
    ASSERT_GE(zones, 4);
    size_t at = kFirstZone;
    for (int value : kRingValues) {
        ASSERT_LE(at + 12, record.size());
        const int32_t v = value;
        std::memcpy(&record[at], &v, 4);
        int32_t points = 0;
        std::memcpy(&points, &record[at + 8], 4);
        at += 12 + 12 * static_cast<size_t>(points);
    }
    std::ofstream("Targets/Zoned.dat", std::ios::binary) << record;
    std::ifstream picture("Targets/Bullseye.png", std::ios::binary);
    std::ofstream("Targets/Zoned.png", std::ios::binary) << picture.rdbuf();
}

std::string token(const std::string& name) { return "\t\t\t\t\t<ScoreToken>" + name + "</ScoreToken>\n"; }

// One stage with the zoned target, and optionally a plain bullseye on the
// same spot behind it.
CourseSpec zonedCourse(bool overlapping) {
    CourseSpec c;
    c.stages[0].targets[0].image = "Zoned.png";
    c.stages[0].targets[0].extra = token("FRONT");
    if (overlapping) {
        TargetSpec behind;
        behind.extra = token("BEHIND");
        c.stages[0].targets.push_back(behind);
    }
    return c;
}

// Window position of the ring `ring` of the first target, on its horizontal
// centre line (one lane: layout and window agree).
std::pair<float, float> ringPoint(const Target& t, int ring) {
    const float offsets[] = {0.0f, 0.15f, 0.25f, 0.35f};
    const FloatRect& r = t.drawnRect();
    return {r.x1 + r.width() * (0.5f + offsets[ring]), r.y1 + r.height() * 0.5f};
}

// Every ring, on a target alone and on one with a second target behind it.
struct ZoneCase {
    bool overlapping;
    int ring;
    int value() const { return kRingValues[ring]; }
    std::string name() const {
        return (overlapping ? "two targets, zone " : "one target, zone ") + std::to_string(value());
    }
};

std::vector<ZoneCase> zoneCases() {
    std::vector<ZoneCase> cases;
    for (bool overlapping : {false, true})
        for (int ring = 0; ring < 4; ++ring) cases.push_back({overlapping, ring});
    return cases;
}

class ZoneTakes : public CourseRun {
protected:
    void beforeEngine() override { writeZonedTarget(); }
};

class ZoneTakesReported : public CourseRunNetworked {
protected:
    void beforeEngine() override {
        CourseRunNetworked::beforeEngine();
        writeZonedTarget();
    }
};

}  // namespace

TEST_F(ZoneTakes, ATakeInAZoneWorthNothingOrLessIsTheTargetsEverywhere) {
    for (const ZoneCase& c : zoneCases()) {
        SCOPED_TRACE(c.name());
        ASSERT_TRUE(load(zonedCourse(c.overlapping))) << testsupport::logPage();
        startShooting();
        auto front = target(0, 0);
        ASSERT_TRUE(front);
        auto p = ringPoint(*front, c.ring);
        shootAndFrame(p.first, p.second);

        ASSERT_EQ(lane(0)->shots().size(), 1u);
        EXPECT_EQ(lane(0)->shots()[0].targetIndex, 0);
        EXPECT_EQ(lane(0)->shots()[0].score, c.value());
        EXPECT_EQ(front->hits(), c.value() > 0 ? 1 : 0) << "only a counted hit is the target's own";
        if (c.overlapping) {
            EXPECT_EQ(target(0, 1)->hits(), 0) << "the shot never reaches the target behind";
            EXPECT_EQ(target(0, 1)->passThroughs(), 0);
        }
        const auto& bar = stages()->lastTexts();
        EXPECT_NE(std::find(bar.begin(), bar.end(), "Hits 1 Misses 0"), bar.end());

        key(27);  // ends the stage; the review opens on the course totals
        for (int i = 0; i < 240 && !stages()->isReviewShown(); ++i) frame();
        ASSERT_TRUE(stages()->isReviewShown());
        frame();
        EXPECT_EQ(course()->courseHits(0), 1);
        EXPECT_EQ(course()->courseMisses(0), 0);
        EXPECT_EQ(course()->courseScore(0), c.value());
        const std::vector<std::string> totals = {"Course Hits = 1", "Course Misses = 0",
                                                 "Course Score = " + std::to_string(c.value())};
        auto lines = stages()->getStage(0)->targetManager(0)->lastResultLines();
        lines.resize(std::min(lines.size(), totals.size()));
        EXPECT_EQ(lines, totals);

        const auto rows = resultRows(testsupport::readText(getRunData()->resultsPath()));
        ASSERT_FALSE(rows.empty());
        auto row = rows.back();  // the stage just shot, of the one lane
        EXPECT_EQ(row["Lane"], "1");
        EXPECT_EQ(row["Shots"], "1");
        EXPECT_EQ(row["Hits"], "1");
        EXPECT_EQ(row["Misses"], "0");
        EXPECT_EQ(row["Score"], std::to_string(c.value()));

        TokenCounts counts;
        counts[0].assign(2, {0, false});
        getRunData()->countTokenHits(0, {"FRONT", "BEHIND"}, counts);
        EXPECT_EQ(counts[0][0].first, 1) << "the range card counts the take for the target that took it";
        EXPECT_EQ(counts[0][1].first, 0);
    }
}

TEST_F(ZoneTakesReported, TheStationHearsTheTakingTargetAndItsZoneValue) {
    for (const ZoneCase& c : zoneCases()) {
        SCOPED_TRACE(c.name());
        ASSERT_TRUE(loadAndStart(zonedCourse(c.overlapping))) << testsupport::logPage();
        stages()->onRemoteKey(32);  // "CONT" at the start prompt
        frame();
        ASSERT_EQ(stage()->getState(), StageShooting);
        shotReports.clear();
        auto p = ringPoint(*target(0, 0), c.ring);
        shootAndFrame(p.first, p.second);

        ASSERT_EQ(shotReports.size(), 1u);
        std::vector<std::string> fields;
        std::stringstream in(shotReports[0]);
        for (std::string field; std::getline(in, field, '\x01');) fields.push_back(field);
        ASSERT_EQ(fields.size(), 8u);
        EXPECT_EQ(fields[5], "0") << "the target that took the shot";
        EXPECT_EQ(fields[6], std::to_string(c.value()));
        EXPECT_EQ(stage()->laneHits(0), 1);
        EXPECT_EQ(stage()->laneMisses(0), 0);
        EXPECT_EQ(stage()->laneScore(0), c.value());
    }
}
