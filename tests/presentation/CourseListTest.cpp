// The player's course list over a temporary data tree: categories, the sort
// lists and their rewrite, unlisted, missing and unreadable course files, names
// that need escaping.
#include <gtest/gtest.h>

#include <filesystem>

#include "presentation/menu/CourseList.h"
#include "tests/support/TestSupport.h"

using namespace testsupport;
using player::CourseList;

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// The texts go in unescaped, so markup characters in a name or description would break the XML;
// the test that needs such characters puts them in the base name only.
std::string courseXml(const std::string& name, const std::string& description, bool withDescription = true) {
    std::string text = "<Course>\n\t<Version>2.01</Version>\n\t<Name>" + name + "</Name>\n";
    if (withDescription) text += "\t<Description>" + description + "</Description>\n";
    return text + "</Course>\n";
}

class PlayerCourseList : public ::testing::Test {
protected:
    void SetUp() override { resetLog(); }
    void TearDown() override { resetLog(); }
    // An empty name makes the course's Name the same as its base name, and the description follows
    // the Name: base B alone gives Name B and "about B".
    void addCourse(const std::string& category, const std::string& base, const std::string& name = "",
                   bool withDescription = true) {
        writeText(dir.file("Courses/" + category + "/" + base + ".crs"),
                  courseXml(name.empty() ? base : name, "about " + (name.empty() ? base : name), withDescription));
    }
    std::string sortFile(const std::string& category) { return dir.file("Courses/" + category + "/SortOrder.xml"); }
    // Gives the base names of the files, not the displayed names, in the order the list holds
    // them.
    Names shown(const CourseList& list) {
        Names names;
        for (const auto& item : list.courses) names.push_back(item->baseName);
        return names;
    }

    // Declared before cwd, so the folder exists when cwd enters it and is destroyed after cwd. The
    // list works on paths relative to the working folder, such as Courses/Drills/B.crs.
    TempDir dir;
    ScopedCwd cwd{dir.path()};
};

}  // namespace

TEST_F(PlayerCourseList, NoCategoryFailsAndAFolderWithoutCoursesIsNoCategory) {
    EXPECT_FALSE(CourseList::create());
    EXPECT_TRUE(logContains("No categories found"));
    fs::create_directories(dir.file("Courses/Empty"));
    writeText(dir.file("Courses/Empty/notes.txt"), "x");
    // The first create logged the same message; without this the second check would pass on the
    // old line.
    resetLog();
    EXPECT_FALSE(CourseList::create());
    EXPECT_TRUE(logContains("No categories found"));
    addCourse("Real", "a");
    auto list = CourseList::create();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->categories, Names{"Real"});
    EXPECT_TRUE(fs::exists(dir.file("Courses/Empty/notes.txt")));
}

TEST_F(PlayerCourseList, SortListOrderMissingAndUnlistedCoursesAndTheRewrite) {
    for (const char* base : {"A", "B", "C"}) addCourse("Drills", base);
    addCourse("Alpha", "z");
    // Gone has no course file and C has no entry here. The list drops Gone and puts C behind the
    // listed courses, which gives B, A, C, with C at order 2.
    writeText(sortFile("Drills"), "<Name>B</Name>\n<Name>Gone</Name>\n<Name>A</Name>\n");
    {
        // The list lives only in this block, so the sort files are read back after it is gone.
        auto list = CourseList::create();
        ASSERT_TRUE(list);
        // Folder listings are sorted: the stored category is an index into them.
        EXPECT_EQ(list->categories, (Names{"Alpha", "Drills"}));
        EXPECT_EQ(list->currentCategory, 0);
        EXPECT_EQ(shown(*list), Names{"z"});
        ASSERT_TRUE(list->selectCategory("Drills"));
        EXPECT_EQ(shown(*list), (Names{"B", "A", "C"}));
        EXPECT_EQ(list->courses[0]->category, "Drills");
        EXPECT_EQ(list->courses[0]->path, "Courses/Drills/B.crs");
        EXPECT_EQ(list->courses[0]->Description, "about B");
        EXPECT_EQ(list->courses[2]->order, 2);
        EXPECT_EQ(list->sortIndexOf("Drills", "Gone"), -1);
        EXPECT_EQ(list->sortIndexOf("Nowhere", "A"), -1);
        EXPECT_FALSE(list->selectCategory("drills"));
    }
    EXPECT_EQ(readText(sortFile("Drills")), "<Name>B</Name>\n<Name>A</Name>\n<Name>C</Name>\n");
    EXPECT_EQ(readText(sortFile("Alpha")), "<Name>z</Name>\n");
}

TEST_F(PlayerCourseList, SelectingAgainReadsNothingNewAnotherAndBackDoes) {
    addCourse("A", "one");
    addCourse("B", "two");
    auto list = CourseList::create();
    ASSERT_TRUE(list);
    // Written after the list was made. Selecting index 0, already current, keeps the courses in
    // memory; only leaving for B and coming back reads the folder again, and the new course then
    // comes last as kUnlisted.
    addCourse("A", "added");
    EXPECT_TRUE(list->selectCategoryIndex(0));
    EXPECT_EQ(shown(*list), Names{"one"});
    EXPECT_TRUE(list->selectCategoryIndex(1));
    EXPECT_TRUE(list->selectCategoryIndex(0));
    EXPECT_EQ(shown(*list), (Names{"one", "added"}));
    EXPECT_EQ(list->courses[1]->order, player::CourseItem::kUnlisted);
    // An index out of range fails and also empties the courses; those of the earlier category do
    // not stay.
    EXPECT_FALSE(list->selectCategoryIndex(7));
    EXPECT_TRUE(list->courses.empty());
}

TEST_F(PlayerCourseList, UnreadableCoursesAreLeftOutAndFieldsMayBeMissing) {
    addCourse("C", "good", "Good One", false);
    writeText(dir.file("Courses/C/broken.crs"), "<Course><Name>x</Name>");
    fs::create_directories(dir.file("Courses/C/folder.crs"));
    auto list = CourseList::create();
    ASSERT_TRUE(list);
    ASSERT_EQ(shown(*list), Names{"good"});
    EXPECT_EQ(list->courses[0]->Name, "Good One");
    EXPECT_EQ(list->courses[0]->Description, "");
    // Lookup is by displayed name, not base name, and is exact in case.
    EXPECT_TRUE(list->findCourse("C", "Good One"));
    EXPECT_FALSE(list->findCourse("C", "good one"));
    EXPECT_FALSE(list->findCourse("D", "Good One"));
}

TEST_F(PlayerCourseList, ABadSortListFailsTheList) {
    addCourse("C", "a");
    // The second entry is never closed. One good entry and a good course do not help: create fails
    // as a whole.
    writeText(sortFile("C"), "<Name>a</Name>\n<Name>b");
    EXPECT_FALSE(CourseList::create());
    // Left as it was: only a list that was made is written back.
    EXPECT_EQ(readText(sortFile("C")), "<Name>a</Name>\n<Name>b");
}

TEST_F(PlayerCourseList, NamesWithMarkupCharactersSurviveTheRewrite) {
    addCourse("Q & A", "Fast & <Slow>", "Fast");
    addCourse("Q & A", "Plain");
    writeText(sortFile("Q & A"), "<Name>Plain</Name>\n");
    // The first round meets the second course unlisted and its rewrite adds it; the second round
    // reads that escaped entry back. The entry holds the base name, not the Name "Fast".
    for (int round = 0; round < 2; ++round) {
        auto list = CourseList::create();
        ASSERT_TRUE(list) << round;
        ASSERT_EQ(list->categories, Names{"Q & A"});
        EXPECT_EQ(shown(*list), (Names{"Plain", "Fast & <Slow>"})) << round;
    }
    EXPECT_EQ(readText(sortFile("Q & A")), "<Name>Plain</Name>\n<Name>Fast &amp; &lt;Slow&gt;</Name>\n");
}
