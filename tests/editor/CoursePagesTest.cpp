// The course-level pages on the real page files: the course and its stages,
// the instructions of a stage, the course's ratings; what they save.
#include "tests/editor/EditorFixture.h"

#include "common/File.h"
#include "common/Rating.h"
#include "common/ScoreTokenList.h"
#include "coursefile/Course.h"
#include "editor/render/EditorHooks.h"
#include "coursefile/Instructions.h"
#include "coursefile/Stage.h"
#include "coursefile/StageManager.h"
#include "coursefile/Target.h"
#include "coursefile/TargetManager.h"
#include "editor/app/CourseDataObject.h"
#include "editor/app/Editor.h"
#include "platform/qtkit/Elements.h"

#include <QQuickItem>
#include <QTest>

#include <filesystem>

namespace edtest {
namespace {

// Drives the pages the way a user does, through named elements, and then looks at the model, the
// open course or the saved file. Pressing a button only requests a page change; frame() carries it
// out, so a test calls it before using the next page.
class CoursePagesTest : public EditorTest {
protected:
    // Opens the sample course from the course selection page and shows its page.
    void openSample(const std::string& name) {
        // Categories and courses are looked up by name because their positions depend on what the
        // work folder holds. An ASSERT in this helper leaves only the helper, not the calling
        // test.
        const std::vector<std::string> categories = categoryNames();
        const auto category = std::find(categories.begin(), categories.end(), "Samples");
        ASSERT_NE(category, categories.end());
        selectCategory(static_cast<int>(category - categories.begin()));
        const std::vector<std::string> courses = courseNames();
        const auto course = std::find(courses.begin(), courses.end(), name);
        ASSERT_NE(course, courses.end()) << name;
        selectCourse(static_cast<int>(course - courses.begin()));
        click("EditCourseButton");
        frame();
        ASSERT_EQ(window->currentPage(), editor::MainWindow::StageSelectionPage);
        ASSERT_TRUE(editor::currentCourse());
    }
    void frame() { window->applyPageRequest(); }
    // Gives null for an unknown page as well as for an unknown element. press() and doubleClick()
    // turn that into a failure that names the element.
    QObject* on(const char* pageName, const char* name) const {
        kit::Page* p = page(pageName);
        return p ? p->findElement(QLatin1String(name)) : nullptr;
    }
    void press(const char* pageName, const char* name) {
        QObject* button = on(pageName, name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(kit::click(button)) << name;
    }
    void doubleClick(const char* pageName, const char* name) {
        QObject* element = on(pageName, name);
        ASSERT_NE(element, nullptr) << name;
        ASSERT_TRUE(kit::raise(element, "doubleClicked")) << name;
    }
    // Reads one property from each row as text. A null list gives an empty result, so a missing
    // model shows up as a failed comparison and not as a crash.
    std::vector<std::string> names(kit::ObjectListModel* list, const char* role) const {
        std::vector<std::string> out;
        for (int i = 0; list && i < list->count(); ++i) {
            out.push_back(list->at(i)->property(role).toString().toStdString());
        }
        return out;
    }
    std::vector<std::string> stageNames() const { return names(editor::viewModel()->stages(), "Name"); }
    // Loads the file into a fresh course, independent of the one being edited, so a match proves
    // what was written to disk. The argument is the base name of the file, which stays the same
    // when the course itself is renamed.
    std::shared_ptr<editor::CourseEditor> readBack(const std::string& base) const {
        auto course = std::make_shared<editor::CourseEditor>();
        course->category = "Samples";
        if (!course->load(editor::CourseEditor::coursePath("Samples", base))) return nullptr;
        return course;
    }
    // Returns -1 when the name is absent. Callers that go on to select the row check for an index
    // above 0 where entry 0 means "not set".
    int indexOfName(kit::ObjectListModel* list, const char* role, const std::string& name) const {
        const std::vector<std::string> all = names(list, role);
        const auto at = std::find(all.begin(), all.end(), name);
        return at == all.end() ? -1 : static_cast<int>(at - all.begin());
    }
};

// One long session on purpose: edits from several pages must survive the page changes and end up
// together in one saved file.
TEST_F(CoursePagesTest, AWholeCourseEditedOnItsPagesSavesAndReadsBackEqual) {
    openSample("Basic Drill");
    const char* sel = "StageSelection";
    EXPECT_FALSE(editor::courseModified) << "filling the page marks nothing";
    EXPECT_EQ(kit::selectedIndex(on(sel, "Stages")), 0);

    kit::setText(on(sel, "CourseName"), "Edited Drill");
    EXPECT_TRUE(editor::courseModified);
    kit::setText(on(sel, "CourseDescription"), "Edited, with \"quotes\" & <marks>");
    kit::setText(on(sel, "PassingScore"), "15");
    kit::setSelectedIndex(on(sel, "PassingScoreCondition"), 1);
    auto* model = editor::viewModel();
    const int card = indexOfName(model->rangeCards(), "Name", "ArmyRangeCard.rcf");
    ASSERT_GT(card, 0);
    kit::setSelectedIndex(on(sel, "RangeCard"), card);
    EXPECT_GT(model->scoreTokens()->count(), 0) << "the card's score tokens are loaded";
    const int night = indexOfName(model->lightingConditions(), "Condition", "Night");
    ASSERT_GT(night, 0);
    kit::setSelectedIndex(on(sel, "LightingCondition"), night);

    // Stages: duplicate the first (a stage needs targets to be saved), rename it,
    // move it up; add one and delete it again.
    const std::vector<std::string> before = stageNames();
    ASSERT_GE(before.size(), 2u);
    kit::setSelectedIndex(on(sel, "Stages"), 0);
    // The copy is offered under the old name plus " Copy" and is placed directly behind its
    // source, at index 1.
    press(sel, "DuplicateIcon");
    EXPECT_EQ(kit::text(windowElement("InputText")).toStdString(), before[0] + " Copy");
    enter("Copied Stage");
    EXPECT_EQ(infoMessage(), "The stage was duplicated");
    click("InfoButton");
    EXPECT_EQ(stageNames()[1], "Copied Stage");
    kit::setSelectedIndex(on(sel, "Stages"), 1);
    doubleClick(sel, "Stages");
    enter("Renamed Stage");
    // The row is selected again after the rename, so that the move does not depend on what the
    // dialog left selected. The selection then follows the moved stage to index 0.
    kit::setSelectedIndex(on(sel, "Stages"), 1);
    press(sel, "UpIcon");
    EXPECT_EQ(kit::selectedIndex(on(sel, "Stages")), 0);
    press(sel, "AddButton");
    EXPECT_EQ(stageNames().back(), "New Stage");
    EXPECT_EQ(kit::selectedIndex(on(sel, "Stages")), static_cast<int>(stageNames().size()) - 1);
    // AddButton has appended the new stage and selected it, so the delete hits that one and leaves
    // the others alone.
    press(sel, "DeleteButton");
    answer(true);
    EXPECT_EQ(infoMessage(), "The stage was deleted.");
    click("InfoButton");
    // With stages A and B the steps give A, Copied, B, then Renamed, A, B. The added stage is gone
    // again, so the result is the old list with the renamed copy in front.
    std::vector<std::string> expectedStages = before;
    expectedStages.insert(expectedStages.begin(), "Renamed Stage");
    EXPECT_EQ(stageNames(), expectedStages);

    // Instructions of the renamed first stage.
    kit::setSelectedIndex(on(sel, "Stages"), 0);
    press(sel, "EditInstructionsButton");
    frame();
    ASSERT_EQ(window->currentPage(), editor::MainWindow::InstructionEditPage);
    const char* ins = "InstructionEdit";
    // The count before adding is also the index of the new instruction, because it goes to the end
    // of the list.
    const int lines = model->instructions()->count();
    press(ins, "AddInstructionButton");
    ASSERT_EQ(model->instructions()->count(), lines + 1);
    kit::setSelectedIndex(on(ins, "Instructions"), lines);
    doubleClick(ins, "Instructions");
    EXPECT_EQ(kit::text(windowElement("InputText")).toStdString(), "New Instruction");
    enter("Load five rounds, then wait");
    // Row 0 is deleted only if the stage had instructions before. In an empty stage row 0 would be
    // the instruction just added, which the saved file must still contain.
    if (lines > 0) {
        kit::setSelectedIndex(on(ins, "Instructions"), 0);
        press(ins, "DeleteInstructionButton");
        answer(true);
        EXPECT_EQ(infoMessage(), "The instruction was deleted.");
        click("InfoButton");
    }
    // The typed delay is checked and taken over when the page is left with its back button.
    kit::setText(on(ins, "InstructionDelay"), "2.5");
    press(ins, "InstructionsBackButton");
    frame();
    ASSERT_EQ(window->currentPage(), editor::MainWindow::StageSelectionPage);
    EXPECT_EQ(kit::text(on(sel, "CourseName")).toStdString(), "Edited Drill") << "kept across pages";

    // Ratings.
    press(sel, "EditRatingsButton");
    frame();
    ASSERT_EQ(window->currentPage(), editor::MainWindow::RatingsEditPage);
    const char* rat = "RatingsEdit";
    const int ratings = model->ratings()->count();
    press(rat, "AddRatingButton");
    ASSERT_EQ(model->ratings()->count(), ratings + 1);
    // The new rating is found by name because the list is kept in order of the lower score, so it
    // need not be the last row. The selection is looked up again after each edit for the same
    // reason.
    const int added = indexOfName(model->ratings(), "Name", "New Rating");
    kit::setSelectedIndex(on(rat, "Ratings"), added);
    doubleClick(rat, "RatingNames");
    enter("Expert");
    kit::setSelectedIndex(on(rat, "Ratings"), indexOfName(model->ratings(), "Name", "Expert"));
    doubleClick(rat, "RatingUpperScores");
    enter("99");
    kit::setSelectedIndex(on(rat, "Ratings"), indexOfName(model->ratings(), "Name", "Expert"));
    doubleClick(rat, "RatingLowerScores");
    enter("90");
    kit::setSelectedIndex(on(rat, "RatingCondition"), 1);
    press(rat, "RatingsBackButton");
    frame();

    press(sel, "SaveCourseButton");
    EXPECT_EQ(infoMessage(), "Course saved.") << testsupport::logPage();
    click("InfoButton");
    EXPECT_FALSE(editor::courseModified);

    // The file reads back as the pages left the course.
    std::shared_ptr<editor::CourseEditor> edited = editor::currentCourse();
    // The file is still called "Basic Drill" although the course is now named "Edited Drill";
    // saving writes to the path the course was opened from.
    std::shared_ptr<editor::CourseEditor> saved = readBack("Basic Drill");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->Name, "Edited Drill");
    EXPECT_EQ(saved->Description, "Edited, with \"quotes\" & <marks>");
    EXPECT_EQ(saved->PassingScore, 15);
    EXPECT_EQ(saved->ScoreCondition, 1);
    EXPECT_EQ(saved->RangeCard, "ArmyRangeCard.rcf");
    EXPECT_EQ(saved->LightingCondition, "Night");
    EXPECT_EQ(saved->RatingCondition, 1);
    // The sizes must match before the loop, since both lists are read with the same index. The
    // stage names are also compared with the expected list, which catches an error shared by the
    // open course and the file.
    ASSERT_EQ(saved->stageManager->stages.size(), edited->stageManager->stages.size());
    for (size_t i = 0; i < saved->stageManager->stages.size(); ++i) {
        const editor::Stage& a = *saved->stageManager->stages[i];
        const editor::Stage& b = *edited->stageManager->stages[i];
        EXPECT_EQ(a.Name, expectedStages[i]);
        EXPECT_EQ(a.Name, b.Name);
        EXPECT_EQ(a.targets->targets.size(), b.targets->targets.size());
        ASSERT_EQ(a.instructions->instructions.size(), b.instructions->instructions.size());
        for (size_t k = 0; k < a.instructions->instructions.size(); ++k) {
            EXPECT_EQ(a.instructions->instructions[k]->text, b.instructions->instructions[k]->text);
        }
        EXPECT_FLOAT_EQ(a.instructions->InstructionDelay, b.instructions->InstructionDelay);
    }
    EXPECT_FLOAT_EQ(saved->stageManager->stages[0]->instructions->InstructionDelay, 2.5f);
    EXPECT_EQ(saved->stageManager->stages[0]->instructions->instructions.back()->text, "Load five rounds, then wait");
    ASSERT_EQ(saved->ratings.size(), edited->ratings.size());
    bool expert = false;
    for (const auto& r : saved->ratings) {
        // Both bounds are checked on the same rating, so scores that landed on different ratings
        // do not pass.
        if (r->Name == "Expert") expert = r->LowerScore == 90 && r->UpperScore == 99;
    }
    EXPECT_TRUE(expert);

    // The player's course-run test takes the saved file from here.
    const std::string handOver = std::string(TESS_BINARY_DIR) + "/edited-courses";
    std::filesystem::create_directories(handOver);
    // Overwriting is allowed because the folder lies in the build tree and keeps the copy of an
    // earlier run; without it copy_file would report an error on the second run.
    std::filesystem::copy_file(work("Courses/Samples/Basic Drill.crs"), handOver + "/Edited Drill.crs",
                               std::filesystem::copy_options::overwrite_existing);
}

TEST_F(CoursePagesTest, TheShownStageListShowsEveryStageNameAndAClickOnARowPicksThatStage) {
    openSample("Basic Drill");
    window->show();
    // The mouse clicks below are sent to scene positions, so the window has to be on screen and
    // laid out first. The other tests work on the elements directly and do not need this.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const char* sel = "StageSelection";
    press(sel, "AddIcon");  // a third row, so that the rows differ from the filled selection
    auto* list = qobject_cast<QQuickItem*>(on(sel, "Stages"));
    auto* up = qobject_cast<QQuickItem*>(on(sel, "UpIcon"));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(up, nullptr);
    QTest::qWait(50);  // one frame lays the page out
    const int rows = kit::itemCount(list);
    ASSERT_GE(rows, 3);
    // The buttons beside the list stand clear of it.
    EXPECT_GE(up->mapToItem(list, QPointF(0, 0)).x(), list->width());
    // From the last row up, so that every click moves the selection.
    for (int i = rows - 1; i >= 0; --i) {
        SCOPED_TRACE(i);
        QQuickItem* row = nullptr;
        // itemAtIndex belongs to the QML list and is therefore called by name. It gives null for a
        // row that has not been created, which is checked before use.
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, i));
        ASSERT_NE(row, nullptr);
        auto* name = row->property("contentItem").value<QQuickItem*>();
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->property("text").toString().toStdString(), stageNames()[static_cast<size_t>(i)]);
        // implicitWidth is the room the text wants. A smaller actual width would cut the name off,
        // and the next check keeps its right end inside the list.
        EXPECT_GE(name->width(), name->implicitWidth());
        EXPECT_LE(name->mapToItem(list, QPointF(name->implicitWidth(), 0)).x(), list->width());
        // Aims at the middle of the text and not of the row, so the click proves that the name
        // itself reacts and is not covered by another item.
        const QPointF middle(name->implicitWidth() / 2, name->height() / 2);
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, name->mapToScene(middle).toPoint());
        EXPECT_EQ(kit::selectedIndex(list), i);
    }
}

TEST_F(CoursePagesTest, ReferencesThisMachineDoesNotListAreKeptAndTheTokensFollowTheCard) {
    // A course naming a range card, lighting and media that this machine lacks.
    std::string text;
    ASSERT_TRUE(readFileWhole(work("Courses/Samples/Basic Drill.crs"), text));
    // Puts a value into the course text. An existing element has its content replaced; a missing
    // one is inserted after the description, where 14 is the length of "</Description>".
    const auto replace = [&](const std::string& tag, const std::string& value) {
        const std::string open = "<" + tag + ">", close = "</" + tag + ">";
        const size_t a = text.find(open), b = text.find(close);
        if (a != std::string::npos && b != std::string::npos) {
            text.replace(a + open.size(), b - a - open.size(), value);
        } else {
            const size_t at = text.find("</Description>");
            ASSERT_NE(at, std::string::npos);
            text.insert(at + 14, "\n\t" + open + value + close);
        }
    };
    replace("RangeCard", "OtherRangeCard.rcf");
    replace("LightingCondition", "Moonlight");
    ASSERT_TRUE(writeFileWhole(work("Courses/Samples/Basic Drill.crs"), text));

    // The card of the course before must not leave its tokens behind.
    openSample("Steel Challenge");
    const char* sel = "StageSelection";
    auto* model = editor::viewModel();
    // The view model is shared by the courses opened one after the other. Filling its tokens here
    // gives the next course something that could wrongly remain.
    kit::setSelectedIndex(on(sel, "RangeCard"), indexOfName(model->rangeCards(), "Name", "ArmyRangeCard.rcf"));
    ASSERT_GT(model->scoreTokens()->count(), 0);
    press(sel, "SaveCourseButton");
    click("InfoButton");
    // The course was just saved, so leaving asks no question and the page change can be applied at
    // once.
    press(sel, "LeaveCourseButton");
    frame();

    openSample("Basic Drill");
    EXPECT_EQ(model->scoreTokens()->count(), 0) << "an unknown card has no tokens";
    // The selector falls back to entry 0 because the card is not in the list. Saving must not take
    // that entry for a choice: after an edit to the description alone, the file still names the
    // unknown card and lighting.
    EXPECT_EQ(kit::selectedIndex(on(sel, "RangeCard")), 0);
    kit::setText(on(sel, "CourseDescription"), "changed");
    press(sel, "SaveCourseButton");
    EXPECT_EQ(infoMessage(), "Course saved.");
    click("InfoButton");
    std::shared_ptr<editor::CourseEditor> saved = readBack("Basic Drill");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->RangeCard, "OtherRangeCard.rcf");
    EXPECT_EQ(saved->LightingCondition, "Moonlight");
    EXPECT_EQ(saved->Description, "changed");

    // Choosing an entry does replace it.
    kit::setSelectedIndex(on(sel, "LightingCondition"), 1);
    press(sel, "SaveCourseButton");
    click("InfoButton");
    EXPECT_EQ(readBack("Basic Drill")->LightingCondition,
              model->lightingConditions()->at(1)->property("Condition").toString().toStdString());
}

TEST_F(CoursePagesTest, ChoosingNoRangeCardLeavesNoTokensForTheTargetPage) {
    openSample("Basic Drill");
    const char* sel = "StageSelection";
    auto* model = editor::viewModel();
    kit::setSelectedIndex(on(sel, "RangeCard"), indexOfName(model->rangeCards(), "Name", "ArmyRangeCard.rcf"));
    // More than two entries are needed because the third one is picked as the target's token
    // below.
    ASSERT_GT(model->scoreTokens()->count(), 2);
    std::shared_ptr<editor::CourseEditor> course = editor::currentCourse();
    // Selects the first target of the first stage directly in the course, which spares the test
    // the walk through the stage's own page.
    course->stageManager->currentStageIndex = 0;
    course->selectedTargetIndex = 0;
    std::shared_ptr<editor::Target> target = course->getSelectedTarget();
    ASSERT_TRUE(target);
    const std::string token = model->scoreTokens()->item(2)->getName().toStdString();
    target->ScoreToken = token;

    kit::setSelectedIndex(on(sel, "RangeCard"), 0);  // "Not set"
    // Two views of the tokens have to be cleared: the model that fills the selectors and the list
    // that the target page reads. Clearing only the first would still show tokens of the card that
    // was dropped.
    EXPECT_EQ(model->scoreTokens()->count(), 0);
    std::shared_ptr<ScoreTokenList> tokens = model->scoreTokenList();
    EXPECT_TRUE(!tokens || tokens->count() == 0) << "the target page reads this list";

    window->requestPage(editor::MainWindow::TargetEditPage);
    frame();
    ASSERT_EQ(window->currentPage(), editor::MainWindow::TargetEditPage);
    EXPECT_EQ(kit::selectedIndex(on("TargetEdit", "ScoreTokens")), 0) << "no token of the old card is shown";
    // Leaving the page must not write the displayed entry 0 back into the target, or merely
    // visiting it would erase the token.
    press("TargetEdit", "BackButton");
    EXPECT_EQ(target->ScoreToken, token) << "the target keeps its token";
}

TEST_F(CoursePagesTest, LeavingAsksOnlyAfterAChangeAndADelayThatIsNotANumberIsRefused) {
    openSample("Basic Drill");
    const char* sel = "StageSelection";
    // Nothing has been edited, so the page changes without a question and the course is closed.
    press(sel, "LeaveCourseButton");
    frame();
    EXPECT_EQ(window->currentPage(), editor::MainWindow::CourseSelectionPage);
    EXPECT_FALSE(editor::currentCourse());

    openSample("Basic Drill");
    kit::setText(on(sel, "CourseName"), "Typed");
    press(sel, "LeaveCourseButton");
    ASSERT_TRUE(dialogShown("ConfirmationDialog"));
    EXPECT_EQ(kit::text(windowElement("ConfirmationMessage")).toStdString(),
              "Are you sure you want to discard changes?");
    // Answering no keeps both the page and the course, and the test goes on with the course that
    // is still open.
    answer(false);
    frame();
    EXPECT_EQ(window->currentPage(), editor::MainWindow::StageSelectionPage);

    kit::setSelectedIndex(on(sel, "Stages"), 0);
    press(sel, "EditInstructionsButton");
    frame();
    const float old = editor::currentCourse()->stageManager->getCurrentStage()->instructions->InstructionDelay;
    // The whole text has to be a finite number: letters, a decimal comma, trailing characters,
    // "nan" and a value too large for a float are each refused. The page then stays open and the
    // stage keeps its old delay.
    for (const char* bad : {"abc", "1,5", "2x", "nan", "1e999"}) {
        SCOPED_TRACE(bad);
        kit::setText(on("InstructionEdit", "InstructionDelay"), bad);
        press("InstructionEdit", "InstructionsBackButton");
        frame();
        EXPECT_EQ(window->currentPage(), editor::MainWindow::InstructionEditPage);
        EXPECT_EQ(infoMessage(), "The instruction delay must be a number.");
        click("InfoButton");
        EXPECT_FLOAT_EQ(editor::currentCourse()->stageManager->getCurrentStage()->instructions->InstructionDelay, old);
    }
    // Spaces around the number are accepted. 3.25 can be stored exactly as a float, so no rounding
    // blurs the comparison.
    kit::setText(on("InstructionEdit", "InstructionDelay"), " 3.25 ");
    press("InstructionEdit", "InstructionsBackButton");
    frame();
    EXPECT_EQ(window->currentPage(), editor::MainWindow::StageSelectionPage);
    EXPECT_FLOAT_EQ(editor::currentCourse()->stageManager->getCurrentStage()->instructions->InstructionDelay, 3.25f);
}

// Editing a score in a row may move that row, so this pins down which of the two bounds decides
// the order.
TEST_F(CoursePagesTest, RatingsStaySortedByLowerScore) {
    openSample("Basic Drill");
    std::shared_ptr<editor::CourseEditor> course = editor::currentCourse();
    course->ratings.clear();
    // The ratings are put straight into the course before the page opens, which gives known rows
    // and leaves the modified flag down. Each name carries its original lower score, so a moved
    // rating can still be recognised.
    for (int low : {5, 10, 30, 60}) {
        auto r = Rating::createNamed("R" + std::to_string(low));
        r->LowerScore = low;
        r->UpperScore = low + 4;
        course->ratings.push_back(r);
    }
    press("StageSelection", "EditRatingsButton");
    frame();
    const char* rat = "RatingsEdit";
    EXPECT_FALSE(editor::courseModified) << "opening the page marks nothing";
    kit::setSelectedIndex(on(rat, "Ratings"), 0);
    doubleClick(rat, "RatingLowerScores");
    EXPECT_EQ(kit::text(windowElement("InputText")).toStdString(), "5");
    // R5 now has the lower score 40 and belongs between 30 and 60, so it moves from row 0 to row 2
    // and R10 becomes the first row.
    enter("40");
    std::vector<std::string> order;
    for (const auto& r : course->ratings) order.push_back(r->Name);
    EXPECT_EQ(order, (std::vector<std::string>{"R10", "R30", "R5", "R60"}));
    // Row 0 is R10 after the move. Its upper score of 1000 is the largest in the list, yet its
    // place depends on the lower score of 10 alone.
    kit::setSelectedIndex(on(rat, "Ratings"), 0);
    doubleClick(rat, "RatingUpperScores");
    enter("1000");
    order.clear();
    for (const auto& r : course->ratings) order.push_back(r->Name);
    EXPECT_EQ(order, (std::vector<std::string>{"R10", "R30", "R5", "R60"})) << "an upper bound never moves a rating";

    kit::setSelectedIndex(on(rat, "Ratings"), 3);
    press(rat, "DeleteRatingButton");
    answer(true);
    EXPECT_EQ(infoMessage(), "The rating was deleted.");
    click("InfoButton");
    EXPECT_EQ(course->ratings.size(), 3u);
}

}  // namespace
}  // namespace edtest
