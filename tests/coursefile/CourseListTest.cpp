/*
 * Runs CourseList, CourseItem and the two name helpers against real folders and files in a
 * temporary directory, then checks the in-memory lists, the files on disk and the log. Each
 * catalogue test follows the same path: write .crs files and perhaps a SortOrder.xml, call
 * create() to build the categories and sort lists, then selectCategory() to load course items.
 * Moves and deletions must keep two parallel sequences in step, the loaded items and the names in
 * the category's sort list. Sort lists reach the disk through writeSortOrder() or when the
 * CourseList is destroyed, so tests call list.reset() before reading the file back. Paths are
 * relative to the working directory, which has to be the temporary directory while a list is
 * alive.
 */
#include "coursefile/CourseList.h"
#include "coursefile/CourseNames.h"
#include "tests/support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace testsupport;
using editor::CourseList;

namespace {

namespace fs = std::filesystem;

// Both values are inserted as they are, without escaping, so a caller that wants valid markup
// passes text that is already escaped.
std::string courseXml(const std::string& name, const std::string& description = "") {
    return "<Course>\n\t<Version>2.01</Version>\n\t<Name>" + name + "</Name>\n\t<Description>" + description +
           "</Description>\n</Course>\n";
}

class CourseListTest : public ::testing::Test {
protected:
    // The log outlives a single test, so it is emptied on both sides; otherwise logContains()
    // could be satisfied by an entry from an earlier test.
    void SetUp() override { resetLog(); }
    void TearDown() override { resetLog(); }

    // Without a name the base name is used, so the course's Name equals its file name; the sort
    // list test relies on that when it compares the two.
    void addCourse(const std::string& category, const std::string& base, const std::string& name = "") {
        writeText(dir.file("Courses/" + category + "/" + base + ".crs"), courseXml(name.empty() ? base : name));
    }
    // The text is written unchanged, which lets a test supply names with no file, foreign paths or
    // escaped characters.
    void writeSort(const std::string& category, const std::string& text) {
        writeText(dir.file("Courses/" + category + "/SortOrder.xml"), text);
    }
    std::string sortFile(const std::string& category) {
        return dir.file("Courses/" + category + "/SortOrder.xml");
    }
    std::vector<std::string> courseFiles(const CourseList& list) {
        std::vector<std::string> files;
        for (const auto& item : list.courses) files.push_back(item->file);
        return files;
    }
    using Names = std::vector<std::string>;

    // The order of these two members matters: cwd is built from dir.path(), and destruction runs
    // in reverse, so cwd goes before the directory it points to.
    TempDir dir;
    ScopedCwd cwd{dir.path()};
};

// Covers two states with the same result: no Courses folder at all, then a Courses folder with
// nothing in it. The log is cleared in between so that the second check needs an entry of its own.
TEST_F(CourseListTest, NoCategoriesGivesNoList) {
    EXPECT_FALSE(CourseList::create());
    EXPECT_TRUE(logContains("No categories found"));
    fs::create_directories(dir.file("Courses"));
    resetLog();
    EXPECT_FALSE(CourseList::create());
    EXPECT_TRUE(logContains("No categories found"));
}

// With files a, b, c and a stored order of c, x, a, the name x is dropped because it has no file,
// and b is appended because it is not listed, which gives c, a, b.
TEST_F(CourseListTest, SortListKeepsFileOrderDropsMissingAndAppendsUnlisted) {
    for (const char* base : {"a", "b", "c"}) addCourse("Basic", base);
    writeSort("Basic", "<Name>c</Name>\n<Name>x</Name>\n<Name>a</Name>\n");
    auto list = CourseList::create();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->categories, Names{"Basic"});
    // create() fills the sort lists but loads no course; until a category is selected, current is
    // -1 and courses is empty.
    EXPECT_EQ(list->current, -1);
    EXPECT_TRUE(list->courses.empty());
    EXPECT_EQ(list->sortListOf("Basic"), (Names{"c", "a", "b"}));

    ASSERT_TRUE(list->selectCategory(0));
    ASSERT_EQ(courseFiles(*list), (Names{"c", "a", "b"}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list->courses[i]->order, i);
        EXPECT_EQ(list->courses[i]->category, "Basic");
        EXPECT_EQ(list->courses[i]->Name, list->courses[i]->file);
    }
    EXPECT_EQ(list->courses[0]->path, "Courses/Basic/c.crs");
    // The lookup gives -1 for a dropped name, for an unknown category and for a different letter
    // case.
    EXPECT_EQ(list->sortIndexOf("Basic", "x"), -1);
    EXPECT_EQ(list->sortIndexOf("Other", "a"), -1);
    EXPECT_EQ(list->sortIndexOf("Basic", "A"), -1);
}

// The course z really exists in Other, so a check that merely looks for the file behind
// "../Other/z" would find one. The name has to be refused for its path, with either kind of slash.
TEST_F(CourseListTest, ListedNamesNeverLeaveTheirCategory) {
    for (const char* base : {"a", "x:y"}) addCourse("Basic", base);
    addCourse("Other", "z");
    writeSort("Basic", "<Name>../Other/z</Name>\n<Name>..\\Other\\z</Name>\n<Name>x:y</Name>\n<Name>a</Name>\n");
    auto list = CourseList::create();
    ASSERT_TRUE(list);
    // The names of another folder are dropped; an odd but real file name keeps its place.
    EXPECT_EQ(list->sortListOf("Basic"), (Names{"x:y", "a"}));
}

// Each sort file here must be ignored as a whole, leaving a, b, c. Had the first one been
// honoured, the order would start with c, b.
TEST_F(CourseListTest, UnusableSortFilesCountAsUnlisted) {
    const char* cases[] = {
        "<Order><Name>c</Name><Name>b</Name></Order>",  // enclosing element
        "<Name>c</Name><Name>b",                        // does not parse
        "<Name></Name><Other>c</Other><!-- b -->",      // nothing that counts
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        TempDir local;
        // Each case gets its own directory so no files carry over. The list is declared later and
        // is therefore destroyed first, while this working directory is still in force.
        ScopedCwd here(local.path());
        for (const char* base : {"a", "b", "c"}) writeText(local.file(std::string("Courses/K/") + base + ".crs"), courseXml(base));
        writeText(local.file("Courses/K/SortOrder.xml"), text);
        auto list = CourseList::create();
        ASSERT_TRUE(list);
        EXPECT_EQ(list->sortListOf("K"), (Names{"a", "b", "c"}));
        list->selectCategory(0);
        EXPECT_EQ(courseFiles(*list), (Names{"a", "b", "c"}));
    }
}

TEST_F(CourseListTest, MovingSwapsItemsAndNamesAndStopsAtTheEnds) {
    for (const char* base : {"a", "b", "c"}) addCourse("Basic", base);
    auto list = CourseList::create();
    ASSERT_TRUE(list);
    list->selectCategory(0);
    // These three calls must change nothing: up from the first place, down from the last, and an
    // index one past the end.
    list->moveCourse(0, -1);
    list->moveCourse(2, 1);
    list->moveCourse(3, 1);
    EXPECT_EQ(courseFiles(*list), (Names{"a", "b", "c"}));
    list->moveCourse(2, -1);
    EXPECT_EQ(courseFiles(*list), (Names{"a", "c", "b"}));
    // Only the direction of the step counts, not its size: from a, c, b, a step of 7 at index 0
    // swaps with the next neighbour and gives c, a, b.
    list->moveCourse(0, 7);
    EXPECT_EQ(courseFiles(*list), (Names{"c", "a", "b"}));
    EXPECT_EQ(list->sortListOf("Basic"), (Names{"c", "a", "b"}));

    // The new order reaches the disk when the catalogue goes.
    list.reset();
    EXPECT_EQ(readText(sortFile("Basic")), "<Name>c</Name>\n<Name>a</Name>\n<Name>b</Name>\n");
    list = CourseList::create();
    list->selectCategory(0);
    EXPECT_EQ(courseFiles(*list), (Names{"c", "a", "b"}));
}

TEST_F(CourseListTest, DeletingRemovesFileItemAndName) {
    for (const char* base : {"a", "b", "c"}) addCourse("Basic", base);
    auto list = CourseList::create();
    list->selectCategory(0);
    // With three courses the valid indexes are 0 to 2, so 3 and -1 are refused and leave
    // everything in place for the deletion that follows.
    EXPECT_FALSE(list->deleteCourse(3));
    EXPECT_FALSE(list->deleteCourse(-1));
    ASSERT_TRUE(list->deleteCourse(1));
    EXPECT_FALSE(fs::exists(dir.file("Courses/Basic/b.crs")));
    EXPECT_EQ(courseFiles(*list), (Names{"a", "c"}));
    EXPECT_EQ(list->sortListOf("Basic"), (Names{"a", "c"}));
    list.reset();
    EXPECT_EQ(readText(sortFile("Basic")), "<Name>a</Name>\n<Name>c</Name>\n");
}

TEST_F(CourseListTest, CourseThatCannotBeDeletedIsReportedAndKept) {
    for (const char* base : {"a", "b"}) addCourse("Basic", base);
    auto list = CourseList::create();
    list->selectCategory(0);
    // The file has been replaced by a folder with content: it cannot be deleted.
    fs::remove(dir.file("Courses/Basic/a.crs"));
    // The file inside is what makes deletion fail, since an empty folder could still be removed.
    writeText(dir.file("Courses/Basic/a.crs/keep"), "x");
    EXPECT_FALSE(list->deleteCourse(0));
    EXPECT_TRUE(logContains("Unable to delete course"));
    // A failed deletion leaves both the item and its name, so the two sequences still match by
    // index.
    EXPECT_EQ(courseFiles(*list), (Names{"a", "b"}));
    EXPECT_EQ(list->sortListOf("Basic"), (Names{"a", "b"}));
}

// Moves work by index in both the items and the names, so they are refused when the counts differ.
// In both cases there are three items but four names: c, b, c, a when c is listed twice, and one
// name without an item when broken.crs fails to load.
TEST_F(CourseListTest, MismatchedListsRefuseMovesAndDeletingResetsTheOrder) {
    struct Case {
        const char* label;
        bool duplicateName;
    };
    for (Case c : {Case{"listed twice", true}, Case{"unreadable course", false}}) {
        SCOPED_TRACE(c.label);
        TempDir local;
        ScopedCwd here(local.path());
        resetLog();
        for (const char* base : {"a", "b", "c"}) writeText(local.file(std::string("Courses/K/") + base + ".crs"), courseXml(base));
        if (c.duplicateName) {
            writeText(local.file("Courses/K/SortOrder.xml"), "<Name>c</Name>\n<Name>b</Name>\n<Name>c</Name>\n");
        } else {
            writeText(local.file("Courses/K/SortOrder.xml"), "<Name>c</Name>\n<Name>b</Name>\n");
            writeText(local.file("Courses/K/broken.crs"), "this is not xml <");
        }
        auto list = CourseList::create();
        ASSERT_TRUE(list);
        list->selectCategory(0);
        // The unreadable course logs the sort list message because CourseItem::create uses that
        // same text when a course file does not parse.
        if (!c.duplicateName) {
            EXPECT_TRUE(logContains("Unable to load sort list"));
        }
        ASSERT_EQ(courseFiles(*list), (Names{"c", "b", "a"}));
        EXPECT_EQ(list->sortListOf("K").size(), 4u);
        // If the move were allowed, the items would become b, c, a.
        list->moveCourse(1, -1);
        EXPECT_EQ(courseFiles(*list), (Names{"c", "b", "a"}));

        ASSERT_TRUE(list->deleteCourse(0));
        // Deleting with mismatched counts discards the whole order: the name list is emptied and
        // SortOrder.xml is removed. The emptied list is not written on destruction either, so the
        // file stays away.
        EXPECT_TRUE(list->sortListOf("K").empty());
        EXPECT_FALSE(fs::exists(local.file("Courses/K/SortOrder.xml")));
        EXPECT_EQ(courseFiles(*list), (Names{"b", "a"}));
        list.reset();
        EXPECT_FALSE(fs::exists(local.file("Courses/K/SortOrder.xml")));
    }
}

// Selecting the category already shown, or -1, leaves the loaded items alone, so b stays unseen
// although it is on disk. Setting current to -1 is how a caller forces a reload.
TEST_F(CourseListTest, SelectingTheCurrentCategoryDoesNotReload) {
    addCourse("Basic", "a");
    auto list = CourseList::create();
    list->selectCategory(0);
    ASSERT_EQ(list->courses.size(), 1u);
    addCourse("Basic", "b");
    list->selectCategory(0);
    list->selectCategory(-1);
    EXPECT_EQ(list->courses.size(), 1u);
    list->current = -1;
    list->selectCategory(0);
    EXPECT_EQ(courseFiles(*list), (Names{"a", "b"}));
}

// The late course a must enter the name list as well as the items, because moves are refused when
// the counts differ. The order runs c, b, a, then c, a, b after the move, then c, a once b is
// deleted.
TEST_F(CourseListTest, SavedCourseJoinsTheSortListAndKeepsTheOrder) {
    for (const char* base : {"b", "c"}) addCourse("Basic", base);
    writeSort("Basic", "<Name>c</Name>\n<Name>b</Name>\n");
    auto list = CourseList::create();
    list->selectCategory(0);
    // A course saved while the editor runs.
    addCourse("Basic", "a");
    list->current = -1;
    list->selectCategory(0);
    ASSERT_EQ(courseFiles(*list), (Names{"c", "b", "a"}));
    EXPECT_EQ(list->courses[2]->order, 2);
    // Moving and deleting keep working on the author's order.
    list->moveCourse(2, -1);
    EXPECT_EQ(courseFiles(*list), (Names{"c", "a", "b"}));
    ASSERT_TRUE(list->deleteCourse(2));
    list.reset();
    EXPECT_EQ(readText(sortFile("Basic")), "<Name>c</Name>\n<Name>a</Name>\n");
}

TEST_F(CourseListTest, CreatingCategories) {
    addCourse("basic", "a");
    fs::create_directories(dir.file("Courses/Zulu"));
    writeText(dir.file("Courses/plainfile"), "x");
    auto list = CourseList::create();
    ASSERT_TRUE(list);
    list->selectCategory(0);
    // Refused are the empty name, the two dot names, reserved and control characters, and names
    // already taken in Courses. The last group ignores letter case, as zulu shows against Zulu,
    // and includes the ordinary file plainfile.
    const char* refused[] = {"", ".", "..", "a/b", "a\\b", "c:d", "x<y", "x>y", "q\"", "p|q", "why?", "star*",
                             "tab\there", "Zulu", "zulu", "plainfile", "basic"};
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        EXPECT_EQ(list->createCategory(name), -1);
    }
    EXPECT_FALSE(fs::exists(dir.file("a")));
    EXPECT_EQ(list->categories.size(), 2u);

    // The new category is inserted in byte order, capitals before small letters, so later indexes
    // shift. The selection is dropped and the items cleared, because index 0 meant Zulu before and
    // means Alpha now.
    int index = list->createCategory("Alpha");
    EXPECT_EQ(list->categories, (Names{"Alpha", "Zulu", "basic"}));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(fs::is_directory(dir.file("Courses/Alpha")));
    EXPECT_EQ(list->current, -1);
    EXPECT_TRUE(list->courses.empty());
    EXPECT_EQ(list->sortIndexOf("Alpha", "a"), -1);
    EXPECT_EQ(list->createCategory("Mid & Range"), 1);
}

TEST_F(CourseListTest, WritingSortOrders) {
    addCourse("A", "x");
    addCourse("B", "R&D");
    addCourse("B", "plain");
    writeSort("B", "<Name>R&amp;D</Name>\n<Name>plain</Name>\n");
    fs::create_directories(dir.file("Courses/Empty"));
    // The name old has no course file, so this category ends up with an empty sort list while its
    // file still has content.
    writeSort("Empty", "<Name>old</Name>\n");
    auto list = CourseList::create();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->sortListOf("B"), (Names{"R&D", "plain"}));
    // A name longer than any fixed buffer is written whole.
    const std::string longName(1500, 'n');
    // sortListOf() hands out the list itself, so this push changes what is written. No course has
    // this name, and writing does not check for one.
    list->sortListOf("A").push_back(longName);
    EXPECT_TRUE(list->writeSortOrder());
    EXPECT_EQ(readText(sortFile("B")), "<Name>R&amp;D</Name>\n<Name>plain</Name>\n");
    EXPECT_EQ(readText(sortFile("A")), "<Name>x</Name>\n<Name>" + longName + "</Name>\n");
    // An empty list keeps the category's old file.
    EXPECT_EQ(readText(sortFile("Empty")), "<Name>old</Name>\n");

    // The first file that cannot be written stops the writing; the others keep theirs.
    fs::remove_all(dir.file("Courses/A"));
    // Categories are written in order, so A fails first because its folder is gone, and B's
    // changed list is never reached.
    list->sortListOf("B").push_back("more");
    EXPECT_FALSE(list->writeSortOrder());
    EXPECT_EQ(readText(sortFile("B")), "<Name>R&amp;D</Name>\n<Name>plain</Name>\n");
    // No temporary file may be left behind next to the real ones.
    for (const auto& entry : fs::directory_iterator(dir.file("Courses/B"))) {
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
    }
    // An empty list is skipped when writing, so the write on destruction does not try the removed
    // folder.
    list->sortListOf("A").clear();
}

// The empty category A takes index 0, so a move or deletion applied to the wrong category's list
// would show up here.
TEST_F(CourseListTest, DeletingAndMovingInTheLastCategory) {
    fs::create_directories(dir.file("Courses/A"));
    for (const char* base : {"p", "q"}) addCourse("B", base);
    auto list = CourseList::create();
    ASSERT_EQ(list->categories, (Names{"A", "B"}));
    list->selectCategory(1);
    list->moveCourse(1, -1);
    EXPECT_EQ(courseFiles(*list), (Names{"q", "p"}));
    ASSERT_TRUE(list->deleteCourse(0));
    EXPECT_EQ(list->sortListOf("B"), Names{"p"});
    EXPECT_TRUE(list->sortListOf("A").empty());
}

// The second, empty Name must not overwrite the first, and entities are decoded. A course read on
// its own has order kUnlisted, as it belongs to no list.
TEST_F(CourseListTest, ItemsReadNameAndDescription) {
    writeText(dir.file("Courses/C/one.crs"),
              "<?xml version=\"1.0\"?>\n<Course>\n\t<Name>First &lt;1&gt;</Name>\n\t<Description>Desc</Description>\n"
              "\t<Name></Name>\n</Course>\n");
    writeText(dir.file("Courses/C/empty.crs"), "");
    auto item = editor::CourseItem::create("Courses/C/one.crs");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Name, "First <1>");
    EXPECT_EQ(item->Description, "Desc");
    EXPECT_EQ(item->file, "one");
    EXPECT_EQ(item->order, editor::CourseItem::kUnlisted);
    writeText(dir.file("Courses/C/comment.crs"), "<!-- no course -->\n");
    writeText(dir.file("Courses/C/bom.crs"), "\xEF\xBB\xBF<Course><Name>Marked</Name></Course>");
    auto marked = editor::CourseItem::create("Courses/C/bom.crs");
    ASSERT_TRUE(marked);
    EXPECT_EQ(marked->Name, "Marked");
    // Clearing the log makes the later negative check meaningful. Files that parse but hold no
    // element log one message, while a missing file logs the other.
    resetLog();
    EXPECT_FALSE(editor::CourseItem::create("Courses/C/empty.crs"));
    EXPECT_FALSE(editor::CourseItem::create("Courses/C/comment.crs"));
    EXPECT_TRUE(logContains("Unable to find children nodes"));
    EXPECT_FALSE(logContains("Unable to load sort list"));
    EXPECT_FALSE(editor::CourseItem::create("Courses/C/missing.crs"));
    EXPECT_TRUE(logContains("Unable to load sort list"));
}

// The dot names are refused only as whole names, so "x..y" passes. Bytes outside ASCII are
// accepted, while a line break and 0x7F are not.
TEST(CourseNames, CreatableNames) {
    for (const char* good : {"Range A", "R&D", "a.b", "Ünïcode", "-", "x..y"}) {
        EXPECT_TRUE(editor::isCreatableName(good)) << good;
    }
    for (const char* bad : {"", ".", "..", "a/b", "\\", "c:", "<", ">", "\"", "|", "?", "*", "line\nbreak", "\x7f"}) {
        EXPECT_FALSE(editor::isCreatableName(bad)) << bad;
    }
    // Quotes stay as they are, since the text goes between tags and not into an attribute.
    EXPECT_EQ(editor::escapeXmlText("a&b<c>d\"e"), "a&amp;b&lt;c&gt;d\"e");
}

}  // namespace
