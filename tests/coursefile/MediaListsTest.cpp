// Media and range-card lists: what "Media/" and "RangeCards/" offer a course,
// their placeholders, and their stock lists (which never log or fail).
#include <gtest/gtest.h>

#include <algorithm>

#include "coursefile/catalog/MediaLists.h"
#include "tests/coursefile/CatalogFixture.h"

using namespace cattest;
using editor::MediaList;
using editor::RangeCardList;

namespace {
// Adds nothing to WorkFolder; it gives these tests a suite name of their own.
class MediaListTest : public WorkFolder {};

// Includes the placeholder at index 0, so the result is one longer than the number of media found.
std::vector<std::string> names(const MediaList& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.count(); ++i) out.push_back(list.entryName(i));
    return out;
}
}  // namespace

TEST_F(MediaListTest, PlaceholderOnlyWithoutMedia) {
    // A missing folder still gives a list, so callers find the placeholder in it and need not
    // handle null.
    auto missing = MediaList::create();
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(names(*missing), (std::vector<std::string>{"Not Set"}));
    mkdir("Media");
    auto empty = MediaList::create();
    EXPECT_EQ(empty->count(), 1);
    EXPECT_EQ(empty->indexOf("Not Set"), 0);
    EXPECT_EQ(empty->indexOf(""), -1);
    EXPECT_EQ(empty->entryName(-1), "");
    EXPECT_EQ(empty->entryName(1), "");
    EXPECT_TRUE(empty->includedFiles().empty());
    // Without a stock list the answer is false, although no listed file is missing.
    EXPECT_FALSE(empty->allPresent());
    EXPECT_FALSE(testsupport::logContains("Unable"));
}

TEST_F(MediaListTest, FilesAndSequenceFolders) {
    // Five of these must not show up: intro.mpg, notes.txt, old.jpeg and pic.bmp for their
    // extensions, and the Texts folder because it holds no picture. Run.old tests a folder name
    // with a dot, which is cut to "Run".
    for (const char* f : {"Media/Photo.JPG", "Media/clip.mp4", "Media/still.png", "Media/intro.mpg", "Media/notes.txt",
                          "Media/old.jpeg", "Media/pic.bmp", "Media/Texts/readme.txt", "Media/seq/001.png",
                          "Media/Run.old/a.jpg"}) {
        put(f);
    }
    auto list = MediaList::create();
    std::vector<std::string> got = names(*list);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0], "Not Set");
    // Sorted before comparing, so the test does not depend on the order in which the folder is
    // read. Capitals sort before small letters, which puts "Run" ahead of "clip.mp4".
    std::vector<std::string> rest(got.begin() + 1, got.end());
    std::sort(rest.begin(), rest.end());
    EXPECT_EQ(rest, (std::vector<std::string>{"Photo.JPG", "Run", "clip.mp4", "seq", "still.png"}));
    // Files come before folders.
    EXPECT_LT(list->indexOf("clip.mp4"), list->indexOf("seq"));
    const auto& entries = list->entries();
    const auto photo = entries[static_cast<size_t>(list->indexOf("Photo.JPG"))];
    EXPECT_EQ(photo.name, "Photo");
    EXPECT_EQ(photo.extension, ".JPG");
    EXPECT_EQ(entries[static_cast<size_t>(list->indexOf("Run"))].extension, "");
    EXPECT_EQ(list->indexOf("Run.old"), -1);
}

TEST_F(MediaListTest, MediaKinds) {
    // Case does not matter, but the dot does: "jpg" without it is not media.
    struct Case {
        const char* ext;
        MediaList::MediaKind kind;
    } cases[] = {{".jpg", MediaList::StillImage}, {".PNG", MediaList::StillImage}, {".Mp4", MediaList::Video},
                 {".jpeg", MediaList::NotMedia},  {".bmp", MediaList::NotMedia},   {".mpg", MediaList::NotMedia},
                 {"", MediaList::NotMedia},       {"jpg", MediaList::NotMedia}};
    for (const Case& c : cases) EXPECT_EQ(MediaList::mediaKind(c.ext), c.kind) << c.ext;
}

TEST_F(MediaListTest, StockListWithSequenceFiles) {
    put("Media/seq/1.png");
    put("Media/clip.mp4");
    put("Media/IncludedFiles.xml", stockList({"clip.mp4", "seq/1.png"}));
    auto list = MediaList::create();
    // The stock list names files by their path below "Media/". A sequence is therefore listed
    // through its pictures, and the folder's own name does not match.
    EXPECT_TRUE(list->isIncluded("seq/1.png"));
    EXPECT_TRUE(list->isIncluded("clip.mp4"));
    EXPECT_FALSE(list->isIncluded("seq"));
    EXPECT_TRUE(list->allPresent());
    // The list created earlier has already read its file, so a new one is needed to meet the
    // broken text. It ends up with no stock files and logs nothing.
    put("Media/IncludedFiles.xml", "<broken>");
    auto broken = MediaList::create();
    EXPECT_TRUE(broken->includedFiles().empty());
    EXPECT_FALSE(testsupport::logContains("Unable"));
}

TEST_F(MediaListTest, RangeCards) {
    auto none = RangeCardList::create();
    ASSERT_NE(none, nullptr);
    // Unlike the media list, this one has no placeholder while the folder is missing.
    EXPECT_EQ(none->count(), 0);
    EXPECT_EQ(none->getName(0), "");
    put("RangeCards/Army.rcf");
    put("RangeCards/Army_TokenList.txt");
    put("RangeCards/IncludedFiles.xml", stockList({"Army.rcf", "Gone.rcf"}));
    auto list = RangeCardList::create();
    // The two entries are the placeholder and Army.rcf; the token list beside it is not a range
    // card.
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->getName(0), "Not set");
    EXPECT_EQ(list->getName(1), "Army.rcf");
    EXPECT_EQ(list->getName(2), "");
    EXPECT_EQ(list->getName(-1), "");
    EXPECT_TRUE(list->isIncluded("Army.rcf"));
    // Gone.rcf is in the stock list but not on disk, and one missing file is enough to make this
    // false.
    EXPECT_FALSE(list->allPresent());
    EXPECT_FALSE(testsupport::logContains("Unable"));
}
