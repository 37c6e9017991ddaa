// Resource catalogues: the stock lists of "IncludedFiles.xml", the preview
// scans of backgrounds, objects and targets, and what fails which catalogue.
#include <gtest/gtest.h>

#include "coursefile/catalog/ResourceCatalogs.h"
#include "tests/coursefile/CatalogFixture.h"

using namespace cattest;
using editor::BackgroundImageList;
using editor::ObjectImageList;
using editor::TargetImageList;
using editor::UserSoundList;

namespace {
using Names = std::vector<std::string>;
// Two empty types over the same fixture give the tests separate suite names. Each test still gets
// its own fixture object, and so its own temporary folder.
class StockListTest : public WorkFolder {};
class ImageListTest : public WorkFolder {};
}  // namespace

TEST_F(StockListTest, ReadsFileChildrenExactlyAsWritten) {
    struct Case {
        const char* what;
        const char* xml;
        Names expected;
        // True for an empty list as well, since no listed name can then be missing.
        bool allPresent;
    } cases[] = {
        {"all present", "<L><File>a.wav</File><File>b.wav</File></L>", {"a.wav", "b.wav"}, true},
        {"one missing", "<L><File>a.wav</File><File>gone.wav</File></L>", {"a.wav", "gone.wav"}, false},
        {"declaration first", "<?xml version=\"1.0\"?><L><File>a.wav</File></L>", {}, true},
        {"comment first", "<!-- stock --><L><File>a.wav</File></L>", {}, true},
        {"empty File elements", "<L><File></File><File/></L>", {}, true},
        {"other names, duplicates", "<L><Other>a.wav</Other><File>a.wav</File><file>b.wav</file><File>a.wav</File></L>",
         {"a.wav", "a.wav"}, true},
        {"blanks kept", "<L><File> a.wav </File></L>", {" a.wav "}, false},
        {"a folder is not a file", "<L><File>folder</File></L>", {"folder"}, false},
        {"entities decoded", "<L><File>a&amp;b.wav</File></L>", {"a&b.wav"}, true},
        {"root without children", "<L/>", {}, true},
        {"first child not text", "<L><File><!--b.wav-->a.wav</File></L>", {"b.wav"}, true},
    };
    // These files and the folder decide allPresent for the whole table. The name " a.wav " fails
    // because its blanks are kept and no such file exists, and "folder" fails because it names a
    // directory.
    put("Sounds/User/a.wav");
    put("Sounds/User/b.wav");
    put("Sounds/User/a&b.wav");
    mkdir("Sounds/User/folder");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The list has to be in place before create(), which reads it from this path under the
        // current folder.
        put("Sounds/User/IncludedFiles.xml", c.xml);
        auto list = UserSoundList::create();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->includedFiles(), c.expected);
        EXPECT_EQ(list->allPresent(), c.allPresent);
    }
}

// A missing list and a malformed one, here with an unclosed File element, both give a null
// catalogue and the same message.
TEST_F(StockListTest, UnreadableListsFailWithTheirMessages) {
    EXPECT_EQ(UserSoundList::create(), nullptr);
    EXPECT_TRUE(testsupport::logContains("Unable to load user sounds included file list"));
    put("Sounds/User/IncludedFiles.xml", "<L><File>a.wav</L>");
    // Without this reset the message from the missing list would still be in the log and would
    // satisfy the last check by itself.
    testsupport::resetLog();
    EXPECT_EQ(UserSoundList::create(), nullptr);
    EXPECT_TRUE(testsupport::logContains("Unable to load user sounds included file list"));
}

TEST_F(StockListTest, MatchingIsExact) {
    // Background catalogues need at least one preview to be created at all, so this file is here
    // only to get past that. Forest.jpg itself is never written: isIncluded goes by the listed
    // names, not by the disk.
    put("Backgrounds/Forest_preview.jpg");
    put("Backgrounds/IncludedFiles.xml", stockList({"Forest.jpg"}));
    auto list = BackgroundImageList::create();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isIncluded("Forest.jpg"));
    EXPECT_FALSE(list->isIncluded("forest.jpg"));
    EXPECT_FALSE(list->isIncluded("Forest"));
    EXPECT_FALSE(list->isIncluded("Forest.jpg "));
}

TEST_F(ImageListTest, BackgroundsByPreview) {
    EXPECT_EQ(BackgroundImageList::create(), nullptr);  // no previews: silent failure
    EXPECT_FALSE(testsupport::logContains("Unable"));
    put("Backgrounds/Forest_preview.jpg");
    // Only the last "_preview" is taken out of a name, so this one becomes A_preview.png.
    // Plain.png has no such suffix and is not counted, which leaves two entries.
    put("Backgrounds/A_preview_preview.png");
    put("Backgrounds/Plain.png");
    EXPECT_EQ(BackgroundImageList::create(), nullptr);  // previews, but no stock list
    EXPECT_TRUE(testsupport::logContains("Unable to load background included file list"));
    EXPECT_TRUE(testsupport::logContains("Unable to load background IncludedFiles.xml."));
    put("Backgrounds/IncludedFiles.xml", stockList({"Forest.jpg"}));
    put("Backgrounds/Forest.jpg");
    auto list = BackgroundImageList::create();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    Names names{list->getName(0), list->getName(1)};
    // Sorted so that the check does not depend on the order in which the folder is scanned.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (Names{"A_preview.png", "Forest.jpg"}));
    // Indexes just outside 0 to count() - 1 give an empty name.
    EXPECT_EQ(list->getName(-1), "");
    EXPECT_EQ(list->getName(2), "");
    // Only stock names are looked for on disk: A_preview.png does not exist either, but it is not
    // in the list.
    EXPECT_TRUE(list->allPresent());
}

TEST_F(ImageListTest, ObjectsAlwaysYieldACatalogue) {
    auto none = ObjectImageList::create();
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->count(), 0);
    EXPECT_TRUE(none->includedFiles().empty());
    // With no stock list the answer is false, unlike a list that was read and turned out empty.
    EXPECT_FALSE(none->allPresent());

    put("Objects/Crate_preview.png");
    put("Objects/Crate.dat", objectRecord("Objects\\Crate.png", "Crate", 4));
    put("Objects/Box_preview.jpg");  // base keeps its whole name: no record
    put("Objects/Box.dat", objectRecord("Objects\\Box.png", "Box", 2));
    put("Objects/Rock_preview.png");  // no record at all
    put("Objects/Junk_preview.png");
    put("Objects/Junk.dat", "not a record");
    auto list = ObjectImageList::create();  // no stock list: still a catalogue
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->includedFiles().empty());
    ASSERT_EQ(list->count(), 4);
    // The value is the material from the .dat record, 4 for Crate. An entry whose record is absent
    // or unreadable stays in the catalogue with -1.
    for (const auto& e : list->entries()) {
        SCOPED_TRACE(e.preview);
        EXPECT_EQ(e.value, e.preview == "Crate_preview.png" ? 4 : -1);
    }
}

// Targets need both a PNG preview and a stock list. The .jpg preview is passed over, so three
// previews give two entries, and Odd, which has no record, gets -1 as its category.
TEST_F(ImageListTest, TargetsByPngPreviewWithTheirCategory) {
    EXPECT_EQ(TargetImageList::create(), nullptr);
    put("Targets/B27_preview.png");
    put("Targets/B27.dat", targetRecord("Targets\\B27.png", "B27", 3));
    put("Targets/Photo_preview.jpg");
    put("Targets/Odd_preview.png");
    EXPECT_EQ(TargetImageList::create(), nullptr);  // no stock list
    put("Targets/IncludedFiles.xml", "<L><File>B27.png</File></L>");
    auto list = TargetImageList::create();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    for (int i = 0; i < list->count(); ++i) {
        const auto& e = list->entries()[static_cast<size_t>(i)];
        EXPECT_EQ(e.value, e.preview == "B27_preview.png" ? 3 : -1);
        EXPECT_TRUE(list->getName(i) == "B27.png" || list->getName(i) == "Odd.png");
    }
    EXPECT_FALSE(list->allPresent());  // B27.png itself is missing
    put("Targets/B27.png");
    // A new catalogue is built after B27.png is written, so the result reflects the folder as it
    // is now.
    EXPECT_TRUE(TargetImageList::create()->allPresent());
}

// The shipped tree: every catalogue builds, every stock file is present, and a
// user's own file is listed beside the stock ones without being stock.
TEST(ShippedCatalogues, ListStockAndUserFiles) {
    testsupport::TempDir dir;
    const std::string work = testsupport::copyDataTree(dir);
    // The catalogues use relative paths, so the copied tree must be current before any create()
    // call. Being declared after dir, cwd is also destroyed before it.
    testsupport::ScopedCwd cwd(work);
    // A preview and a record are enough for a target to be listed; Mine.png itself is never
    // written.
    testsupport::writeText(work + "/Targets/Mine_preview.png", "x");
    testsupport::writeText(work + "/Targets/Mine.dat", targetRecord("Targets\\Mine.png", "Mine", 5));
    auto backgrounds = BackgroundImageList::create();
    auto objects = ObjectImageList::create();
    auto targets = TargetImageList::create();
    auto sounds = UserSoundList::create();
    ASSERT_NE(backgrounds, nullptr);
    ASSERT_NE(targets, nullptr);
    ASSERT_NE(sounds, nullptr);
    for (const editor::StockFileList* list :
         {static_cast<const editor::StockFileList*>(backgrounds.get()), static_cast<const editor::StockFileList*>(objects.get()),
          static_cast<const editor::StockFileList*>(targets.get()), static_cast<const editor::StockFileList*>(sounds.get())}) {
        EXPECT_FALSE(list->includedFiles().empty());
        EXPECT_TRUE(list->allPresent());
    }
    // Equal counts mean that no stock background or object lacks its preview. Targets are left out
    // because Mine adds an entry beyond the stock list.
    EXPECT_EQ(backgrounds->count(), static_cast<int>(backgrounds->includedFiles().size()));
    EXPECT_EQ(objects->count(), static_cast<int>(objects->includedFiles().size()));
    bool mine = false;
    for (int i = 0; i < targets->count(); ++i) {
        const std::string name = targets->getName(i);
        if (name == "Mine.png") {
            mine = true;
            // The 5 written by targetRecord comes back as the value, which shows that the record
            // was found through the preview's name.
            EXPECT_EQ(targets->entries()[static_cast<size_t>(i)].value, 5);
            EXPECT_FALSE(targets->isIncluded(name));
        } else {
            EXPECT_TRUE(targets->isIncluded(name)) << name;
        }
    }
    // Guards against the loop passing without ever meeting the user's target.
    EXPECT_TRUE(mine);
    for (int i = 0; i < backgrounds->count(); ++i) EXPECT_TRUE(backgrounds->isIncluded(backgrounds->getName(i)));
}
