// The results file of whole runs: written after every completed stage and at
// exit, byte for byte as the instructor's tools read it; names of course starts
// in one minute; score-token counts of the current course only.
#include "tests/player/CourseRunFixture.h"

#include <dirent.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "common/File.h"
#include "engine/results/RunData.h"
#include "tests/support/Process.h"

using namespace player;
using namespace courserun;

namespace {

const RunStamp kStamp{"24-05-31 1423", "05/31/24", "14:23"};

std::string readText(const std::string& path) {
    std::string text;
    readFileWhole(path, text);
    return text;
}

std::vector<std::string> folderNames(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.' || entry->d_name[1] != '\0')
                if (std::string(entry->d_name) != "..") names.push_back(entry->d_name);
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

class RunResults : public CourseRun {
protected:
    void SetUp() override {
        CourseRun::SetUp();
        if (HasFatalFailure()) return;
        auto runData = getRunData();
        ASSERT_TRUE(runData);
        runData->setClock([] { return kStamp; });
        runData->setShotCounter([this] { return driverCount; });
    }

    // A course of stages of one bullseye in the middle of each lane that one hit ends.
    std::string writeStages(const std::vector<std::string>& names, const std::string& file,
                            const std::string& token = "") {
        CourseSpec c;
        c.stages.clear();
        for (const auto& name : names) {
            StageSpec s;
            s.name = name;
            s.targets[0].hitsToDisable = 1;
            if (!token.empty()) s.targets[0].extra = "\t\t\t\t\t<ScoreToken>" + token + "</ScoreToken>\n";
            c.stages.push_back(s);
        }
        return writeCourse(c, file);
    }

    bool request(const std::string& name, const std::string& path, int lanes) {
        setShooterCount(lanes);
        requestCourse("Test", name, path, false);
        return updateFrame(kFrame) && getCourse() != nullptr;
    }

    // Frames until the next stage is current, or the last stage has completed.
    void finishStage() {
        const int index = course()->currentStageIndex();
        const bool last = index == course()->stageCount() - 1;
        for (int i = 0; i < 200 && course()->currentStageIndex() == index; ++i) {
            if (last && stage()->isCompleted()) return;
            frame();
        }
        ASSERT_NE(course()->currentStageIndex(), index);
    }

    int driverCount = 0;
    std::vector<std::string> boxes;  // error boxes shown
};

}  // namespace

TEST(ResultsFormat, CompletionTimesRoundOnceAndTextsAreQuotedAsCsv) {
    const std::vector<std::pair<float, std::string>> times = {
        {0.0f, "0:0.00"},     {5.25f, "0:5.25"},     {75.5f, "1:15.50"},  {59.994f, "0:59.99"},
        {119.996f, "2:0.00"}, {3600.0f, "60:0.00"},  {-1.0f, "0:0.00"},   {std::nanf(""), "0:0.00"},
    };
    for (const auto& c : times) EXPECT_EQ(RunData::formatCompletionTime(c.first), c.second) << c.first;

    const std::vector<std::pair<std::string, std::string>> texts = {
        {"Lane 1", "Lane 1"},
        {"Slow, aimed", "\"Slow, aimed\""},
        {"Night \"Qual\"", "\"Night \"\"Qual\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"", ""},
    };
    for (const auto& c : texts) EXPECT_EQ(RunData::csvField(c.first), c.second) << c.first;
}

// A fixed two-lane run of two stages: the file after the first stage (what a
// crash would leave) and after the second, byte for byte.
TEST_F(RunResults, TwoLaneRunIsOnDiskAfterEveryStageByteForByte) {
    setSharedValue(&SharedValues::aarAfterStage, false);
    setLaneNames({"Smith, J", "Doe"});
    const std::string path = writeStages({"Slow, aimed", "Rapid"}, "Results");
    driverCount = 40;
    ASSERT_TRUE(request("Night \"Qual\"", path, 2)) << testsupport::logPage();
    startShooting();
    const std::string file = "../Runs/24-05-31 1423.csv";

    // Stage 1: lane 1 hits at once; lane 2 misses, then hits.
    frames(29);
    shootAndFrame(320.0f, 360.0f);
    frames(29);
    shootAndFrame(700.0f, 60.0f);
    frames(59);
    shootAndFrame(960.0f, 360.0f);
    driverCount = 43;
    finishStage();
    const std::string header = std::string(RunData::kHeader) + "\r\n";
    const std::string stage1 =
        "Local Screen, 05/31/24, 14:23, Not Set,\"Night \"\"Qual\"\"\",\"Slow, aimed\", Local Screen, 1,"
        "\"Lane Smith, J\", 0:0.50, 1, 1, 0, 0, 10\r\n"
        "Local Screen, 05/31/24, 14:23, Not Set,\"Night \"\"Qual\"\"\",\"Slow, aimed\", Local Screen, 2, "
        "Lane Doe, 0:2.00, 2, 1, 1, 0, 10\r\n";
    const std::string totals1 = "Shot totals, 40, 43, 3, N/A, N/A, N/A, N/A, N/A, N/A, N/A, N/A, N/A, N/A, N/A\r\n";
    EXPECT_EQ(readText(file), header + stage1 + totals1);
    EXPECT_EQ(folderNames("../Runs"), std::vector<std::string>{"24-05-31 1423.csv"}) << "no temporary file is left";

    // Stage 2: lane 1 only misses, in the first frame; lane 2 hits after 75.5 seconds.
    ASSERT_EQ(course()->currentStageIndex(), 1);
    startShooting();
    shootAndFrame(100.0f, 60.0f);
    const std::string stage2 =
        "Local Screen, 05/31/24, 14:23, Not Set,\"Night \"\"Qual\"\"\", Rapid, Local Screen, 1,"
        "\"Lane Smith, J\", 0:0.02, 1, 0, 1, 0, 0\r\n"
        "Local Screen, 05/31/24, 14:23, Not Set,\"Night \"\"Qual\"\"\", Rapid, Local Screen, 2, "
        "Lane Doe, 1:15.50, 1, 1, 0, 0, 10\r\n";
    frames(150, 0.5f);
    frames(28);
    shootAndFrame(960.0f, 360.0f);
    ASSERT_TRUE(lane(1) && lane(1)->target(0) && lane(1)->target(0)->isDone());
    driverCount = 45;
    key(27);  // lane 1 will never finish its target: the stage is ended
    finishStage();
    EXPECT_EQ(readText(file), header + stage1 + stage2 +
                                  "Shot totals, 40, 45, 5, N/A, N/A, N/A, N/A, N/A, N/A, N/A, N/A, N/A, N/A, N/A\r\n");

    // At exit the same file is written once more, with the counter of then.
    driverCount = 46;
    shutdownSystems();
    EXPECT_EQ(readText(file), header + stage1 + stage2 +
                                  "Shot totals, 40, 46, 6, N/A, N/A, N/A, N/A, N/A, N/A, N/A, N/A, N/A, N/A, N/A\r\n");
}

TEST_F(RunResults, CourseStartsInOneMinuteNeverShareAFileAndTokensCountTheCurrentCourse) {
    setSharedValue(&SharedValues::aarAfterStage, false);
    const std::string first = writeStages({"A1"}, "First", "Head");
    const std::string second = writeStages({"B1", "B2"}, "Second", "Head");
    ASSERT_TRUE(request("First", first, 1));
    startShooting();
    shootAndFrame(640.0f, 360.0f);
    finishStage();
    const std::string firstText = readText("../Runs/24-05-31 1423.csv");
    ASSERT_NE(firstText.find(", A1, "), std::string::npos) << firstText;

    // The second course of the same minute takes the next name; the first file stays as it was.
    ASSERT_TRUE(request("Second", second, 1));
    startShooting();
    EXPECT_EQ(getRunData()->resultsName, "24-05-31 1423 (2)");
    shootAndFrame(10.0f, 10.0f);  // a miss on stage B1
    key(27);
    finishStage();
    EXPECT_EQ(readText("../Runs/24-05-31 1423.csv"), firstText);
    const std::string secondText = readText("../Runs/24-05-31 1423 (2).csv");
    EXPECT_NE(secondText.find(", A1, "), std::string::npos) << "records since engine start stay in the file";
    EXPECT_NE(secondText.find(", B1, "), std::string::npos) << secondText;

    // Stage 0 of the current course is B1 (no hit), never the first course's A1 (a Head hit).
    TokenCounts counts;
    counts[0] = {{0, false}, {0, false}};
    getRunData()->countTokenHits(0, {"Head", "Body"}, counts);
    EXPECT_EQ(counts[0][0], std::make_pair(0, false));
    // B2 has not completed: nothing to count, not the record that happens to sit at that position.
    getRunData()->countTokenHits(1, {"Head", "Body"}, counts);
    EXPECT_EQ(counts[0][0], std::make_pair(0, false));
    startShooting();
    shootAndFrame(640.0f, 360.0f);
    finishStage();
    getRunData()->countTokenHits(1, {"Head", "Body"}, counts);
    EXPECT_EQ(counts[0][0], std::make_pair(1, true));
    EXPECT_EQ(counts[0][1], std::make_pair(0, false));

    // Another run of the player in the same minute.
    auto other = RunData::create();
    other->setClock([] { return kStamp; });
    other->setShotCounter([] { return 0; });
    other->startSession();
    EXPECT_EQ(other->resultsName, "24-05-31 1423 (3)");
    EXPECT_TRUE(other->writeResults());
    EXPECT_TRUE(fileExists("../Runs/24-05-31 1423 (3).csv"));
    EXPECT_EQ(readText("../Runs/24-05-31 1423.csv"), firstText);
}

TEST_F(RunResults, AFolderThatCannotBeWrittenIsReportedAndNoRecordIsLost) {
    // The shutdown writes (and fails) once more: the fixture outlives it.
    programObjects().errorBox = [this](const std::string& text, const std::string& caption) {
        boxes.push_back(caption + ": " + text);
    };
    // A file where the folder should be: nothing can be written into "../Runs".
    testsupport::writeText("../Runs", "not a folder");
    auto runData = getRunData();
    runData->startSession();
    EXPECT_FALSE(runData->writeResults());
    EXPECT_NE(testsupport::logPage().find("Unable to write results file ../Runs/24-05-31 1423.csv"),
              std::string::npos);
    EXPECT_EQ(readText("../Runs"), "not a folder");
    // The operator is told on screen as well.
    EXPECT_EQ(boxes, std::vector<std::string>{"Results File: Results could not be saved.\n../Runs/24-05-31 1423.csv"});
}

// A standard CSV reader (python's csv module with its defaults) reads the file
// back: one row per line, fifteen fields each, the quoted texts whole; every
// other field keeps the blank after its comma.
TEST_F(RunResults, AStandardCsvReaderReadsEveryRowAndFieldAsWritten) {
    static const char* const kReader =
        "import csv, sys\n"
        "with open(sys.argv[1], newline='') as f:\n"
        "    for row in csv.reader(f):\n"
        "        print('\\x1f'.join(row))\n";
    setSharedValue(&SharedValues::aarAfterStage, false);
    setLaneNames({"Smith, J", "O\"Neil"});
    const std::string path = writeStages({"Slow, aimed"}, "Csv");
    driverCount = 3;
    ASSERT_TRUE(request("Night \"Qual\", B", path, 2)) << testsupport::logPage();
    startShooting();
    shootAndFrame(320.0f, 360.0f);
    shootAndFrame(960.0f, 360.0f);
    finishStage();
    std::string out;
    ASSERT_EQ(testsupport::runProgram({"python3", "-c", kReader, "../Runs/24-05-31 1423.csv"}, out, 30000), 0);
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        rows.emplace_back();
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, '\x1f');) rows.back().push_back(field);
    }
    ASSERT_EQ(rows.size(), 4u) << out;
    for (const auto& row : rows) EXPECT_EQ(row.size(), 15u) << out;
    const struct {
        size_t row, field;
        const char* text;
    } expected[] = {{0, 0, "Simulator ID"},    {0, 14, " Score"},         {1, 0, "Local Screen"},
                    {1, 4, "Night \"Qual\", B"}, {1, 5, "Slow, aimed"},     {1, 6, " Local Screen"},
                    {1, 7, " 1"},              {1, 8, "Lane Smith, J"},   {1, 14, " 10"},
                    {2, 4, "Night \"Qual\", B"}, {2, 7, " 2"},              {2, 8, "Lane O\"Neil"},
                    {2, 14, " 10"},            {3, 0, "Shot totals"},     {3, 1, " 3"},
                    {3, 3, " 0"}};
    for (const auto& e : expected) {
        if (e.row < rows.size() && e.field < rows[e.row].size()) {
            EXPECT_EQ(rows[e.row][e.field], e.text) << "row " << e.row << ", field " << e.field;
        }
    }
}
