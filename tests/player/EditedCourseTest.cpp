// A course edited and saved on the course editor's pages (the editor's page
// test hands the file over) runs to its totals on the player in three lanes.
#include "tests/player/CourseRunFixture.h"

#include "common/File.h"

#include <filesystem>

using namespace player;
using namespace courserun;

namespace {

class EditedCourse : public CourseRun {};

TEST_F(EditedCourse, RunsToItsTotals) {
    const std::string handed = std::string(TESS_BINARY_DIR) + "/edited-courses/Edited Drill.crs";
    ASSERT_TRUE(std::filesystem::exists(handed)) << "the editor's page test writes it";
    std::filesystem::create_directories(work + "/Courses/Edited");
    std::filesystem::copy_file(handed, work + "/Courses/Edited/Edited Drill.crs",
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(load("Courses/Edited/Edited Drill.crs", 3)) << testsupport::logPage();
    EXPECT_FALSE(testsupport::logContains("Unable to")) << testsupport::logPage();
    const int count = course()->stageCount();
    ASSERT_GT(count, 0);
    const RunSummary run = runToTotals(3);
    EXPECT_EQ(course()->currentStageIndex(), count);
    EXPECT_TRUE(run.sawShooting);
    EXPECT_TRUE(run.sawTotals);
}

}  // namespace
