// Every shipped sample course runs from its first stage to the course totals
// with one to five lanes: instructions, start prompt, start delay and tone,
// shooting, complete, review and totals.
#include "tests/player/CourseRunFixture.h"

#include "common/File.h"

using namespace player;
using namespace courserun;

namespace {

std::vector<std::string> sampleCourses() {
    std::vector<std::string> paths;
    for (const char* category : {"Samples", "Lane Drills"}) {
        std::vector<std::string> names;
        listFiles(std::string(TESS_WORKDIR) + "/Courses/" + category + "/*.crs", names);
        for (const auto& n : names) paths.push_back(std::string("Courses/") + category + "/" + n);
    }
    return paths;
}

}  // namespace

// One instance per lane count, so the five can run side by side.
class SampleCourses : public CourseRun, public ::testing::WithParamInterface<int> {};

TEST_P(SampleCourses, RunToTheirTotals) {
    const auto paths = sampleCourses();
    ASSERT_GE(paths.size(), 5u);
    const int n = GetParam();
    for (const auto& path : paths) {
        {
            SCOPED_TRACE(path + ", lanes " + std::to_string(n));
            testsupport::resetLog();
            sounds.clear();
            ASSERT_TRUE(load(path, n)) << testsupport::logPage();
            const int count = course()->stageCount();
            ASSERT_GT(count, 0);
            EXPECT_FALSE(testsupport::logContains("Unable to")) << testsupport::logPage();
            const RunSummary run = runToTotals(n);
            EXPECT_EQ(course()->currentStageIndex(), count);
            EXPECT_TRUE(run.sawShooting);
            EXPECT_TRUE(run.sawTotals);
            EXPECT_GE(soundCount("slot 2"), 1) << "start tone";
            EXPECT_TRUE(run.sawComplete) << "a stage ends through its complete state";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(LaneCounts, SampleCourses, ::testing::Range(1, 6));
