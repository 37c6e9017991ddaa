// The files the system settings editor writes: weapon settings, ammunition files from
// dropped ballistic data, the printer line of the machine-wide settings.
#include "common/GlobalSettings.h"
#include "common/WeaponInfo.h"
#include "sysedit/settings/AmmunitionList.h"
#include "sysedit/settings/PrinterList.h"
#include "sysedit/settings/QBal.h"
#include "sysedit/settings/SettingNames.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

using namespace testsupport;
using sysedit::AmmunitionList;
using sysedit::QBal;

namespace {

// Writes beyond a few bytes fail while it lives (EFBIG), also for root.
class ScopedWriteLimit {
public:
    // Lowers only the soft limit, to 16 bytes, since a process without privileges can raise that
    // again up to the untouched hard limit. SIGXFSZ has to be ignored first: its default action
    // ends the process, whereas with it ignored the write returns an error the code under test can
    // handle. The limit holds for every file the process writes, so keep the scope short.
    ScopedWriteLimit() {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old_;
        small.rlim_cur = 16;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    // The limit goes back before the handler, so no moment exists in which a small limit meets the
    // default signal action.
    ~ScopedWriteLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

// The working folder is three levels below the root that holds "Settings/".
class SettingsFilesTest : public ::testing::Test {
protected:
    // Both folder branches must exist before the working folder changes, because root is relative:
    // three steps up from Programs/Simulator/Bin is the temporary folder, where Settings/ lies.
    void SetUp() override {
        resetLog();
        std::filesystem::create_directories(dir.file("Programs/Simulator/Bin"));
        std::filesystem::create_directories(dir.file("Settings/Ammunition"));
        cwd.reset(new ScopedCwd(dir.file("Programs/Simulator/Bin")));
    }
    // cwd is released here while dir still exists; dir removes itself later as a member.
    void TearDown() override {
        cwd.reset();
        resetLog();
    }
    std::string settings(const std::string& name) const { return dir.file("Settings/" + name); }
    // Puts a file in the temporary root, outside Settings/, and returns its full path, as a file
    // dragged in from elsewhere would have.
    std::string dropped(const std::string& name, const std::string& text) const {
        const std::string path = dir.file(name);
        writeText(path, text);
        return path;
    }

    const std::string root = "../../../";
    TempDir dir;
    std::unique_ptr<ScopedCwd> cwd;
};

// Five shooters with three lines each give the fifteen lines. The input names its section and keys
// in capitals, yet they are found and written back in the standard case. Shooters with no entry
// come out as "Disabled" in both values.
TEST_F(SettingsFilesTest, WeaponInfoSavesFifteenLinesAndKeepsWeatherNames) {
    writeText(settings("WeaponInfo.ini"), "[SHOOTER2]\nAMMUNITION = Match\nWEATHER = Rain\n");
    auto info = WeaponInfo::create(root);
    ASSERT_TRUE(info);
    info->setAmmunition(0, "Rifle");
    // Valid indexes are 0 to 4. Outside them a set does nothing and a read gives an empty name, so
    // neither call needs a range check by the caller.
    info->setAmmunition(5, "Ignored");
    info->setAmmunition(-1, "Ignored");
    EXPECT_EQ(info->shooter(5).ammunition, "");
    ASSERT_TRUE(info->save());
    EXPECT_EQ(readText(settings("WeaponInfo.ini")),
              "[Shooter1]\nAmmunition = Rifle\nWeather = Disabled\n"
              "[Shooter2]\nAmmunition = Match\nWeather = Rain\n"
              "[Shooter3]\nAmmunition = Disabled\nWeather = Disabled\n"
              "[Shooter4]\nAmmunition = Disabled\nWeather = Disabled\n"
              "[Shooter5]\nAmmunition = Disabled\nWeather = Disabled\n");
    // Saved again after a read, the hand-set weather survives.
    auto again = WeaponInfo::create(root);
    ASSERT_TRUE(again->save());
    // Indexes count from 0 and sections from 1, so shooter(1) is [Shooter2].
    EXPECT_EQ(WeaponInfo::create(root)->shooter(1).weather, "Rain");
}

// A save that fails must return false, log the reason and leave the previous file readable in
// full.
TEST_F(SettingsFilesTest, WeaponInfoFailedWriteIsReportedAndLeavesTheOldFile) {
    writeText(settings("WeaponInfo.ini"), "[Shooter1]\nAmmunition = Old\n");
    auto info = WeaponInfo::create(root);
    info->setAmmunition(0, "New");
    bool saved;
    {
        // Any complete weapon file is longer than 16 bytes, so this save has to fail. The block
        // ends before the checks so that their own output isn't cut by the limit.
        ScopedWriteLimit limit;
        saved = info->save();
    }
    EXPECT_FALSE(saved);
    EXPECT_TRUE(logContains("Unable to write WeaponInfo file"));
    EXPECT_EQ(readText(settings("WeaponInfo.ini")), "[Shooter1]\nAmmunition = Old\n");
    // The two entries are the Ammunition folder and WeaponInfo.ini.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("Settings")), {}), 2)
        << "no temporary file is left beside it";
}

// Of the four entries only A.ini is listed: C.txt has another extension, B.ini is a folder and
// Bad=Name.ini holds an equals sign, which would break the settings line that names it. That last
// one is also logged.
TEST_F(SettingsFilesTest, AmmunitionListHoldsPlainIniFilesOnly) {
    writeText(settings("Ammunition/A.ini"), "[Ammunition]\n");
    writeText(settings("Ammunition/C.txt"), "");
    std::filesystem::create_directories(settings("Ammunition/B.ini"));
    writeText(settings("Ammunition/Bad=Name.ini"), "");
    auto list = AmmunitionList::create(root);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->name(0), "A");
    EXPECT_EQ(list->indexOf("A"), 0);
    // Lookup respects letter case, and a miss gives -1. An index past the end gives an empty name.
    EXPECT_EQ(list->indexOf("a"), -1);
    EXPECT_EQ(list->name(1), "");
    EXPECT_TRUE(logContains("Bad=Name.ini"));
}

// One dropped file and its outcome. Exactly one of ammunition and logged is set in each row, and
// the test chooses its branch by ammunition alone.
struct ImportCase {
    // Also becomes part of the file name, so it must be unique in the table and valid as a setting
    // name.
    const char* name;
    const char* qbl;
    const char* ammunition;  // expected file; null when the import is refused
    const char* logged;
};

// The unit rows can be checked by hand: 900 m/s is 2952.755859 ft/s, 100 yards is 300 feet, 150
// grains is 9.719836 grams, 2 inches is 0.166667 feet and 60 mph is 88 ft/s. In double precision
// the first would print as 2952.755906, so the last digits pin the float arithmetic. Section and
// key names match in any case, and gModel passes through unchanged, even as -7. A sightHeightUnit
// counts only under [envir]; the one under [rifle] has no effect.
const ImportCase kImports[] = {
    {"EmptyFileTakesTheDefaults", "",
     "[Ammunition]\nBC = 0.204000\nDragFunction = 0\nCaliber = 0.010917\nMuzzleVelocity = 2732.000000\n"
     "Weight = 0.300000\nZeroRange = 1968.503906\nSightHeight = 0.000000\n",
     nullptr},
    {"HeadersOnlyTakeTheDefaults", "[envir]\n[rifle]\n[shoot]\n",
     "[Ammunition]\nBC = 0.204000\nDragFunction = 0\nCaliber = 0.010917\nMuzzleVelocity = 2732.000000\n"
     "Weight = 0.300000\nZeroRange = 1968.503906\nSightHeight = 0.000000\n",
     nullptr},
    {"UnitsConvertInSinglePrecision",
     "[ENVIR]\nsightHeightUnit = 1\n[Rifle]\nsightHeight = 2\n[shoot]\n0\\muzzleVelocity = 900\n"
     "0\\muzzleVelocityUnit = 0\n0\\ZERORANGE = 100\n0\\zeroRangeUnit = 1\n0\\gModel = -7\n0\\BCmultiBC = 0.5\n"
     "0\\caliber = 0.308\n0\\caliberUnit = 1\n0\\weight = 150\n0\\weightUnit = 1\n",
     "[Ammunition]\nBC = 0.500000\nDragFunction = -7\nCaliber = 0.012126\nMuzzleVelocity = 2952.755859\n"
     "Weight = 9.719836\nZeroRange = 300.000000\nSightHeight = 0.166667\n",
     nullptr},
    {"MilesPerHourAndARifleSightUnitThatIsNotSeen",
     "[rifle]\nsightHeight = 2\nsightHeightUnit = 0\n[shoot]\n0\\muzzleVelocity = 60\n0\\muzzleVelocityUnit = 3\n",
     "[Ammunition]\nBC = 0.204000\nDragFunction = 0\nCaliber = 0.010917\nMuzzleVelocity = 88.000000\n"
     "Weight = 0.300000\nZeroRange = 1968.503906\nSightHeight = 0.166667\n",
     nullptr},
    {"MalformedLineIsRefused", "[shoot]\nthis line has no equals sign\n", nullptr, "Unable load load QBAL file"},
    {"MuzzleVelocityUnitBeyondItsTable", "[shoot]\n0\\muzzleVelocityUnit = 4\n", nullptr, "muzzleVelocityUnit"},
    {"NegativeCaliberUnit", "[shoot]\n0\\caliberUnit = -1\n", nullptr, "caliberUnit"},
    {"WeightUnitTwo", "[shoot]\n0\\weightUnit = 2\n", nullptr, "weightUnit"},
    {"ZeroRangeUnitHuge", "[shoot]\n0\\zeroRangeUnit = 2147483647\n", nullptr, "zeroRangeUnit"},
    {"SightHeightUnitTwo", "[envir]\nsightHeightUnit = 2\n", nullptr, "sightHeightUnit"},
};

// Runs the table through both steps: create() parses and converts the dropped file,
// writeAmmunition() stores the result. Bad syntax and unit numbers outside their range already
// fail in create(), so a refused file never gets as far as writing.
TEST_F(SettingsFilesTest, DroppedBallisticFilesBecomeAmmunitionFilesOrAreRefused) {
    for (const ImportCase& c : kImports) {
        SCOPED_TRACE(c.name);
        // Cleared for each row, or a message from an earlier refusal could satisfy this row's
        // check.
        resetLog();
        const std::string name = std::string("Import") + c.name;
        auto qbal = QBal::create(dropped(name + ".qbl", c.qbl));
        if (!c.ammunition) {
            EXPECT_FALSE(qbal);
            EXPECT_TRUE(logContains(c.logged));
            continue;
        }
        ASSERT_TRUE(qbal);
        // All rows share one Ammunition folder; this shows the file checked below comes from this
        // row's write.
        EXPECT_FALSE(QBal::ammunitionExists(root, name));
        ASSERT_TRUE(qbal->writeAmmunition(root, name));
        EXPECT_TRUE(QBal::ammunitionExists(root, name));
        // Compares the whole text, so key order, the six decimals and the line ends are part of
        // the expectation.
        EXPECT_EQ(readText(settings("Ammunition/" + name + ".ini")), c.ammunition);
    }
}

// The dropped file parses, so the refusal comes from the existing target alone. The old content
// has BC = 1.0 where an import of an empty file would write 0.204000, which makes a replacement
// visible.
TEST_F(SettingsFilesTest, AnExistingAmmunitionFileIsNeverReplaced) {
    writeText(settings("Ammunition/Rifle.ini"), "[Ammunition]\nBC = 1.0\n");
    auto qbal = QBal::create(dropped("Rifle.qbl", ""));
    ASSERT_TRUE(qbal);
    EXPECT_TRUE(QBal::ammunitionExists(root, "Rifle"));
    EXPECT_FALSE(qbal->writeAmmunition(root, "Rifle"));
    EXPECT_EQ(readText(settings("Ammunition/Rifle.ini")), "[Ammunition]\nBC = 1.0\n");
    // A folder of that name is not an ammunition file.
    std::filesystem::create_directories(settings("Ammunition/Dir.ini"));
    // Only a regular file counts as existing ammunition.
    EXPECT_FALSE(QBal::ammunitionExists(root, "Dir"));
}

// Each refused name would do harm somewhere: line breaks, "=", "[" and ";" change how an ini line
// reads, slashes and dot names change the path, and blanks at the ends can be lost when the value
// is trimmed. The last entry is not valid UTF-8. Blanks and dots inside a name are fine, as in
// "5.56 NATO", and so are letters beyond ASCII.
TEST_F(SettingsFilesTest, NamesThatWouldChangeAnIniLineOrAPathAreRefused) {
    const char* const bad[] = {"", ".", "..", "a=b", "[x", "a\nb", "a\rb", "tab\there", "semi;colon", "a/b",
                               "a\\b", " lead", "trail ", "\xff\xfe"};
    for (const char* name : bad) EXPECT_FALSE(sysedit::isSettingName(name)) << name;
    for (const char* name : {"Rifle", "5.56 NATO", "Match-168gr", "Bär"}) EXPECT_TRUE(sysedit::isSettingName(name));

    auto qbal = QBal::create(dropped("plain.qbl", ""));
    ASSERT_TRUE(qbal);
    // The dropped file's own name is harmless here; the check is on the target name given to
    // writeAmmunition(). The file system would accept "odd=name.ini", so this check alone keeps it
    // out.
    EXPECT_FALSE(qbal->writeAmmunition(root, "odd=name"));
    EXPECT_TRUE(logContains("Unable to create ammo file"));
    EXPECT_FALSE(std::filesystem::exists(settings("Ammunition/odd=name.ini")));
}

// Three starting points for saving the printer: a file the reader refuses, a file without the key,
// and no file at all.
TEST_F(SettingsFilesTest, PrinterSaveRewritesOnlyItsLineEvenInAMalformedFile) {
    // The malformed line makes the reader refuse the file: a whole rewrite would
    // reset the lane offsets to zero.
    const std::string old = "showShots = true\r\nthis line is malformed\r\ndefaultPrinter = Old\r\n"
                            "shooter1X = 12.5\r\nshooter1Y = -3.25\r\n";
    writeText(settings("Settings.ini"), old);
    auto g = GlobalSettings::create(settings("Settings.ini"));
    // create() still returns an object after a failed load, and the printer can be saved from it.
    // Its other values are not those of the file, which is why they must not be written.
    ASSERT_TRUE(g->loadFailed());
    g->defaultPrinter = "Lane_Printer";
    ASSERT_TRUE(g->saveDefaultPrinter());
    // The carriage returns survive too, on the changed line as well as on the others.
    EXPECT_EQ(readText(settings("Settings.ini")),
              "showShots = true\r\nthis line is malformed\r\ndefaultPrinter = Lane_Printer\r\n"
              "shooter1X = 12.5\r\nshooter1Y = -3.25\r\n");

    // Without the key, it is added first; without a file, the file is written whole.
    writeText(settings("Settings.ini"), "shooter2X = 4.0\n");
    g = GlobalSettings::create(settings("Settings.ini"));
    g->defaultPrinter = "P";
    ASSERT_TRUE(g->saveDefaultPrinter());
    // The new line goes above the existing text, and the offset below it keeps its spelling "4.0"
    // instead of being formatted again.
    EXPECT_EQ(readText(settings("Settings.ini")), "defaultPrinter = P\nshooter2X = 4.0\n");
    std::filesystem::remove(settings("Settings.ini"));
    g = GlobalSettings::create(settings("Settings.ini"));
    g->defaultPrinter = "P";
    ASSERT_TRUE(g->saveDefaultPrinter());
    // Reading the new file back gives a zero offset and the printer just saved.
    EXPECT_FLOAT_EQ(GlobalSettings::create(settings("Settings.ini"))->shooterOffsets[0], 0.0f);
    EXPECT_EQ(GlobalSettings::create(settings("Settings.ini"))->defaultPrinter, "P");
}

// The player shares these writers: they refuse such names themselves, whatever page calls them.
TEST_F(SettingsFilesTest, NamesWithControlCharactersAreNotWrittenIntoTheSettingsFiles) {
    // The first name shows the danger: written as it stands, "Lane\nshooter1X = 9" would add a
    // second line that sets a lane offset. The others hold a carriage return, a tab, and the
    // control codes 0x07 and 0x7f.
    const std::string weapons = "[Shooter1]\nAmmunition = Old\n";
    const std::string global = "defaultPrinter = Old\nshooter1X = 2.5\n";
    for (const char* name : {"Lane\nshooter1X = 9", "Lane\r", "Tab\tbed", "Bell\x07", "Del\x7f"}) {
        // PrintToString escapes the control characters, so a failure message stays readable.
        SCOPED_TRACE(::testing::PrintToString(name));
        writeText(settings("WeaponInfo.ini"), weapons);
        writeText(settings("Settings.ini"), global);
        resetLog();
        auto info = WeaponInfo::create(root);
        info->setAmmunition(0, name);
        // A refused name leaves the old one in place, so the save below succeeds and writes "Old"
        // again.
        EXPECT_EQ(info->shooter(0).ammunition, "Old");
        EXPECT_TRUE(logContains("holds a control character and is not stored"));
        ASSERT_TRUE(info->save());
        EXPECT_EQ(WeaponInfo::create(root)->shooter(0).ammunition, "Old");

        auto g = GlobalSettings::create(settings("Settings.ini"));
        // A name reaches the file by two ways: as an argument, which is refused before the field
        // changes, or through the public field, which nothing guards. The save therefore has to
        // check the field as well.
        EXPECT_FALSE(g->saveDefaultPrinter(name));
        EXPECT_EQ(g->defaultPrinter, "Old");
        g->defaultPrinter = name;
        EXPECT_FALSE(g->saveDefaultPrinter());
        EXPECT_EQ(readText(settings("Settings.ini")), global);
    }
}

// Runs against whatever printers the machine has, so it expects nothing of their number. Index
// count() is one past the end and, like -1, gives an empty name.
TEST_F(SettingsFilesTest, PrinterListLooksNamesUpExactly) {
    auto list = sysedit::PrinterList::create();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->indexOf("No Such Printer Here"), -1);
    EXPECT_EQ(list->name(list->count()), u"");
    EXPECT_EQ(list->name(-1), u"");
}

}  // namespace
