// Whole course files: the shipped sample course, a course written by the writer
// and read back, escaping of names, and bad files.
#include <set>

#include <gtest/gtest.h>

#include "common/File.h"
#include "common/MediaCtrl.h"
#include "coursefile/Course.h"
#include "editor/render/EditorHooks.h"
#include "coursefile/Instructions.h"
#include "coursefile/Stage.h"
#include "coursefile/StageManager.h"
#include "coursefile/Target.h"
#include "coursefile/TargetManager.h"
#include "editor/render/OffscreenRenderer.h"
#include "editor/render/ResourceManager.h"
#include "tests/support/TestSupport.h"
#include "tools/gen-sample-course/SampleCourse.h"

using editor::CourseEditor;
using testsupport::logContains;
using testsupport::readText;
using testsupport::writeText;

// Works on a private copy of the data tree, so a test may save courses and add images without
// touching the originals. The renderer and the resource manager are installed through global
// hooks, which have to be taken down again after each test.
class CourseRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::resetLog();
        editor::resetEditorHooks();
        work = testsupport::copyDataTree(dir);
        // The working directory is switched before the renderer and resources are created, because
        // course and image paths such as "Targets/B27.png" are relative to the data tree.
        cwd.reset(new testsupport::ScopedCwd(work));
        CMediaCtrl::setRecordsAlwaysInFolder(true);
        renderer = std::make_shared<editor::OffscreenRenderer>();
        ASSERT_TRUE(renderer->create());
        resources = editor::ResourceManager::create();
        editor::setOffscreenRenderer(renderer);
        editor::setResourceManager(resources);
    }
    // The global course and hooks are cleared first so that nothing global still refers to the
    // resources or the renderer when they are released. The working directory is given up last,
    // before dir is destroyed.
    void TearDown() override {
        editor::setCurrentCourse(nullptr);
        editor::resetEditorHooks();
        resources.reset();
        renderer.reset();
        cwd.reset();
    }
    // Searches the whole log page, so it tells about one action only if the log was reset before
    // it.
    static bool noErrors() { return testsupport::logPage().find("Error: ") == std::string::npos; }
    static std::string samplePath() { return CourseEditor::coursePath("Samples", "Training Tour"); }

    // Declared first and so destroyed last, after every member that may still depend on the copied
    // tree.
    testsupport::TempDir dir;
    std::string work;
    std::unique_ptr<testsupport::ScopedCwd> cwd;
    std::shared_ptr<editor::OffscreenRenderer> renderer;
    std::shared_ptr<editor::ResourceManager> resources;
};

TEST_F(CourseRoundTrip, ShippedSampleReadsWithoutALogEntry) {
    auto course = CourseEditor::open("Samples", "Training Tour", samplePath());
    ASSERT_TRUE(course) << testsupport::logPage();
    EXPECT_TRUE(noErrors()) << testsupport::logPage();
    auto stages = course->getStageManager();
    ASSERT_TRUE(stages);
    ASSERT_GE(stages->stages.size(), 3u);
    EXPECT_GE(course->ratings.size(), 2u);
    // Collects the distinct TargetAction values over all stages; the sample has to use each value
    // from 0 to 9 at least once. The other counts are lower bounds, so the sample can grow without
    // breaking the test.
    std::set<int> motions;
    size_t timelines = 0, instructions = 0;
    for (auto& stage : stages->stages) {
        ASSERT_TRUE(stage->targets);
        instructions += stage->instructions->instructions.size();
        for (auto& t : stage->targets->targets) {
            motions.insert(t->TargetAction);
            if (!t->events.empty()) ++timelines;
        }
    }
    for (int m = 0; m <= 9; ++m) EXPECT_TRUE(motions.count(m)) << "motion " << m;
    EXPECT_GE(timelines, 1u);
    EXPECT_GE(instructions, 4u);
}

// Runs build, save, open and save again. Equal bytes prove that reading loses nothing the writer
// wrote; the comparison with the built course then catches values that were never written or that
// changed on the way.
TEST_F(CourseRoundTrip, WrittenCourseReadsBackEqual) {
    auto built = samplecourse::build();
    ASSERT_TRUE(built);
    // The save path follows from the name, so the new name sends the output to a file of its own
    // instead of the shipped sample.
    built->Name = "Round Trip";
    ASSERT_TRUE(built->save());
    const std::string path = CourseEditor::coursePath("Samples", "Round Trip");
    // Read before the second save, which overwrites the same file.
    const std::string first = readText(path);

    testsupport::resetLog();
    auto back = CourseEditor::open("Samples", "Round Trip", path);
    ASSERT_TRUE(back);
    EXPECT_TRUE(noErrors()) << testsupport::logPage();
    // Everything the writer writes came back: writing again gives the same bytes.
    ASSERT_TRUE(back->save());
    EXPECT_EQ(readText(path), first);

    // The counts are asserted, not just expected, because the loops below index both sides with
    // the same number.
    ASSERT_EQ(back->stageManager->stages.size(), built->stageManager->stages.size());
    for (size_t s = 0; s < built->stageManager->stages.size(); ++s) {
        auto& a = *built->stageManager->stages[s];
        auto& b = *back->stageManager->stages[s];
        EXPECT_EQ(a.Name, b.Name);
        ASSERT_EQ(a.targets->size(), b.targets->size());
        for (size_t i = 0; i < a.targets->size(); ++i) {
            auto& ta = *a.targets->targets[i];
            auto& tb = *b.targets->targets[i];
            EXPECT_EQ(ta.Image, tb.Image);
            EXPECT_EQ(ta.isObject, tb.isObject);
            EXPECT_EQ(ta.Units, tb.Units);
            EXPECT_FLOAT_EQ(ta.Distance, tb.Distance);
            EXPECT_EQ(ta.events, tb.events);
            EXPECT_FLOAT_EQ(ta.bounds.width, tb.bounds.width);
            // The name is not compared with the built target's; it only has to begin with "Target
            // ", which rfind() at position 0 tests.
            EXPECT_EQ(tb.Name.rfind("Target ", 0), 0u);
        }
        // The list the writer left is in ascending distance in feet.
        for (size_t i = 1; i < b.targets->size(); ++i)
            EXPECT_LE(b.targets->targets[i - 1]->distanceInFeet(), b.targets->targets[i]->distanceInFeet());
    }
}

// Puts markup characters into every free text of a course: its name, description, stage name,
// instruction, image and score token. The file must hold the escaped form, and opening it must
// give the plain text again.
TEST_F(CourseRoundTrip, NamesWithMarkupCharactersAreEscapedAndReadBack) {
    const std::string image = "Q&A \"quoted\" <1>.png";
    // The image must exist under the odd name, because a target whose image cannot be loaded is
    // dropped on reading. This needs a file system that allows quotes and angle brackets in file
    // names, which Windows does not.
    ASSERT_TRUE(copyFileWhole("Targets/B27.png", "Targets/" + image));
    auto course = CourseEditor::createNew("Samples", "R&D 'Drill'");
    ASSERT_TRUE(course);
    editor::setCurrentCourse(course);
    course->Description = "Aim <high> & \"fast\"";
    const int index = course->stageManager->addStage();
    auto stage = course->stageManager->getStage(index);
    stage->Name = "Stage <1> & \"2\"";
    stage->BackgroundName = "Background2.png";
    auto line = editor::Instruction::create();
    line->text = "Hold <fire> & wait for \"Go\"";
    stage->instructions->instructions.push_back(line);
    stage->addTarget("t", 640, 360, image);
    ASSERT_EQ(stage->targets->size(), 1u);
    stage->targets->targets[0]->ScoreToken = "<tok> & 'x'";
    ASSERT_TRUE(course->save());
    const std::string path = CourseEditor::coursePath("Samples", "R&D 'Drill'");
    const std::string text = readText(path);
    // The single tab before the tag ties this to the course's own name, as one tab is the depth of
    // direct children. The apostrophes stay unescaped.
    EXPECT_NE(text.find("\t<Name>R&amp;D 'Drill'</Name>\n"), std::string::npos);
    EXPECT_NE(text.find("<Description>Aim &lt;high&gt; &amp; \"fast\"</Description>"), std::string::npos);
    EXPECT_NE(text.find("<Image>Q&amp;A \"quoted\" &lt;1&gt;.png</Image>"), std::string::npos);

    auto back = CourseEditor::open("Samples", "R&D 'Drill'", path);
    ASSERT_TRUE(back) << testsupport::logPage();
    EXPECT_EQ(back->Name, "R&D 'Drill'");
    EXPECT_EQ(back->Description, "Aim <high> & \"fast\"");
    auto s = back->stageManager->getStage(0);
    EXPECT_EQ(s->Name, "Stage <1> & \"2\"");
    EXPECT_EQ(s->getInstruction(0), "Hold <fire> & wait for \"Go\"");
    EXPECT_EQ(s->targets->targets[0]->Image, image);
    EXPECT_EQ(s->targets->targets[0]->ScoreToken, "<tok> & 'x'");
}

// Puts a byte order mark, an XML declaration and a CRLF line end in front of the sample's own
// text. The stage count and description must match those of the unchanged file.
TEST_F(CourseRoundTrip, DeclarationAndByteOrderMarkReadTheSame) {
    const std::string text = readText(samplePath());
    writeText("Courses/Samples/Declared.crs", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n" + text);
    auto plain = CourseEditor::open("Samples", "Training Tour", samplePath());
    ASSERT_TRUE(plain);
    const size_t stages = plain->stageManager->stages.size();
    auto declared = CourseEditor::open("Samples", "Declared", "Courses/Samples/Declared.crs");
    ASSERT_TRUE(declared);
    EXPECT_EQ(declared->stageManager->stages.size(), stages);
    EXPECT_EQ(declared->Description, plain->Description);
}

// Text that does not parse and a file that does not exist log the same message. Text that parses
// but has no element, empty or just a comment, logs a different one, so the two failures can be
// told apart.
TEST_F(CourseRoundTrip, BadFilesFailWithALogEntry) {
    struct Case {
        const char* content;
        const char* log;
    } cases[] = {
        {"<Course><Name>broken</Course>", "Unable to load course"},
        {"", "Unable to find any child nodes"},
        {"<!-- nothing -->", "Unable to find any child nodes"},
        {"\x01\x02\x03 binary", "Unable to load course"},
    };
    for (const Case& c : cases) {
        // Two cases expect the same message, so without this reset the later one would pass on the
        // earlier one's entry.
        testsupport::resetLog();
        writeText("Courses/Samples/Bad.crs", c.content);
        EXPECT_FALSE(CourseEditor::open("Samples", "Bad", "Courses/Samples/Bad.crs")) << c.content;
        EXPECT_TRUE(logContains(c.log)) << c.content << testsupport::logPage();
    }
    testsupport::resetLog();
    EXPECT_FALSE(CourseEditor::open("Samples", "None", "Courses/Samples/None.crs"));
    EXPECT_TRUE(logContains("Unable to load course"));
}

// Having no targets is not the reason for dropping a stage: "keep" has an empty list and stays.
// "drop" lists one target, loses it because Gone.png cannot be found, and is left with none, so
// the stage goes too.
TEST_F(CourseRoundTrip, AStageWhoseOnlyTargetIsMissingIsDropped) {
    writeText("Courses/Samples/Missing.crs",
              "<Course><Name>m</Name><Stages>"
              "<Stage><Name>keep</Name><Targets></Targets></Stage>"
              "<Stage><Name>drop</Name><Targets><Target><Image>Gone.png</Image></Target></Targets></Stage>"
              "</Stages></Course>");
    auto course = CourseEditor::open("Samples", "Missing", "Courses/Samples/Missing.crs");
    ASSERT_TRUE(course);
    // Asserted because the next lines read element 0.
    ASSERT_EQ(course->stageManager->stages.size(), 1u);
    EXPECT_EQ(course->stageManager->stages[0]->Name, "keep");
    EXPECT_TRUE(course->stageManager->stages[0]->targets->empty());
    EXPECT_TRUE(logContains("Unable to find or load target image Gone.png"));
    EXPECT_TRUE(logContains("No targets found"));
}
