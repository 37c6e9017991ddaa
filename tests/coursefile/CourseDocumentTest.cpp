/*
 * Builds courses in memory, saves them as XML under "Courses/Basic", opens them again and compares
 * documents, files, dialog messages and log text. Much of what is checked lives in state shared
 * through the fixture: the current course, courseModified, sceneDirty, uiRefreshing, the view
 * model counters, the dialog and the log. Tests therefore set or reset such a flag just before the
 * step they measure, so that the value afterwards can only come from that step. The save tests
 * mostly start from the full course of buildCourse, while the selection, stage and target tests
 * start from an empty one and add just what they need.
 */
#include "coursefile/Background.h"
#include "common/LightingConditions.h"
#include "coursefile/Course.h"
#include "coursefile/CourseList.h"
#include "coursefile/Instructions.h"
#include "coursefile/Stage.h"
#include "coursefile/StageManager.h"
#include "coursefile/TargetManager.h"
#include "editor/render/OffscreenRenderer.h"
#include "editor/render/ResourceManager.h"
#include "common/File.h"
#include "geometry/TargetScale.h"
#include "tests/coursefile/DocFixture.h"

#include <QImage>
#include <algorithm>
#include <filesystem>

using namespace testsupport;
using namespace editor;

namespace {

namespace fs = std::filesystem;

class CourseDocTest : public cfd::DocTest {
protected:
    void SetUp() override {
        cfd::DocTest::SetUp();
        // Saving into a category whose folder is missing fails, as the "Missing" case further down
        // shows, so the folder has to exist before a test body runs.
        fs::create_directories(file("Courses/Basic"));
    }

    // A course of two stages: targets at several distances and units, an
    // object, instructions, ratings and a course background.
    std::shared_ptr<CourseEditor> buildCourse(const std::string& name = "Range A") {
        // The checks in this helper are EXPECT rather than ASSERT because a fatal GoogleTest
        // assertion returns without a value and so needs a void function. A failure here is
        // reported, but the calling test goes on.
        auto course = CourseEditor::createNew("Basic", name);
        EXPECT_TRUE(course);
        // createNew leaves the current course alone, so the helper has to make the new course
        // current itself.
        setCurrentCourse(course);
        // The ampersand and angle brackets here and in the first instruction force the writer to
        // escape text and the reader to undo it.
        course->Description = "Two & <stages>";
        course->LightingCondition = "Night";
        course->RangeCard = "Card.rcf";
        course->PassingScore = 40;
        course->ScoreCondition = 1;
        course->RatingCondition = 1;
        auto expert = Rating::createNamed("Expert");
        expert->LowerScore = 8;
        expert->UpperScore = 10;
        auto novice = Rating::createNamed("Novice");
        novice->UpperScore = 4;
        // Expert, with the higher lower score, is put first on purpose: a reopened course lists
        // its ratings by ascending lower score, so the order must come back swapped.
        course->ratings = {expert, novice};

        StageManager& stages = *course->stageManager;
        EXPECT_TRUE(stages.setBackgroundImage("Background1.png"));
        EXPECT_EQ(stages.addStage(), 0);
        EXPECT_EQ(stages.addStage(), 1);
        auto alpha = stages.getStage(0);
        alpha->setName("Alpha");
        alpha->BackgroundName = "Background2.png";
        alpha->ParTime = 10;
        alpha->RoundLimit = 6;
        alpha->MissScore = -1;
        alpha->instructions->addInstruction();
        alpha->instructions->instructions[0]->text = "Load & make <ready>";
        alpha->instructions->addInstruction();
        // An instruction with empty text is still written, as an empty element, but is dropped on
        // reading. The round trip therefore turns two instructions into one.
        alpha->instructions->instructions[1]->text.clear();
        alpha->instructions->InstructionDelay = 2.5f;
        // 0.2 * 255 is 51, or 33 in hexadecimal, so this colour is expected in the file as FF0033.
        // The six digits hold no alpha.
        alpha->instructions->colour = InstructionColour{1.0f, 0.0f, 0.2f, 1.0f};
        alpha->addTarget("Far", 300, 300, "B27.png");
        alpha->addTarget("Near", 800, 400, "Popper.png");
        // The farther target is deliberately first in the list. Five yards are 15 feet, less than
        // the 30 feet here, so a save has to move "Near" in front of "Far".
        alpha->targets->targets[0]->setDistance(30.0f);
        alpha->targets->targets[1]->Units = 2;
        alpha->targets->targets[1]->setDistance(5.0f);
        alpha->targets->targets[1]->TargetAction = 3;
        alpha->targets->targets[1]->RepeatAction = true;
        alpha->targets->targets[1]->RepeatActionDelay = 1.5f;
        auto bravo = stages.getStage(1);
        bravo->setName("Bravo");
        // Objects share the target list and differ by the isObject flag, which is why one object
        // and one target give Bravo a size of 2.
        bravo->addObject("Barrel", 640, 500, "Barrel.png");
        bravo->addTarget("Plate", 640, 300, "SteelPlate.png");
        EXPECT_EQ(alpha->targets->size(), 2u);
        EXPECT_EQ(bravo->targets->size(), 2u);
        return course;
    }
};

TEST_F(CourseDocTest, CreateNewGivesAnEmptyLoadedCourseThatIsNotCurrent) {
    // Starts out as true so that the later check proves createNew clears the flag, not merely that
    // it leaves it alone.
    courseModified = true;
    auto course = CourseEditor::createNew("Basic", "Fresh");
    ASSERT_TRUE(course);
    EXPECT_EQ(course->category, "Basic");
    EXPECT_EQ(course->Name, "Fresh");
    EXPECT_TRUE(course->isLoaded);
    ASSERT_TRUE(course->getStageManager());
    EXPECT_TRUE(course->stageManager->stages.empty());
    EXPECT_TRUE(course->ratings.empty());
    EXPECT_FALSE(courseModified);
    EXPECT_FALSE(getCurrentCourse());
    EXPECT_EQ(course->selectedTargetIndex, -1);
    // INT32_MIN stands for "no drag anchor". Zero would not do, since it is a valid scene
    // coordinate; selectTargetAt stores the clicked point here on a hit and puts INT32_MIN back on
    // a miss.
    EXPECT_EQ(course->dragAnchorX, INT32_MIN);
    EXPECT_EQ(course->dragAnchorY, INT32_MIN);
}

// Checks one course in three forms: the exact text on disk, the document read back from it, and
// the text after saving again. The last step catches a reader and writer that drift a little on
// each pass.
TEST_F(CourseDocTest, SaveAndReopenGiveAnEqualCourse) {
    auto course = buildCourse();
    ASSERT_TRUE(course->save());
    EXPECT_FALSE(courseModified);
    EXPECT_EQ(course->baseName, "Range A");
    EXPECT_TRUE(dialog.messages.empty());
    const std::string text = readText(file("Courses/Basic/Range A.crs"));
    // rfind with position 0 can match only at index 0, so this is a "starts with" test. It fixes
    // the order of the first elements as well as their content.
    EXPECT_EQ(text.rfind("<Course>\n\t<Version>2.01</Version>\n\t<Name>Range A</Name>\n", 0), 0u) << text;
    // The fragments include their tabs and line ends, so nesting depth is checked along with
    // escaping and number format.
    for (const char* line : {"\t<Description>Two &amp; &lt;stages&gt;</Description>\n",
                             "\t\t\t\t<Instruction>Load &amp; make &lt;ready&gt;</Instruction>\n",
                             "\t\t\t\t<Instruction></Instruction>\n",
                             "\t\t\t\t<InstructionDelay>2.500000</InstructionDelay>\n",
                             "\t\t\t\t<InstructionColor>FF0033</InstructionColor>\n",
                             "\t\t<Background>\n\t\t\t<Image>Background1.png</Image>\n\t\t</Background>\n",
                             "\t<RatingCondition>1</RatingCondition>\n\t<Rating>\n\t\t<Name>Expert</Name>\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    // The closing tag has nine characters and the line end is the tenth, so nothing may follow the
    // root element.
    EXPECT_EQ(text.substr(text.size() - 10), "</Course>\n");

    // Both values are set to the opposite of what open should leave behind: a clean course and
    // exactly one refresh of the ratings.
    courseModified = true;
    viewModel.ratings = 0;
    // The name argument is "ignored" because the Name element in the file wins over it. The base
    // name comes from the file name in the path, so both end up as "Range A".
    auto back = CourseEditor::open("Basic", "ignored", "Courses/Basic/Range A.crs");
    ASSERT_TRUE(back);
    EXPECT_EQ(getCurrentCourse(), back);
    EXPECT_FALSE(courseModified);
    EXPECT_TRUE(back->isLoaded);
    EXPECT_EQ(viewModel.ratings, 1);
    EXPECT_EQ(back->Name, "Range A");
    EXPECT_EQ(back->baseName, "Range A");
    EXPECT_EQ(back->Version, "2.01");
    EXPECT_EQ(back->Description, "Two & <stages>");
    EXPECT_EQ(back->LightingCondition, "Night");
    EXPECT_EQ(back->RangeCard, "Card.rcf");
    EXPECT_EQ(back->PassingScore, 40);
    EXPECT_EQ(back->ScoreCondition, 1);
    EXPECT_EQ(back->RatingCondition, 1);
    ASSERT_EQ(back->ratings.size(), 2u);
    EXPECT_EQ(back->ratings[0]->Name, "Novice");  // ascending lower score
    EXPECT_EQ(back->ratings[1]->UpperScore, 10);

    auto& stages = *back->stageManager;
    ASSERT_TRUE(stages.background);
    EXPECT_EQ(stages.background->imageName(), "Background1.png");
    // A texture id of -1 means that no image is loaded, so this shows that open loads the course
    // background and does not just record its name.
    EXPECT_NE(stages.background->textureId(), -1);
    ASSERT_EQ(stages.stages.size(), 2u);
    auto alpha = stages.getStage(0);
    EXPECT_EQ(alpha->Name, "Alpha");
    EXPECT_EQ(alpha->BackgroundName, "Background2.png");
    EXPECT_EQ(alpha->ParTime, 10);
    EXPECT_EQ(alpha->RoundLimit, 6);
    EXPECT_EQ(alpha->MissScore, -1);
    // The empty instruction is not read back.
    ASSERT_EQ(alpha->instructions->instructions.size(), 1u);
    EXPECT_EQ(alpha->getInstruction(0), "Load & make <ready>");
    EXPECT_FLOAT_EQ(alpha->instructions->InstructionDelay, 2.5f);
    // Hex 33 is 51, and 51 / 255 gives back the 0.2 set in buildCourse. Alpha is not stored in the
    // file and reads as 1.
    EXPECT_FLOAT_EQ(alpha->instructions->colour.blue, 51.0f / 255.0f);
    EXPECT_FLOAT_EQ(alpha->instructions->colour.alpha, 1.0f);
    // Targets come back nearest first (5 yards before 30 feet) with new names.
    ASSERT_EQ(alpha->targets->size(), 2u);
    auto nearTarget = alpha->targets->targetAt(0);
    EXPECT_EQ(nearTarget->Image, "Popper.png");
    EXPECT_EQ(nearTarget->Units, 2);
    EXPECT_FLOAT_EQ(nearTarget->Distance, 5.0f);
    EXPECT_EQ(nearTarget->TargetAction, 3);
    EXPECT_TRUE(nearTarget->RepeatAction);
    EXPECT_EQ(nearTarget->Name.rfind("Target ", 0), 0u);
    EXPECT_EQ(alpha->targets->targetAt(1)->Image, "B27.png");
    auto bravo = stages.getStage(1);
    EXPECT_EQ(bravo->Name, "Bravo");
    ASSERT_EQ(bravo->targets->size(), 2u);
    // The test sets no distance for the barrel or the plate, and distance decides the order after
    // reading, so it counts the flag instead of relying on an index.
    int objects = 0;
    for (const auto& target : bravo->targets->targets) objects += target->isObject ? 1 : 0;
    EXPECT_EQ(objects, 1);
    EXPECT_FALSE(logContains("Error: "));

    // Saving the reopened course differs only as reading allows (ratings in
    // ascending lower score, no empty instruction); after that it is stable.
    ASSERT_TRUE(back->save());
    const std::string second = readText(file("Courses/Basic/Range A.crs"));
    EXPECT_EQ(second.find("<Instruction></Instruction>"), std::string::npos);
    EXPECT_LT(second.find("Novice"), second.find("Expert"));
    back = CourseEditor::open("Basic", "Range A", "Courses/Basic/Range A.crs");
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->save());
    // From here on, reading and writing must be an exact round trip, byte for byte.
    EXPECT_EQ(readText(file("Courses/Basic/Range A.crs")), second);
}

// The file name is chosen at the first save and kept in baseName. Later saves go to that file,
// whatever the course is called by then.
TEST_F(CourseDocTest, NewCourseTakesTheNextFreeFileName) {
    // Occupies the obvious name with text that is no course, so that overwriting it would show.
    // The new course then gets the number 0 appended directly: "Range A0".
    writeText(file("Courses/Basic/Range A.crs"), "old");
    auto course = buildCourse();
    ASSERT_TRUE(course->save());
    EXPECT_EQ(course->baseName, "Range A0");
    EXPECT_TRUE(fs::exists(file("Courses/Basic/Range A0.crs")));
    course->Description = "second";
    // The course now owns "Range A0.crs", so this save must replace that file. If it searched for
    // a free name again, "Range A1.crs" would appear.
    ASSERT_TRUE(course->save());
    EXPECT_EQ(readText(file("Courses/Basic/Range A.crs")), "old");
    EXPECT_NE(readText(file("Courses/Basic/Range A0.crs")).find("second"), std::string::npos);
    EXPECT_FALSE(fs::exists(file("Courses/Basic/Range A1.crs")));
    // Renaming keeps the file.
    course->Name = "Renamed";
    ASSERT_TRUE(course->save());
    EXPECT_FALSE(fs::exists(file("Courses/Basic/Renamed.crs")));
}

// Each case breaks one rule in an otherwise complete course and expects exactly one message, no
// file and no base name. The course therefore still counts as unsaved and can be corrected and
// saved later.
TEST_F(CourseDocTest, ValidationRefusesWithTheDialogAndWritesNothing) {
    struct Case {
        const char* label;
        std::function<void(CourseEditor&)> change;
        const char* message;
    };
    // In the last case the course background is emptied. Alpha still has "Background2.png", but
    // Bravo has none of its own, and one such stage is enough to refuse the save.
    const Case cases[] = {
        {"blank name", [](CourseEditor& c) { c.Name.clear(); }, "Course category and name cannot be blank."},
        {"blank category", [](CourseEditor& c) { c.category.clear(); }, "Course category and name cannot be blank."},
        {"no stages", [](CourseEditor& c) { c.stageManager->stages.clear(); }, "Cannot save a course without stages."},
        {"stage without targets",
         [](CourseEditor& c) {
             c.stageManager->addStage();
             c.stageManager->addStage();
         },
         "Cannot save a stage without targets."},
        {"stage without background",
         [](CourseEditor& c) { c.stageManager->setBackgroundImage(""); },
         "If the course background is not set, each stage must have a background set."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh course for each case, since the change damages it and a second broken rule could
        // produce a different message.
        auto course = buildCourse("Checked");
        c.change(*course);
        dialog.messages.clear();
        EXPECT_FALSE(course->save());
        ASSERT_EQ(dialog.messages.size(), 1u);
        EXPECT_EQ(dialog.messages[0], c.message);
        EXPECT_EQ(dialog.captions[0], "OK");
        EXPECT_FALSE(fs::exists(file("Courses/Basic/Checked.crs")));
        EXPECT_TRUE(course->baseName.empty());
    }
    // Without a main window the refusal is silent but still a refusal.
    setInfoDialog(nullptr);
    auto course = buildCourse("Checked");
    course->stageManager->stages.clear();
    EXPECT_FALSE(course->save());
}

TEST_F(CourseDocTest, CourseBackgroundMakesEveryStageValidAndMediaCoursesSkipChecks) {
    auto course = buildCourse("Media Course");
    // Bravo now has no background of its own and is valid only through the course background that
    // buildCourse set.
    course->stageManager->getStage(1)->BackgroundName.clear();
    EXPECT_TRUE(course->stageManager->validate());
    course->stageManager->stages.clear();
    EXPECT_FALSE(course->stageManager->validate());
    // The stage list is still the empty one that validate() has just refused. With Media set, save
    // skips that check, writes the file and still puts out a "Stages" element.
    course->Media = "Intro.mp4";
    dialog.messages.clear();
    EXPECT_TRUE(course->save());
    EXPECT_TRUE(dialog.messages.empty());
    const std::string text = readText(file("Courses/Basic/Media Course.crs"));
    EXPECT_NE(text.find("\t<Media>Intro.mp4</Media>\n"), std::string::npos);
    EXPECT_NE(text.find("\t<Stages>\n"), std::string::npos);

    // Media that does not exist under "Media/" reads as no media; existing media stays.
    auto back = CourseEditor::open("Basic", "Media Course", "Courses/Basic/Media Course.crs");
    ASSERT_TRUE(back);
    // The file on disk still names "Intro.mp4"; the name is dropped while reading because the
    // media file is absent. Nothing is saved in between, so the second open finds the name again
    // once the media file exists.
    EXPECT_EQ(back->Media, "");
    writeText(file("Media/Intro.mp4"), "video");
    back = CourseEditor::open("Basic", "Media Course", "Courses/Basic/Media Course.crs");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Media, "Intro.mp4");
}

// A save that fails halfway must be invisible on disk: the old file stays byte for byte the same,
// the course stays marked as modified, and no other file remains in the folder.
TEST_F(CourseDocTest, FailedSaveKeepsThePreviousFileAndReportsIt) {
    auto course = buildCourse();
    course->Media = "Intro.mp4";  // skip the checks so that a broken stage reaches the writer
    ASSERT_TRUE(course->save());
    const std::string before = readText(file("Courses/Basic/Range A.crs"));

    course->Description = "changed";
    // Breaks the second stage, not the first, so the writer has already got through Alpha when it
    // fails. A writer working directly on the real file would have damaged it by then.
    course->stageManager->getStage(1)->targets.reset();
    courseModified = true;
    resetLog();
    dialog.messages.clear();
    EXPECT_FALSE(course->save());
    EXPECT_EQ(readText(file("Courses/Basic/Range A.crs")), before);
    EXPECT_TRUE(courseModified);
    ASSERT_EQ(dialog.messages.size(), 1u);
    EXPECT_EQ(dialog.messages[0], "Unable to save course.");
    EXPECT_TRUE(logInOrder({"Exception: Error exporting stages", "Exception: Error writing stages"}));
    const std::string page = logPage();
    // Searching from the last expected message onwards shows that the chain of exceptions ends
    // there. If that message were absent, find would start at npos and match nothing, so this
    // check relies on the one above it.
    EXPECT_EQ(page.find("Exception", page.find("Error writing stages")), std::string::npos);
    // Any leftover of the failed write would show up here as a second entry.
    for (const auto& entry : fs::directory_iterator(file("Courses/Basic"))) {
        EXPECT_EQ(entry.path().filename().string(), "Range A.crs");
    }
}

// These courses pass validation and fail only when the file is created, hence the general "Unable
// to save course." instead of one of the validation messages.
TEST_F(CourseDocTest, NamesThatCannotBeFilesAreRefused) {
    for (const char* name : {"a/b", "..", ".", "x:y", "q?", "back\\slash"}) {
        SCOPED_TRACE(name);
        auto course = buildCourse(name);
        dialog.messages.clear();
        resetLog();
        EXPECT_FALSE(course->save());
        ASSERT_EQ(dialog.messages.size(), 1u);
        EXPECT_EQ(dialog.messages[0], "Unable to save course.");
        EXPECT_TRUE(logContains("Exception: Error creating XML file"));
        // A base name kept after the failure would make the next save treat the course as already
        // having a file.
        EXPECT_TRUE(course->baseName.empty());
    }
    // A category that is not one folder under "Courses/", or does not exist.
    for (const char* category : {"..", "Missing"}) {
        SCOPED_TRACE(category);
        auto course = buildCourse("Fine");
        course->category = category;
        dialog.messages.clear();
        EXPECT_FALSE(course->save());
        ASSERT_EQ(dialog.messages.size(), 1u);
        EXPECT_EQ(dialog.messages[0], "Unable to save course.");
    }
    // With ".." as category, the path "Courses/../Fine.crs" would end up beside the "Courses"
    // folder, so that place is checked as well as "Courses" itself.
    EXPECT_FALSE(fs::exists(file("Fine.crs")));
    EXPECT_FALSE(fs::exists(file("Courses/Fine.crs")));
    // Covers both loops: neither the bad names nor the bad categories may leave a file in the one
    // folder that exists.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(file("Courses/Basic"))) left.push_back(entry.path().filename());
    EXPECT_TRUE(left.empty());
}

// A failed open does not fall back to the course that was open before. Each case stops at a
// different stage of reading, and the log text tells which one it was.
TEST_F(CourseDocTest, OpenFailuresLeaveNoCurrentCourse) {
    writeText(file("Courses/Basic/NotXml.crs"), "plain text <<<");
    writeText(file("Courses/Basic/NoNodes.crs"), "<!-- nothing -->\n");
    // A course background that cannot be loaded makes the whole open fail. This is stricter than a
    // missing target image, which costs only the stage that uses it, as the reading rules test
    // shows.
    writeText(file("Courses/Basic/BadBackground.crs"),
              "<Course><Name>B</Name><Stages><Background><Image>Missing.png</Image></Background></Stages></Course>");
    struct Case {
        const char* path;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"Courses/Basic/NotXml.crs", {"Unable to load course Courses/Basic/NotXml.crs"}},
        {"Courses/Basic/Absent.crs", {"Unable to load course Courses/Basic/Absent.crs"}},
        {"Courses/Basic/NoNodes.crs", {"Unable to find any child nodes"}},
        {"Courses/Basic/BadBackground.crs",
         {"Unable add background to resource manager", "Unable to load background image Missing.png",
          "Unable to create stage manager"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        resetLog();
        // There has to be a current course beforehand; otherwise the check for none afterwards
        // would pass without open doing anything.
        setCurrentCourse(CourseEditor::createNew("Basic", "Previous"));
        EXPECT_FALSE(CourseEditor::open("Basic", "X", c.path));
        EXPECT_FALSE(getCurrentCourse());
        EXPECT_TRUE(logInOrder(c.log)) << logPage();
    }
}

TEST_F(CourseDocTest, ReadingRulesForStagesAndBackgrounds) {
    // The file packs several rules together: the declaration and comment before the root are
    // skipped, the last of two Name elements wins, and a Background without Image still creates a
    // background, with an empty name.
    writeText(file("Courses/Basic/Rules.crs"),
              "<?xml version=\"1.0\"?>\n<!-- made by hand -->\n<Course>\n"
              "<Name>First</Name><Name>Second</Name><Description></Description>\n"
              "<Stages>\n"
              "<Background><Other>x</Other></Background>\n"
              "<Stage><Name>Kept, no targets</Name><Targets></Targets></Stage>\n"
              "<Stage><Name>Dropped</Name><Targets><Target><Image>Missing.png</Image></Target></Targets></Stage>\n"
              "<Stage><Name>No lists</Name><ParTime>abc</ParTime></Stage>\n"
              "</Stages>\n</Course>\n");
    auto course = CourseEditor::open("Basic", "Given", "Courses/Basic/Rules.crs");
    ASSERT_TRUE(course);
    EXPECT_EQ(course->Name, "Second");
    EXPECT_EQ(course->Description, "");
    auto& stages = *course->stageManager;
    ASSERT_TRUE(stages.background);
    EXPECT_EQ(stages.background->imageName(), "");
    // Three stages are in the file and two remain. An empty target list is allowed, and so is none
    // at all, but a stage is dropped when it lists targets and none can be loaded. "No lists"
    // therefore moves up to index 1.
    ASSERT_EQ(stages.stages.size(), 2u);
    EXPECT_EQ(stages.getStage(0)->Name, "Kept, no targets");
    EXPECT_TRUE(stages.getStage(0)->targets->empty());
    EXPECT_EQ(stages.getStage(1)->Name, "No lists");
    // "abc" is not a number, so the value becomes 0 and the error goes to the log; the stage
    // itself is kept.
    EXPECT_EQ(stages.getStage(1)->ParTime, 0);
    ASSERT_TRUE(stages.getStage(1)->instructions);
    // The stage had no Instructions element but still gets an instruction object with default
    // values, so callers can use it without a null check.
    EXPECT_TRUE(stages.getStage(1)->instructions->instructions.empty());
    EXPECT_FLOAT_EQ(stages.getStage(1)->instructions->colour.red, 1.0f);
    EXPECT_TRUE(logInOrder({"Unable to find or load target image Missing.png", "No targets found"}));
    EXPECT_TRUE(logContains("convertStringToInt: Error"));

    // A background without image is neither written nor drawn.
    course->Media = "m";
    ASSERT_TRUE(course->save());
    EXPECT_EQ(readText(file("Courses/Basic/Rules.crs")).find("<Background>"), std::string::npos);
    EXPECT_FALSE(stages.background->draw());

    // A course without any "Stages" element gets an empty stage list.
    writeText(file("Courses/Basic/Bare.crs"), "<Course><Name>Bare</Name></Course>");
    course = CourseEditor::open("Basic", "Bare", "Courses/Basic/Bare.crs");
    ASSERT_TRUE(course);
    ASSERT_TRUE(course->stageManager);
    EXPECT_TRUE(course->stageManager->stages.empty());
    EXPECT_EQ(course->Name, "Bare");
}

TEST_F(CourseDocTest, DuplicateCopiesTheFileWithTheNewName) {
    // The ampersand has to appear as it is in the file name but escaped in the XML, so the two
    // uses of the name must not be mixed up.
    auto course = buildCourse("R&D");
    ASSERT_TRUE(course->save());
    ASSERT_TRUE(CourseEditor::duplicateCourse("Basic", "R&D", "Copy & 2"));
    // The copy is the course read and written again under the new name.
    auto source = CourseEditor::open("Basic", "x", "Courses/Basic/R&D.crs");
    ASSERT_TRUE(source);
    auto back = CourseEditor::open("Basic", "x", "Courses/Basic/Copy & 2.crs");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Name, "Copy & 2");
    EXPECT_EQ(back->Description, source->Description);
    EXPECT_EQ(back->ratings.size(), source->ratings.size());
    ASSERT_EQ(back->stageManager->stages.size(), source->stageManager->stages.size());
    for (size_t i = 0; i < back->stageManager->stages.size(); ++i) {
        EXPECT_EQ(back->stageManager->stages[i]->Name, source->stageManager->stages[i]->Name);
        EXPECT_EQ(back->stageManager->stages[i]->targets->targets.size(),
                  source->stageManager->stages[i]->targets->targets.size());
    }
    EXPECT_NE(readText(file("Courses/Basic/Copy & 2.crs")).find("\t<Name>Copy &amp; 2</Name>\n"), std::string::npos);

    // A course whose Name differs from its file's base name is renamed as well.
    writeText(file("Courses/Basic/file.crs"), "<Course>\r\n\t<Name>Other</Name>\r\n</Course>");
    ASSERT_TRUE(CourseEditor::duplicateCourse("Basic", "file", "file2"));
    back = CourseEditor::open("Basic", "x", "Courses/Basic/file2.crs");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Name, "file2");
    // A long description is copied whole; a source that is no course is refused.
    const std::string longText(5000, 'd');
    writeText(file("Courses/Basic/long.crs"), "<Course>\n\t<Description>" + longText + "</Description>\n</Course>\n");
    ASSERT_TRUE(CourseEditor::duplicateCourse("Basic", "long", "long2"));
    back = CourseEditor::open("Basic", "x", "Courses/Basic/long2.crs");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Description, longText);
    // The file exists and can be opened but holds no document. The duplicate has to fail before a
    // target file appears.
    writeText(file("Courses/Basic/empty.crs"), "");
    EXPECT_FALSE(CourseEditor::duplicateCourse("Basic", "empty", "empty2"));
    EXPECT_FALSE(fs::exists(file("Courses/Basic/empty2.crs")));
}

// Covers a name in use, names that would leave the folder or are not valid file names, and a
// missing source. No case may change an existing file or create a new one.
TEST_F(CourseDocTest, DuplicateRefusals) {
    writeText(file("Courses/Basic/src.crs"), "<Course>\n\t<Name>src</Name>\n</Course>\n");
    writeText(file("Courses/Basic/taken.crs"), "taken");
    struct Case {
        const char* sourceBase;
        const char* newName;
        const char* message;
    };
    const Case cases[] = {
        {"src", "taken", "A course with that name already exists"},
        {"src", "../escape", "Unable to create new course file"},
        {"src", "a:b", "Unable to create new course file"},
        {"src", "..", "Unable to create new course file"},
        {"absent", "fresh", "Unable to open existing course file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newName);
        resetLog();
        EXPECT_FALSE(CourseEditor::duplicateCourse("Basic", c.sourceBase, c.newName));
        EXPECT_TRUE(logContains(c.message));
    }
    EXPECT_EQ(readText(file("Courses/Basic/taken.crs")), "taken");
    // "../escape" seen from "Courses/Basic" would be this path, so its absence shows that the name
    // could not climb out of the category.
    EXPECT_FALSE(fs::exists(file("Courses/escape.crs")));
    EXPECT_FALSE(fs::exists(file("Courses/Basic/fresh.crs")));
    // The target folder is missing: nothing half-written is left.
    EXPECT_FALSE(CourseEditor::duplicateCourse("Nowhere", "src", "x"));
}

TEST_F(CourseDocTest, SelectionPicksTheNearestTargetUnderThePoint) {
    auto course = CourseEditor::createNew("Basic", "Pick");
    setCurrentCourse(course);
    auto& stages = *course->stageManager;
    stages.addStage();
    auto stage = stages.getStage(0);
    // Both targets have the same position and image, so distance is the only thing that can decide
    // which one is picked.
    stage->addTarget("Back", 640, 360, "B27.png");
    stage->addTarget("Front", 640, 360, "B27.png");
    stage->targets->targets[0]->setDistance(20.0f);
    stage->targets->targets[1]->setDistance(40.0f);
    // The distances were set on the targets themselves rather than through the stage, so the draw
    // order is sorted here before the first pick.
    stage->targets->sortDrawOrder();
    // Target 0 is nearer and is picked first although it is earlier in the list.
    sceneDirty = false;
    // A hit does four things together: it selects the target, stores its list index, records the
    // drag anchor and marks the scene for redrawing.
    EXPECT_TRUE(course->selectTargetAt(640, 360));
    EXPECT_TRUE(sceneDirty);
    EXPECT_EQ(course->selectedTargetIndex, 0);
    EXPECT_EQ(course->dragAnchorX, 640);
    EXPECT_EQ(course->dragAnchorY, 360);
    EXPECT_TRUE(stage->targets->targets[0]->selected);
    EXPECT_FALSE(stage->targets->targets[1]->selected);
    EXPECT_EQ(course->getSelectedTarget(), stage->targets->targets[0]);
    EXPECT_EQ(course->targetIndexAt(640, 360), 0);
    EXPECT_EQ(course->targetIndexAt(5, 5), -1);

    // Clicking on empty space is not neutral. It clears the index, the anchor and the flag on the
    // target that was selected.
    EXPECT_FALSE(course->selectTargetAt(5, 5));
    EXPECT_EQ(course->selectedTargetIndex, -1);
    EXPECT_EQ(course->dragAnchorX, INT32_MIN);
    EXPECT_EQ(course->dragAnchorY, INT32_MIN);
    EXPECT_FALSE(course->getSelectedTarget());
    EXPECT_FALSE(stage->targets->targets[0]->selected);

    // "Last" refers to the position in the list, not the distance: index 1 is the farther target,
    // which a click at this point would not pick.
    course->selectLastTarget();
    EXPECT_EQ(course->selectedTargetIndex, 1);

    // Without a current stage nothing is found.
    stages.currentStageIndex = -1;
    EXPECT_FALSE(course->selectTargetAt(640, 360));
    EXPECT_FALSE(course->getSelectedTarget());
    EXPECT_EQ(course->targetIndexAt(640, 360), -1);
}

// Writing sorts the target list of the open course in place, so a stored index would point to a
// different target afterwards unless save corrects it.
TEST_F(CourseDocTest, SelectionFollowsItsTargetThroughASave) {
    auto course = buildCourse();
    auto stage = course->stageManager->getStage(0);
    // "Far" is at index 0 before the save and at index 1 after it. Holding the pointer lets the
    // test check for the same object rather than the same position.
    auto far = stage->targets->targets[0];
    ASSERT_TRUE(course->selectTargetAt(static_cast<int>(far->X), static_cast<int>(far->Y)));
    ASSERT_EQ(course->getSelectedTarget(), far);
    ASSERT_TRUE(course->save());
    // Writing put the nearer target first; the selection names the same target.
    EXPECT_EQ(stage->targets->targets[1], far);
    EXPECT_EQ(course->getSelectedTarget(), far);
}

// Runs one course through adding, copying, moving and removing stages. The stage count and order
// carry over from step to step, so each index below depends on the steps before it.
TEST_F(CourseDocTest, StageOperations) {
    auto course = CourseEditor::createNew("Basic", "Ops");
    setCurrentCourse(course);
    auto& stages = *course->stageManager;
    EXPECT_EQ(stages.addStage(), 0);
    EXPECT_TRUE(courseModified);
    EXPECT_EQ(stages.getStage(0)->Name, "New Stage");
    EXPECT_FALSE(stages.getStage(1));
    auto alpha = stages.getStage(0);
    alpha->Name = "Alpha";
    alpha->BackgroundName = "Background3.png";
    alpha->ParTime = 5;
    alpha->RoundLimit = 3;
    alpha->MissScore = 2;
    alpha->instructions->addInstruction();

    // A stage without targets cannot be copied.
    stages.copyStage(0, "");
    EXPECT_EQ(stages.stages.size(), 1u);

    alpha->addTarget("T1", 200, 200, "IPSC.png");
    ASSERT_EQ(alpha->targets->size(), 1u);
    // A second stage makes the insert position visible: the copy goes directly behind its source
    // at index 1 and pushes this one to index 2.
    stages.addStage();
    stages.copyStage(0, "");
    ASSERT_EQ(stages.stages.size(), 3u);
    auto copy = stages.getStage(1);
    EXPECT_EQ(copy->Name, "Alpha Copy");
    EXPECT_EQ(copy->BackgroundName, "Background3.png");
    // The copy takes over background, targets and instructions, but not the par time, round limit
    // and miss score, which start at 0 although alpha has 5, 3 and 2.
    EXPECT_EQ(copy->ParTime, 0);
    EXPECT_EQ(copy->RoundLimit, 0);
    EXPECT_EQ(copy->MissScore, 0);
    ASSERT_EQ(copy->targets->size(), 1u);
    // Targets and instructions are copied as new objects. If they were shared, editing the copy
    // would also change alpha, which the text change below would reveal.
    EXPECT_NE(copy->targets->targets[0], alpha->targets->targets[0]);
    EXPECT_EQ(copy->targets->targets[0]->Name, "T1");
    EXPECT_EQ(copy->getInstruction(0), "New Instruction");
    copy->instructions->instructions[0]->text = "changed";
    EXPECT_EQ(alpha->getInstruction(0), "New Instruction");
    // Copies alpha once more, this time with a given name instead of the "Copy" suffix. It also
    // lands at index 1, making four stages; the call with index 9 then adds nothing.
    stages.copyStage(0, "Named");
    EXPECT_EQ(stages.getStage(1)->Name, "Named");
    stages.copyStage(9, "");
    EXPECT_EQ(stages.stages.size(), 4u);

    courseModified = false;
    // With four stages, the first cannot move up, the last cannot move down, and index 7 does not
    // exist. A refused move must not mark the course as modified.
    EXPECT_FALSE(stages.moveStage(0, -1));
    EXPECT_FALSE(stages.moveStage(3, 1));
    EXPECT_FALSE(stages.moveStage(7, 1));
    EXPECT_FALSE(courseModified);
    EXPECT_TRUE(stages.moveStage(0, 1));
    EXPECT_TRUE(courseModified);
    EXPECT_EQ(stages.getStage(1), alpha);
    // The current index reads 0 while alpha now sits at index 1: it is a position in the list, so
    // after a move it may name a different stage.
    EXPECT_EQ(stages.currentStageIndex, 0);
    EXPECT_TRUE(stages.moveStage(1, -1));
    EXPECT_EQ(stages.getStage(0), alpha);

    EXPECT_TRUE(stages.removeStage(3));
    // The first call left three stages, so the same index now lies past the end and is refused.
    EXPECT_FALSE(stages.removeStage(3));
    EXPECT_EQ(stages.stages.size(), 3u);

    // Alpha has a single instruction, at index 0. Indexes on either side of it give an empty
    // string rather than an error.
    EXPECT_EQ(alpha->getInstruction(-1), "");
    EXPECT_EQ(alpha->getInstruction(1), "");
}

TEST_F(CourseDocTest, TargetOperationsOnTheCurrentStage) {
    auto course = CourseEditor::createNew("Basic", "Targets");
    setCurrentCourse(course);
    auto& stages = *course->stageManager;
    stages.addStage();
    auto stage = stages.getStage(0);
    stage->addTarget("One", 100, 100, "B27.png");
    stage->addObject("Crate", 400, 500, "Crate.png");
    ASSERT_EQ(stage->targets->size(), 2u);
    EXPECT_TRUE(stage->targets->targets[1]->isObject);
    EXPECT_TRUE(stage->targets->targets[1]->selected);
    EXPECT_FALSE(stage->targets->targets[0]->selected);
    // A new target starts at the shooter distance of its scale, the reference that the distance
    // change further down is measured against.
    EXPECT_FLOAT_EQ(stage->targets->targets[0]->Distance, stage->targets->targets[0]->scale->shooterDistance);

    // A missing image adds nothing but the selection still moves to the last target.
    stage->targets->select(0);
    stage->addTarget("Ghost", 10, 10, "Missing.png");
    EXPECT_EQ(stage->targets->size(), 2u);
    EXPECT_TRUE(stage->targets->targets[1]->selected);
    EXPECT_FALSE(stage->targets->targets[0]->selected);

    stages.copyTarget(0, "");
    ASSERT_EQ(stage->targets->size(), 3u);
    EXPECT_EQ(stage->targets->targets[2]->Name, "One Copy");
    stages.copyTarget(5, "");
    EXPECT_EQ(stage->targets->size(), 3u);

    auto one = stage->targets->targets[0];
    // Taken while the target still stands at its starting distance, so it serves as the full width
    // for both later comparisons.
    const float width = one->bounds.width;
    courseModified = sceneDirty = false;
    // 100 + 10.5 gives 110.5 and 100 - 20 gives 80. The left edge is expected half a width before
    // X, so X is the centre of the target and the bounds have to follow each move.
    stages.moveTargetBy(10.5f, -20.0f, 0);
    EXPECT_FLOAT_EQ(one->X, 110.5f);
    EXPECT_FLOAT_EQ(one->Y, 80.0f);
    EXPECT_FLOAT_EQ(one->bounds.left, 110.5f - width / 2);
    EXPECT_TRUE(courseModified);
    EXPECT_TRUE(sceneDirty);

    courseModified = sceneDirty = false;
    stage->changeTargetDistanceBy(25.0f, 0);
    EXPECT_FLOAT_EQ(one->Distance, one->scale->shooterDistance + 25.0f);
    EXPECT_LT(one->bounds.width, width);
    EXPECT_TRUE(courseModified);
    EXPECT_TRUE(sceneDirty);
    // The farthest target is drawn first.
    EXPECT_EQ(stage->targets->drawOrder.front().index, 0);
    // There is no target 9 among the three, so the call must simply be ignored.
    stage->changeTargetDistanceBy(1.0f, 9);

    // Removing the crate at index 1 moves "One Copy" from index 2 to 1. Draw order entries hold
    // both an index and a target, so the indexes must be renumbered; the loop checks that each
    // pair still matches.
    stages.removeTarget(1);
    ASSERT_EQ(stage->targets->size(), 2u);
    EXPECT_EQ(stage->targets->targets[0], one);
    for (size_t i = 0; i < stage->targets->drawOrder.size(); ++i) {
        const auto& entry = stage->targets->drawOrder[i];
        EXPECT_EQ(stage->targets->targets[entry.index], entry.target);
    }
    stages.removeTarget(2);
    EXPECT_EQ(stage->targets->size(), 2u);

    // Rescaling with the built-in screen keeps the size for the shipped screen.
    const float before = one->bounds.width;
    stage->rescaleTargets(false);
    EXPECT_FLOAT_EQ(one->bounds.width, before);

    // No current stage: the operations do nothing.
    stages.currentStageIndex = 4;
    stages.removeTarget(0);
    stages.copyTarget(0, "");
    stages.moveTargetBy(1, 1, 0);
    EXPECT_EQ(stage->targets->size(), 2u);
}

// Pages that fill their controls call the same setters as the user does. While uiRefreshing is
// set, those calls must not make the course look edited.
TEST_F(CourseDocTest, RefreshingPagesDoNotMarkTheCourseModified) {
    auto course = CourseEditor::createNew("Basic", "Quiet");
    setCurrentCourse(course);
    uiRefreshing = true;
    auto& stages = *course->stageManager;
    stages.addStage();
    stages.getStage(0)->setName("Renamed");
    stages.getStage(0)->instructions->addInstruction();
    stages.getStage(0)->addTarget("T", 10, 10, "B27.png");
    stages.setBackgroundImage("Background1.png");
    EXPECT_FALSE(courseModified);
    uiRefreshing = false;
    // The same kind of call as above, now with the flag cleared, proves that the flag was what
    // kept the course unmodified.
    stages.getStage(0)->setName("Again");
    EXPECT_TRUE(courseModified);
}

// The list is used on its own here, without creating a course, and still marks the document as
// modified and refreshes its page.
TEST_F(CourseDocTest, InstructionListsCopyReadAndWrite) {
    auto list = Instructions::create();
    courseModified = false;
    viewModel.instructions = 0;
    list->addInstruction();
    ASSERT_EQ(list->instructions.size(), 1u);
    EXPECT_EQ(list->instructions[0]->text, "New Instruction");
    EXPECT_TRUE(courseModified);
    EXPECT_EQ(viewModel.instructions, 1);

    list->instructions[0]->text = "Fire two rounds";
    list->addInstruction();
    list->InstructionDelay = 4.0f;
    list->colour = InstructionColour{0.5f, 0.5f, 0.5f, 0.25f};
    auto clone = Instructions::clone(*list);
    ASSERT_TRUE(clone);
    ASSERT_EQ(clone->instructions.size(), 2u);
    EXPECT_EQ(clone->instructions[0]->text, "Fire two rounds");
    EXPECT_FLOAT_EQ(clone->InstructionDelay, 4.0f);
    EXPECT_FLOAT_EQ(clone->colour.alpha, 0.25f);
    // The clone has to own its instructions; with shared ones this change would show up in the
    // original list too.
    clone->instructions[0]->text = "other";
    EXPECT_EQ(list->instructions[0]->text, "Fire two rounds");

    // This local variable hides the fixture's file() function, which is why the path below is
    // built with this->file.
    auto file = File::create();
    ASSERT_TRUE(file->openWrite("list.txt", File::Text));
    // The second argument is the indentation of the outer element; its children are written one
    // tab deeper.
    ASSERT_TRUE(list->write(*file, "\t"));
    ASSERT_TRUE(file->close());
    // 0.5 * 255 is 127.5, cut down to 127, which is 7F. Rounding up would give 80. The alpha of
    // 0.25 does not appear in the text.
    EXPECT_EQ(readText(this->file("list.txt")),
              "\t<Instructions>\n\t\t<Instruction>Fire two rounds</Instruction>\n"
              "\t\t<Instruction>New Instruction</Instruction>\n"
              "\t\t<InstructionDelay>4.000000</InstructionDelay>\n"
              "\t\t<InstructionColor>7F7F7F</InstructionColor>\n\t</Instructions>\n");

    struct Case {
        const char* xml;
        float red, green, blue;
        // Read in one direction only: a row with true must log an error, while a row with false
        // makes no claim about the log.
        bool logsError;
    };
    // Hex 80 is 128, hence 128 / 255, and a leading "0x" changes nothing. Text that is not
    // hexadecimal, or twelve digits, gives black and an error, whereas a missing colour element
    // gives white. The last row also shows that a self-closed Instruction is dropped like an empty
    // one.
    const Case colours[] = {
        {"<Instructions><InstructionColor>FF8000</InstructionColor></Instructions>", 1.0f, 128 / 255.0f, 0, false},
        {"<Instructions><InstructionColor>0xFF8000</InstructionColor></Instructions>", 1.0f, 128 / 255.0f, 0, false},
        {"<Instructions><InstructionColor>zz</InstructionColor></Instructions>", 0, 0, 0, true},
        {"<Instructions><InstructionColor>FFFFFFFFFFFF</InstructionColor></Instructions>", 0, 0, 0, true},
        {"<Instructions><Instruction/><InstructionDelay>1.25</InstructionDelay></Instructions>", 1, 1, 1, false},
    };
    for (const Case& c : colours) {
        SCOPED_TRACE(c.xml);
        resetLog();
        tinyxml2::XMLDocument doc;
        ASSERT_EQ(doc.Parse(c.xml), tinyxml2::XML_SUCCESS);
        auto read = Instructions::createFromXml(doc.RootElement());
        ASSERT_TRUE(read);
        EXPECT_FLOAT_EQ(read->colour.red, c.red);
        EXPECT_FLOAT_EQ(read->colour.green, c.green);
        EXPECT_FLOAT_EQ(read->colour.blue, c.blue);
        EXPECT_FLOAT_EQ(read->colour.alpha, 1.0f);
        EXPECT_TRUE(read->instructions.empty());
        if (c.logsError) {
            EXPECT_TRUE(logContains("Error"));
        }
    }
}

TEST_F(CourseDocTest, BackgroundIsCachedAndDrawnStretched) {
    // The image is 4:3 and the scene 16:9, so filling it takes different factors, 1280 / 640 = 2
    // across and 720 / 480 = 1.5 down. Scaling that kept the proportions would miss part of the
    // scene or cut off part of the image.
    QImage small(640, 480, QImage::Format_RGBA8888);
    // One solid colour keeps the pixel checks exact, because blending neighbouring pixels while
    // scaling cannot change it.
    small.fill(QColor(10, 200, 30, 255));
    ASSERT_TRUE(small.save(QString::fromStdString(file("Backgrounds/Small.png"))));
    auto course = CourseEditor::createNew("Basic", "Draw");
    setCurrentCourse(course);
    auto& stages = *course->stageManager;
    ASSERT_TRUE(stages.setBackgroundImage("Small.png"));
    const int id = stages.background->textureId();
    EXPECT_NE(id, -1);
    // Loading the same image again must return the cached texture with the same id, not create a
    // second one.
    ASSERT_TRUE(stages.background->loadImage());
    EXPECT_EQ(stages.background->textureId(), id);
    EXPECT_EQ(stages.background->destination().right, 1280);
    EXPECT_EQ(stages.background->destination().bottom, 720);

    // Black differs from the image colour, so any pixel the background does not cover fails the
    // check below.
    renderer->context()->fill(QColor(0, 0, 0, 255));
    // No stage was added to this course, so this also shows that the course background is drawn
    // without a current stage.
    stages.renderCurrentStage();
    const QImage& scene = *renderer->context();
    // The right and bottom edges of 1280 and 720 lie just outside the scene, so 1279 and 719 are
    // the last pixels that have to be covered.
    for (QPoint p : {QPoint(0, 0), QPoint(1279, 719), QPoint(1279, 0), QPoint(640, 360)}) {
        EXPECT_EQ(QColor(scene.pixel(p)), QColor(10, 200, 30)) << p.x() << "," << p.y();
    }

    // A missing image stays named, is not drawn and fails the load.
    resetLog();
    EXPECT_FALSE(stages.setBackgroundImage("Absent.png"));
    EXPECT_EQ(stages.background->imageName(), "Absent.png");
    EXPECT_EQ(stages.background->textureId(), -1);
    EXPECT_TRUE(logContains("Unable add background to resource manager"));
    EXPECT_FALSE(stages.background->draw());
}

TEST_F(CourseDocTest, BackgroundNeedsTheRendererAndTheCache) {
    // Background::create looks up the renderer and gives no object without one. The renderer is
    // put back afterwards because the second half needs a background to work with.
    setOffscreenRenderer(nullptr);
    EXPECT_FALSE(Background::create());
    EXPECT_TRUE(logContains("Unable to get offscreen renderer"));
    setOffscreenRenderer(renderer);
    auto background = Background::create();
    ASSERT_TRUE(background);
    setResourceManager(nullptr);
    // Setting the name does not need the resource manager; only loading does, and it fails with a
    // log entry.
    background->setImageName("Background1.png");
    EXPECT_FALSE(background->loadImage());
    EXPECT_TRUE(logContains("Resource Manager is invalid"));
}

// Guards the sample data as much as the code: every listed course must open without an error in
// the log, carry the listed name and pass the checks made before saving.
TEST_F(CourseDocTest, ShippedSamplesListInOrderAndOpenCleanly) {
    auto list = CourseList::create();
    ASSERT_TRUE(list);
    // Categories are selected by position, so the position is looked up by name and the test does
    // not depend on which other categories exist.
    auto found = std::find(list->categories.begin(), list->categories.end(), "Samples");
    ASSERT_NE(found, list->categories.end());
    list->selectCategory(static_cast<int>(found - list->categories.begin()));
    // Exactly the shipped courses, in the shipped order (the generated sample
    // course replaces its shipped copy instead of adding a second file).
    std::vector<std::string> files;
    for (const auto& item : list->courses) files.push_back(item->file);
    // This order is not alphabetical, so sorting the files by name would fail here; sortListOf has
    // to give the same sequence.
    EXPECT_EQ(files, (std::vector<std::string>{"Basic Drill", "Steel Challenge", "Night Qualification",
                                                "Training Tour"}));
    EXPECT_EQ(list->sortListOf("Samples"), files);
    auto lighting = LightingConditions::create();
    for (const auto& item : list->courses) {
        SCOPED_TRACE(item->path);
        resetLog();
        auto course = CourseEditor::open(item->category, item->Name, item->path);
        ASSERT_TRUE(course);
        EXPECT_FALSE(course->stageManager->stages.empty());
        EXPECT_EQ(course->Name, item->Name);
        // An empty lighting condition is allowed. Any other value must be one of the known
        // conditions, for which indexOf returns something other than -1.
        if (!course->LightingCondition.empty()) {
            EXPECT_NE(lighting->indexOf(course->LightingCondition), -1);
        }
        EXPECT_FALSE(logContains("Error")) << logPage();
        // Every shipped course passes the checks before saving.
        dialog.messages.clear();
        EXPECT_TRUE(course->stageManager->validate());
    }
}

}  // namespace
