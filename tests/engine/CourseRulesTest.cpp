// The shot marker pool, target reading (units, zone scale) and the course
// header rules, on the run engine alone with recording fakes.
#include "tests/support/engine/EngineHarness.h"

#include "common/File.h"
#include "common/Rating.h"
#include "engine/course/Shot.h"

using namespace player;
using namespace courserun;

namespace {

// Exercises three parts of a course run through the shared engine harness: the pool of shot
// markers, the distance and hit box of targets, and the course header. The pool tests drive a
// ShotManager directly, while the others write ini or course files first and then load a course
// that reads them. Sounds are counted through the harness by slot.
class CourseRules : public enginetest::EngineHarness {};

}  // namespace

TEST_F(CourseRules, AFullMarkerPoolDropsFurtherMarkersAndTheirSound) {
    auto pool = ShotManager::create();
    ASSERT_TRUE(pool);
    for (int i = 0; i < ShotManager::kMarkers; ++i) pool->addShot(10.0f + i, 20.0f, 0);
    // The literal 128 pins the pool size itself, which the loop over kMarkers alone would not do.
    EXPECT_EQ(pool->visibleCount(), 128);
    EXPECT_EQ(soundCount("slot 0"), 128);
    pool->addShot(5.0f, 5.0f, 1);
    EXPECT_EQ(pool->visibleCount(), 128);
    EXPECT_EQ(soundCount("slot 0"), 128);
    pool->clear();
    EXPECT_EQ(pool->visibleCount(), 0);
}

TEST_F(CourseRules, MissMarkersLiveHalfASecondAndTargetMarkersGoWithTheirTarget) {
    auto pool = ShotManager::create();
    ASSERT_TRUE(pool);
    // Target index -1 marks a miss. The four markers take slots 0 to 3 in order, which the checks
    // by slot below rely on.
    pool->addShot(1.0f, 1.0f, -1);
    pool->addShot(2.0f, 2.0f, 3);
    pool->addShot(3.0f, 3.0f, 4);
    pool->addShot(4.0f, 4.0f, 3);
    pool->draw(0.25f);
    EXPECT_EQ(pool->visibleCount(), 4);
    pool->draw(0.25f);
    EXPECT_FALSE(pool->marker(0)->visible()) << "the miss is gone after 0.5 s";
    pool->addShot(9.0f, 9.0f, 7);
    EXPECT_EQ(pool->marker(0)->targetIndex(), 7) << "its slot is taken again";
    pool->hideTarget(3);
    EXPECT_FALSE(pool->marker(1)->visible());
    EXPECT_TRUE(pool->marker(2)->visible());
    EXPECT_FALSE(pool->marker(3)->visible());
    EXPECT_TRUE(pool->marker(0)->visible());
}

TEST_F(CourseRules, TargetsReadTheirDistanceInFeetAndTheirZoneScale) {
    testsupport::writeText("Targets/Bullseye.ini",
                           "[ZoneScale]\nMinDistance = 50\nMaxDistance = 150\nMinScale = 1\nMaxScale = 2\n");
    CourseSpec c;
    struct Case {
        float distance;
        int units;
        float feet;
        float factor;
    };
    // The factor runs linearly from 1 at 50 ft to 2 at 150 ft and is clamped outside: 100 ft gives
    // 1 + 50 / 100 = 1.5, 200 ft stays at 2. Units are converted first, so 50 yards count as 150
    // ft.
    const std::vector<Case> cases = {{10, 4, 32.8084f, 1.0f}, {100, 1, 100, 1.5f}, {40, 1, 40, 1.0f},
                                     {200, 1, 200, 2.0f},    {36, 0, 3, 1.0f},    {50, 2, 150, 2.0f}};
    // Drops the target the spec comes with, so that target i belongs to case i.
    c.stages[0].targets.clear();
    for (const Case& k : cases) {
        TargetSpec t;
        t.distance = k.distance;
        t.units = k.units;
        c.stages[0].targets.push_back(t);
    }
    ASSERT_TRUE(load(c));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        auto t = target(0, static_cast<int>(i));
        EXPECT_NEAR(t->distance(), cases[i].feet, 1e-3f);
        EXPECT_NEAR(t->hitWidth() / t->drawnRect().width(), cases[i].factor, 1e-4f);
    }
    // Only MinDistance set: the hit box stays the drawn size.
    testsupport::writeText("Targets/Bullseye.ini", "[ZoneScale]\nMinDistance = 50\n");
    ASSERT_TRUE(load(writeCourse(c, "Again")));
    // Target 1 stands at 100 ft and had the factor 1.5 under the full settings.
    EXPECT_FLOAT_EQ(target(0, 1)->hitWidth(), target(0, 1)->drawnRect().width());
}

TEST_F(CourseRules, CourseHeaderKeepsDefaultsForEmptyElementsAndSortsRatings) {
    CourseSpec c;
    c.name = "";
    // A and C share the lower score 50. The expected order B, A, C therefore shows that sorting is
    // ascending and keeps file order among equals.
    c.header = "<!-- a comment --><Description></Description>\n"
               "\t<Rating>\n\t\t<Name>A</Name>\n\t\t<LowerScore>50</LowerScore>\n\t</Rating>\n"
               "\t<Rating>\n\t\t<Name>B</Name>\n\t\t<LowerScore>0</LowerScore>\n\t</Rating>\n"
               "\t<Rating>\n\t\t<Name>C</Name>\n\t\t<LowerScore>50</LowerScore>\n\t</Rating>\n"
               "\t<Media>Nowhere.mp4</Media>\n\t<Shooters>3</Shooters>\n";
    const std::string path = writeCourse(c);
    // Puts an XML declaration in front of the written course, so the reader has to get past it as
    // well as the comment in the header.
    testsupport::writeText(path, "<?xml version=\"1.0\"?>\n" + testsupport::readText(path));
    ASSERT_TRUE(load(path));
    EXPECT_EQ(course()->name(), "");
    EXPECT_EQ(course()->version(), "2.01");
    EXPECT_EQ(course()->fileBaseName(), "Test");
    EXPECT_TRUE(course()->media().empty()) << "a medium that does not exist is no medium";
    ASSERT_EQ(course()->ratings().size(), 3u);
    EXPECT_EQ(course()->ratings()[0]->Name, "B");
    EXPECT_EQ(course()->ratings()[1]->Name, "A");
    EXPECT_EQ(course()->ratings()[2]->Name, "C");
    EXPECT_EQ(course()->stageCount(), 1);
}
