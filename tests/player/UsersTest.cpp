// The shooters list "CurrentUsers.xml": reading, the numbering of complete
// users, and the file written back at release.
#include <gtest/gtest.h>

#include "common/File.h"
#include "presentation/users/UsageData.h"
#include "tests/support/TestSupport.h"

using namespace player;
using testsupport::readText;
using testsupport::writeText;

namespace {

// The values go in as they are, without escaping, so a caller that wants special characters must
// pass them as entities.
std::string user(const std::string& index, const std::string& name, const std::string& image) {
    return "<User><Index>" + index + "</Index><Name>" + name + "</Name><Image>" + image + "</Image></User>";
}

}  // namespace

// A user's number is the position among the complete users, while Index is the value from the
// file. Bob's index of -1 makes him incomplete, so Cy follows Ann as number 1 and keeps Index 7.
TEST(ShootersList, CompleteUsersAreNumberedInOrderAndWrittenBack) {
    testsupport::TempDir dir;
    writeText(dir.file("CurrentUsers.xml"),
              "<Users>" + user("3", "Ann", "a.png") + user("-1", "Bob", "b.png") + user("7", "Cy", "c.png") +
                  "</Users>");
    {
        // The file is written when the data is released, so the inner block must end before the
        // file is read back. The skipped user is then gone from it, and the other indexes are not
        // renumbered.
        auto data = UsageData::create(dir.path());
        ASSERT_TRUE(data);
        auto users = data->userSettings();
        EXPECT_EQ(users->userCount(), 2);
        EXPECT_EQ(users->user(0).Index, 3);
        EXPECT_EQ(users->user(0).Name, "Ann");
        EXPECT_EQ(users->user(1).Index, 7);
        EXPECT_EQ(users->user(1).Image, "c.png");
    }
    EXPECT_EQ(readText(dir.file("CurrentUsers.xml")),
              "<Users>\n"
              "\t<User>\n\t\t<Index>3</Index>\n\t\t<Name>Ann</Name>\n\t\t<Image>a.png</Image>\n\t</User>\n"
              "\t<User>\n\t\t<Index>7</Index>\n\t\t<Name>Cy</Name>\n\t\t<Image>c.png</Image>\n\t</User>\n"
              "</Users>\n");
}

// Of the seven users U0 to U6 the list keeps U0 to U4. Since the file is rewritten from the list,
// the two beyond the limit disappear from the disk as well.
TEST(ShootersList, OnlyTheFirstFiveCompleteUsersAreKept) {
    testsupport::TempDir dir;
    std::string body;
    for (int i = 0; i < 7; ++i) body += user(std::to_string(i + 10), "U" + std::to_string(i), "p.png");
    writeText(dir.file("CurrentUsers.xml"), "<Users>" + body + "</Users>");
    {
        // With true the users are there right after create; with false, as in a later test, load()
        // has to be called first.
        auto users = UserSettings::create(dir.path(), true);
        EXPECT_EQ(users->userCount(), 5);
        EXPECT_EQ(users->user(4).Name, "U4");
    }
    std::string written = readText(dir.file("CurrentUsers.xml"));
    EXPECT_NE(written.find("<Name>U4</Name>"), std::string::npos);
    EXPECT_EQ(written.find("<Name>U5</Name>"), std::string::npos);
}

// The index is converted from its leading number, so trailing letters do no harm. A failed
// conversion is logged and the user skipped, whereas an empty name or image drops the user without
// that message.
TEST(ShootersList, IndexConversionAndIncompleteUsers) {
    struct Case {
        std::string index, name, image;
        bool kept;
        // Compared only for rows that are kept; the -1 in the other rows is not checked.
        int32_t value;
        bool logged;
    };
    const Case cases[] = {
        {"x3", "Ann", "a.png", false, -1, true},    // no leading number: logged, skipped
        {" 2ab", "Ann", "a.png", true, 2, false},   // blank, digit, letters: 2
        {"99999999999", "Ann", "a.png", false, -1, true},  // out of range
        {"4", "", "a.png", false, -1, false},       // empty Name element: incomplete
        {"4", "Ann", "", false, -1, false},         // empty Image
    };
    for (const Case& c : cases) {
        // Without this, a conversion error logged by an earlier row would still be found in a row
        // that expects none.
        testsupport::resetLog();
        testsupport::TempDir dir;
        std::string nameElement = c.name.empty() ? "<Name></Name>" : "<Name>" + c.name + "</Name>";
        std::string imageElement = c.image.empty() ? "<Image></Image>" : "<Image>" + c.image + "</Image>";
        writeText(dir.file("CurrentUsers.xml"),
                  "<Users><User><Index>" + c.index + "</Index>" + nameElement + imageElement + "</User>" +
                      user("8", "Zed", "z.png") + "</Users>");
        auto users = UserSettings::create(dir.path(), true);
        if (c.kept) {
            EXPECT_EQ(users->userCount(), 2) << c.index;
            EXPECT_EQ(users->user(0).Index, c.value);
        } else {
            EXPECT_EQ(users->userCount(), 1) << c.index;
            EXPECT_EQ(users->user(0).Name, "Zed");  // the next user takes number 0
        }
        EXPECT_EQ(testsupport::logContains("UserSettings: Conversion error"), c.logged) << c.index;
    }
}

// The name is held decoded in memory and encoded again on writing. Written without encoding, the
// second read would meet a bare & and <; encoded twice, it would return the name with its entities
// showing.
TEST(ShootersList, SpecialCharactersSurviveTheRoundTrip) {
    testsupport::TempDir dir;
    writeText(dir.file("CurrentUsers.xml"), "<Users>" + user("1", "A &amp; B &lt;x&gt;", "p q.png") + "</Users>");
    { auto users = UserSettings::create(dir.path(), true); }
    // The first list has been released by now, so this one reads a file the program wrote itself,
    // not the test's own text.
    auto again = UserSettings::create(dir.path(), true);
    ASSERT_EQ(again->userCount(), 1);
    EXPECT_EQ(again->user(0).Name, "A & B <x>");
    EXPECT_NE(readText(dir.file("CurrentUsers.xml")).find("A &amp; B &lt;x&gt;"), std::string::npos);
}

// In each row the list ends up empty, and an empty list is not written at release. Otherwise a
// file that could not be read would be replaced by one without users. A missing file counts as
// loaded, a truncated one does not.
TEST(ShootersList, MissingBrokenOrDeclaredFilesGiveNoUsersAndStayUntouched) {
    struct Case {
        const char* content;  // null: no file
        bool loads;
    };
    const Case cases[] = {
        {nullptr, true},
        {"<Users><User><Index>1</Index>", false},
        {"<?xml version=\"1.0\"?><Users><User><Index>1</Index><Name>A</Name><Image>i</Image></User></Users>", true},
        {"<!-- list --><Users><User><Index>1</Index><Name>A</Name><Image>i</Image></User></Users>", true},
    };
    for (const Case& c : cases) {
        testsupport::TempDir dir;
        if (c.content) writeText(dir.file("CurrentUsers.xml"), c.content);
        {
            auto users = UserSettings::create(dir.path(), false);
            EXPECT_EQ(users->load(), c.loads);
            EXPECT_EQ(users->userCount(), 0);
        }
        if (c.content) EXPECT_EQ(readText(dir.file("CurrentUsers.xml")), c.content);
        else EXPECT_FALSE(fileExists(dir.file("CurrentUsers.xml"), true));
    }
}

// A save that cannot write tells its caller and leaves the old file as it was.
TEST(ShootersList, AFailedSaveIsReportedAndLeavesTheFile) {
    // The directory is declared before the list, so the list is released first and its directory
    // still exists at that moment.
    testsupport::TempDir dir;
    const std::string original = "<Users>" + user("1", "Ann", "a.png") + "</Users>";
    writeText(dir.file("CurrentUsers.xml"), original);
    auto users = UserSettings::create(dir.path(), true);
    ASSERT_EQ(users->userCount(), 1);
    // This save has to work first, to show that the later failure comes from the folder and not
    // from the list or the path.
    EXPECT_TRUE(users->save());
    ASSERT_TRUE(deleteFile(dir.file("CurrentUsers.xml")));
    ASSERT_TRUE(createDirectory(dir.file("CurrentUsers.xml")));  // a folder in the file's place
    EXPECT_FALSE(users->save());
    // The failed save must not clear away what it found under the file's name.
    EXPECT_TRUE(directoryExists(dir.file("CurrentUsers.xml")));
    ASSERT_TRUE(deleteDirectoryTree(dir.file("CurrentUsers.xml")));
    // This list was never loaded and holds no users, so save has nothing to do and reports success
    // without a file.
    EXPECT_TRUE(UserSettings::create(dir.path(), false)->save());  // nothing to write is no failure
}
