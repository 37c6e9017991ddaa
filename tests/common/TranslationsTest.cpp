// Translations: files, languages and the lookup fall-backs.
#include "common/Translations.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class TranslationsTest : public ::testing::Test {
protected:
    void SetUp() override { resetLog(); }
    void TearDown() override { resetLog(); }
    TempDir dir;
    ScopedCwd cwd{dir.path()};
};

TEST_F(TranslationsTest, CurrentLanguageThenEnglishThenTheKey) {
    // A section is a key and its entries are the texts by language, while a "Language:" section
    // names a language. The keys cover the separate ways out of the lookup: Start has both
    // languages, Stop has English alone and 7Up begins with a digit.
    writeText("Translations/A.ini",
              "[Language:Deutsch]\nName = Deutsch\n[Start]\nEnglish = Start\nDeutsch = Los\n"
              "[Stop]\nEnglish = Halt now\n[7Up]\nEnglish = seven\n[Multi]\nEnglish = one\n  two\n");
    auto t = Translations::create("Translations", "Deutsch");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->language(), "Deutsch");
    EXPECT_EQ(t->translate("Start"), "Los");
    EXPECT_EQ(t->translate("START"), "Los") << "keys match without regard to case";
    EXPECT_EQ(t->translate("Stop"), "Halt now") << "a key with only an English text gives it";
    EXPECT_EQ(t->translate("Missing"), "Missing");
    EXPECT_EQ(t->translate("MiSsInG"), "MiSsInG");
    EXPECT_EQ(t->translate("7Up"), "7Up") << "a key that starts with a digit is shown as it is";
    EXPECT_EQ(t->translate(""), "");
    // The indented line continues the value above it: the parts are joined by a line feed and the
    // indentation is dropped.
    EXPECT_EQ(t->translate("Multi"), "one\ntwo");
    EXPECT_EQ(t->translate("Language:Deutsch"), "Language:Deutsch") << "language sections hold no texts";
}

TEST_F(TranslationsTest, TheFirstFileListedWins) {
    writeText("Translations/A.ini", "[Start]\nEnglish = from A\n");
    writeText("Translations/B.ini", "[Start]\nEnglish = from B\n[Other]\nEnglish = only B\n");
    // Without a second argument the English texts are used. B.ini cannot replace the Start of
    // A.ini but still adds Other, which A.ini lacks.
    auto t = Translations::create("Translations");
    EXPECT_EQ(t->translate("Start"), "from A");
    EXPECT_EQ(t->translate("Other"), "only B");
}

TEST_F(TranslationsTest, AMalformedFileStopsLoadingAndLeavesNoLanguage) {
    writeText("Translations/A.ini", "[Start]\nEnglish = Begin\nDeutsch = Los\n");
    // The Broken section is complete before the bad line, so the test shows that a file is taken
    // over whole or not at all.
    writeText("Translations/B.ini", "[Broken]\nEnglish = broken\nno delimiter here\n");
    writeText("Translations/C.ini", "[Late]\nEnglish = never read\n");
    auto t = Translations::create("Translations", "Deutsch");
    ASSERT_TRUE(t);
    // With the language left empty the lookup goes straight to English, which is why Start gives
    // "Begin" although "Los" was read from A.ini.
    EXPECT_EQ(t->language(), "");
    EXPECT_EQ(t->translate("Start"), "Begin") << "English text of the file read before, not the Deutsch one";
    EXPECT_EQ(t->translate("Broken"), "Broken") << "nothing of the malformed file is used";
    EXPECT_EQ(t->translate("Late"), "Late");
}

TEST_F(TranslationsTest, WithoutFolderTheSingleFileIsRead) {
    writeText("Translations.ini", "[Start]\nEnglish = Begin\nDeutsch = Los\n");
    auto t = Translations::create("Translations", "Deutsch");
    EXPECT_EQ(t->language(), "Deutsch");
    EXPECT_EQ(t->translate("Start"), "Los");
    // Writing this file creates the folder. Its mere presence turns the fall-back off, although
    // Translations.ini still holds "Los".
    writeText("Translations/readme.txt", "no ini here");
    EXPECT_EQ(Translations::create("Translations", "Deutsch")->translate("Start"), "Start")
        << "a folder without files does not fall back to the single file";
}

TEST_F(TranslationsTest, NothingToReadGivesTheKeys) {
    auto t = Translations::create("Translations");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->language(), "");
    EXPECT_EQ(t->translate("Start"), "Start");
    writeText("Empty/readme.txt", "no ini here");
    EXPECT_EQ(Translations::create("Empty")->language(), "");
}

TEST_F(TranslationsTest, ParseReportsMissingAndMalformedFiles) {
    // There is no such folder, so the object starts without texts and serves to call parse
    // directly.
    auto t = Translations::create("Nothing");
    EXPECT_FALSE(t->parse("missing.ini"));
    // The section header has no closing bracket. A file with just a comment, further down, is
    // valid although it yields no texts.
    writeText("bad.ini", "[x\n");
    EXPECT_FALSE(t->parse("bad.ini"));
    writeText("good.ini", "; only a comment\n");
    EXPECT_TRUE(t->parse("good.ini"));
    // The caller learns of a bad file from the return value, not from an error in the log.
    EXPECT_FALSE(logContains("Error: "));
}

}  // namespace
