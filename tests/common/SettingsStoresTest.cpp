// Machine-wide settings, player options and program settings.
#include "common/GlobalSettings.h"
#include "common/Options.h"
#include "common/ProgramSettings.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using namespace testsupport;

namespace {

class StoresTest : public ::testing::Test {
protected:
    void SetUp() override { resetLog(); }
    void TearDown() override { resetLog(); }
    TempDir dir;
    ScopedCwd cwd{dir.path()};
};

// Compared byte for byte with a saved file, so the order of the lines, the two decimals of
// shotDelay and mouseHideTime, the six decimals of the offsets and the space after "=" on empty
// values all count. A setting added to the save needs its line here, at the same place.
const char* const kAllDefaults =
    "showShots = true\n"
    "shotDelay = 0.10\n"
    "mouseHideTime = 1.25\n"
    "showLeaderboard = true\n"
    "language = English\n"
    "defaultPrinter = \n"
    "gunShotBoxPort = \n"
    "cameraSetup = 0\n"
    "disableUpdates = false\n"
    "disableButtons = false\n"
    "previousDriver = false\n"
    "fastDriver = false\n"
    "RecoilTracking = false\n"
    "TopTracking = true\n"
    "shooter1X = 0.000000\n"
    "shooter1Y = 0.000000\n"
    "shooter2X = 0.000000\n"
    "shooter2Y = 0.000000\n"
    "shooter3X = 0.000000\n"
    "shooter3Y = 0.000000\n"
    "shooter4X = 0.000000\n"
    "shooter4Y = 0.000000\n"
    "shooter5X = 0.000000\n"
    "shooter5Y = 0.000000\n";

TEST_F(StoresTest, GlobalSettingsWithoutFileHoldDefaultsAndSaveAllLines) {
    auto g = GlobalSettings::create("Settings.ini");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->language, "English");
    EXPECT_FLOAT_EQ(g->mouseHideTime, 1.25f);
    EXPECT_FLOAT_EQ(g->shotDelay, 0.1f);
    EXPECT_TRUE(g->showShots);
    EXPECT_TRUE(g->topTracking);
    EXPECT_FALSE(g->disableUpdates);
    EXPECT_FALSE(g->loadFailed());
    ASSERT_TRUE(g->save());
    EXPECT_EQ(readText("Settings.ini"), kAllDefaults);
    // A missing file is the normal first start, so neither loading nor saving may log an error for
    // it.
    EXPECT_FALSE(logContains("Error: "));
}

TEST_F(StoresTest, GlobalSettingsReadKeysWithoutCaseAndWriteThemBackInTheirOwnCase) {
    writeText("Settings.ini",
              "LANGUAGE = Deutsch\nmousehidetime = 2.345\nshooter3x = 12.5\nSHOOTER5Y=-3\n"
              "defaultPrinter = Office Printer\ndisableUpdates = yes\ncameraSetup = 7\nunknownKey = 1\n"
              "; a comment\n[Section]\nshotDelay = 9\n");
    auto g = GlobalSettings::create("Settings.ini");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->language, "Deutsch");
    EXPECT_FLOAT_EQ(g->mouseHideTime, 2.345f);
    // The offsets lie in one array as X, Y pairs: shooter n has X at (n - 1) * 2 and Y one
    // further. shooter3X is therefore index 4 and shooter5Y index 9.
    EXPECT_FLOAT_EQ(g->shooterOffsets[4], 12.5f);
    EXPECT_FLOAT_EQ(g->shooterOffsets[9], -3.0f);
    EXPECT_EQ(g->defaultPrinter, "Office Printer");
    // "yes" is taken as true in this store, although convertStringToBool gives false for the same
    // word. The default is false, so the value must have come from the file.
    EXPECT_TRUE(g->disableUpdates);
    EXPECT_EQ(g->cameraSetup, 7);
    EXPECT_FLOAT_EQ(g->shotDelay, 0.1f) << "a key below a section header is not read";
    ASSERT_TRUE(g->save());
    std::string text = readText("Settings.ini");
    EXPECT_NE(text.find("language = Deutsch\n"), std::string::npos);
    // The file keeps two decimals, so 2.345 comes back as 2.35: loading and saving can change a
    // value that was typed with more digits.
    EXPECT_NE(text.find("mouseHideTime = 2.35\n"), std::string::npos);
    EXPECT_NE(text.find("shooter3X = 12.500000\n"), std::string::npos);
    EXPECT_NE(text.find("shooter5Y = -3.000000\n"), std::string::npos);
    EXPECT_NE(text.find("shotDelay = 0.10\n"), std::string::npos);
    // Saving writes the known settings anew and does not edit the old text, so unknown keys,
    // section headers and comments are lost.
    EXPECT_EQ(text.find("unknownKey"), std::string::npos);
    EXPECT_EQ(text.find("[Section]"), std::string::npos);
    EXPECT_EQ(text.find("comment"), std::string::npos);
}

TEST_F(StoresTest, MalformedGlobalSettingsAreKeptAsideBeforeTheyAreRewritten) {
    // Two good lines stand before the bad one, to show that nothing is taken over from a file that
    // breaks off later: the language stays English, not Deutsch.
    const std::string broken = "language = Deutsch\nshooter1X = 40\nthis line has no delimiter\n";
    writeText("Settings.ini", broken);
    auto g = GlobalSettings::create("Settings.ini");
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->loadFailed());
    EXPECT_EQ(g->language, "English") << "a malformed file is read as missing";
    // 5 differs from both the 40 in the broken file and the default 0, so the saved line can only
    // come from this object.
    g->shooterOffsets[0] = 5.0f;
    ASSERT_TRUE(g->save());
    EXPECT_EQ(readText(g->backupPath()), broken);
    EXPECT_NE(readText("Settings.ini").find("shooter1X = 5.000000\n"), std::string::npos);
    EXPECT_TRUE(logContains("could not be read"));

    // The next save has nothing more to keep: the backup stays the first copy.
    g->shooterOffsets[0] = 6.0f;
    // A second copy at this point would put the rewritten file, with its 5.000000, over the
    // operator's original text.
    ASSERT_TRUE(g->save());
    EXPECT_EQ(readText(g->backupPath()), broken);
}

TEST_F(StoresTest, AnUnreadableFileThatCannotBeKeptAsideIsNotOverwritten) {
    const std::string broken = "shooter1X = 40\nno delimiter\n";
    writeText("Settings.ini", broken);
    ASSERT_EQ(mkdir("Settings.ini.bak", 0755), 0);  // the copy cannot be made
    auto g = GlobalSettings::create("Settings.ini");
    ASSERT_TRUE(g->loadFailed());
    // The copy has to succeed before Settings.ini is touched. Writing without it would replace the
    // only text that still holds the 40 with defaults.
    EXPECT_FALSE(g->save());
    EXPECT_TRUE(logContains("Unable to write global settings."));
    EXPECT_EQ(readText("Settings.ini"), broken) << "the operator's values stay on disk";
    EXPECT_TRUE(g->loadFailed()) << "the next save tries the copy again";
}

TEST_F(StoresTest, GlobalSettingsFailedWritesAreReportedAndLeaveNothingHalfWritten) {
    // Creating the settings works because a file that is not there just means defaults. The
    // missing folder matters first in save, which does not create it.
    auto missingFolder = GlobalSettings::create("nowhere/Settings.ini");
    ASSERT_TRUE(missingFolder);
    EXPECT_FALSE(missingFolder->save());
    EXPECT_TRUE(logContains("Unable to write global settings."));

    // Both halves look for the same message, so the first one must be cleared or it would satisfy
    // the second check.
    resetLog();
    ASSERT_EQ(mkdir("Settings.ini", 0755), 0);  // something that cannot be replaced
    // The file inside makes the folder non-empty, so neither a rename over it nor a plain remove
    // can take it out of the way.
    writeText("Settings.ini/keep.txt", "kept");
    auto g = GlobalSettings::create("Settings.ini");
    EXPECT_FALSE(g->save());
    EXPECT_TRUE(logContains("Unable to write global settings."));
    EXPECT_EQ(readText("Settings.ini/keep.txt"), "kept");
    // The Settings.ini folder itself is the one expected entry. A temporary file left by the
    // failed save would raise the count to 2.
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        if (e.path().filename() != "Log.html") ++entries;  // the log of this test program
    }
    EXPECT_EQ(entries, 1) << "no temporary file is left behind";
}

TEST_F(StoresTest, GlobalSettingsWithoutPathDoNotSave) {
    auto g = GlobalSettings::create("");
    ASSERT_TRUE(g);
    EXPECT_FALSE(g->save());
}

// The rows are filled by position: the file text and the mode go in, and the last four flags are
// the values expected after loading. A new field must go into the rows at the same position.
struct OptionsCase {
    const char* name;
    const char* file;  // nullptr: no file
    bool network;
    bool shootToStart, showStageName, showShots, showMouse;
};

class OptionsTable : public StoresTest, public ::testing::WithParamInterface<OptionsCase> {};

TEST_P(OptionsTable, Reads) {
    const OptionsCase& c = GetParam();
    // nullptr and "" are different cases: an empty string would still write a file, one without
    // any keys.
    if (c.file) writeText("Options/Options.ini", c.file);
    auto o = Options::create(c.network);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->shootToStart, c.shootToStart);
    EXPECT_EQ(o->showStageName, c.showStageName);
    EXPECT_EQ(o->showShots, c.showShots);
    EXPECT_EQ(o->showMouse, c.showMouse);
}

// ShootToStart defaults to true stand-alone and to false in network mode, where the file cannot
// change it. The word "maybe" is given to ShowMouse, which defaults to false, and to ShowShots,
// which defaults to true; both keep their default, so an unknown word is not simply read as false.
// The case name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsTable,
    ::testing::Values(
        OptionsCase{"NoFile", nullptr, false, true, true, true, false},
        OptionsCase{"NoFileNetwork", nullptr, true, false, true, true, false},
        OptionsCase{"AllSet", "[Options]\nShootToStart = false\nShowStageName = false\nShowShots = false\nShowMouse = true\n",
                    false, false, false, false, true},
        OptionsCase{"NetworkIgnoresShootToStart", "[Options]\nShootToStart = true\n", true, false, true, true, false},
        OptionsCase{"LowerCaseKeyMatches", "[options]\nshowshots = false\n", false, true, true, false, false},
        OptionsCase{"YesAndUnknownWords", "[Options]\nShowStageName = yes\nShowMouse = maybe\nShowShots = maybe\n", false,
                    true, true, true, false},
        OptionsCase{"MalformedFileIsDefaults", "[Options]\nShowShots = false\ngarbage\n", false, true, true, true, false}),
    [](const ::testing::TestParamInfo<OptionsCase>& info) { return std::string(info.param.name); });

TEST_F(StoresTest, OptionsSaveWritesTheFileWholeAndDropsShootToStartInNetworkMode) {
    auto o = Options::create(false);
    o->shootToStart = false;
    o->showMouse = true;
    ASSERT_TRUE(o->save());
    EXPECT_EQ(readText("Options/Options.ini"),
              "[Options]\nShootToStart = false\nShowStageName = true\nShowShots = true\nShowMouse = true\n");

    // This loads the file saved just above, which holds ShootToStart = false. The network save
    // then leaves that line out, so the stand-alone choice is lost and the last check sees the
    // default true.
    auto n = Options::create(true);
    EXPECT_FALSE(n->shootToStart);
    ASSERT_TRUE(n->save());
    EXPECT_EQ(readText("Options/Options.ini"), "[Options]\nShowStageName = true\nShowShots = true\nShowMouse = true\n");
    EXPECT_TRUE(Options::create(false)->shootToStart) << "the next stand-alone run uses the default again";
}

TEST_F(StoresTest, OptionsThatCannotBeWrittenAreReported) {
    // A plain file named Options takes the place of the folder, so Options/Options.ini cannot be
    // created below it.
    writeText("Options", "a file where the folder should be");
    auto o = Options::create(false);
    EXPECT_FALSE(o->save());
    EXPECT_TRUE(logContains("Unable to write options file."));
}

TEST_F(StoresTest, ProgramSettingsReadExactCaseKeys) {
    // Keys must match in case here, unlike in the global settings and the options. "lanecount = 4"
    // is passed over and LaneCount keeps its default of 1.
    writeText("ProgramSettings.ini",
              "[Settings]\nCategory = 3\nlanecount = 4\nStartToneDelay = 2\nBottomTargets = true\n"
              "StartToneDisabled = 1\nAARAfterStage = true\n");
    auto p = ProgramSettings::create(false);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Category, 3);
    EXPECT_EQ(p->LaneCount, 1) << "lanecount does not match LaneCount";
    EXPECT_EQ(p->StartToneDelay, 2);
    EXPECT_TRUE(p->BottomTargets);
    // "1" counts as true in this store, while convertStringToBool gives false for it.
    EXPECT_TRUE(p->StartToneDisabled);
    EXPECT_FALSE(p->AARAfterStage) << "read only in network mode";
    EXPECT_TRUE(ProgramSettings::create(true)->AARAfterStage);
}

TEST_F(StoresTest, ProgramSettingsSaveInBothModes) {
    auto p = ProgramSettings::create(false);
    ASSERT_TRUE(p->save());
    EXPECT_EQ(readText("ProgramSettings.ini"),
              "[Settings]\nCategory = 0\nStartToneDelay = 0\nLaneCount = 1\nBottomTargets = false\n"
              "StartToneDisabled = false\n");
    // The network object starts from the file saved above. Its own save adds the AARAfterStage
    // line, which the stand-alone save leaves out.
    auto n = ProgramSettings::create(true);
    n->LaneCount = 5;
    n->AARAfterStage = true;
    ASSERT_TRUE(n->save());
    EXPECT_EQ(readText("ProgramSettings.ini"),
              "[Settings]\nCategory = 0\nStartToneDelay = 0\nLaneCount = 5\nBottomTargets = false\n"
              "StartToneDisabled = false\nAARAfterStage = true\n");
}

TEST_F(StoresTest, ProgramSettingsThatCannotBeWrittenAreReportedAndKeptWhole) {
    ASSERT_EQ(mkdir("ProgramSettings.ini", 0755), 0);  // a folder in the file's place
    auto p = ProgramSettings::create(false);
    EXPECT_FALSE(p->save());
    EXPECT_TRUE(logContains("Unable to write settings file."));
}

}  // namespace
