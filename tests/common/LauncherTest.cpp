// Starting the launcher and the updater.
#include "common/Launcher.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

// A tree root/P/S/Bin whose working folder is Bin: "../../../Settings" is
// root/Settings, "../../Menu.exe" root/P/Menu.exe.
class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetLog();
        // The folder must exist before it can become the working folder.
        fs::create_directories(bin);
        cwd.reset(new ScopedCwd(bin));
    }
    void TearDown() override {
        // Leaves Bin before the temporary tree that holds it is deleted.
        cwd.reset();
        resetLog();
    }

    // A program that records how it was started in root/<tag>.ran.
    std::string program(const std::string& path, const std::string& tag) {
        std::string marker = dir.file(tag + ".ran");
        // The script records its own path, its arguments and its working folder, separated by
        // bars. "$*" joins the arguments with single blanks, so the record shows how the argument
        // text was split.
        writeText(path, "#!/bin/sh\nprintf '%s|%s|%s' \"$0\" \"$*\" \"$(pwd)\" > '" + marker + "'\n");
        // Without the execute bit the script could not be started.
        chmod(path.c_str(), 0755);
        return marker;
    }

    // The record of a started program, waiting at most a few seconds for it.
    static std::string ran(const std::string& marker, int waitMs = 5000) {
        // The started program runs on its own, so its record is polled every 20 ms. An empty
        // result means that nothing was recorded in time; tests that expect no start pass a short
        // wait.
        for (int waited = 0; waited <= waitMs; waited += 20) {
            std::string text = readText(marker);
            if (!text.empty()) return text;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return std::string();
    }

    TempDir dir;
    // Initialised from dir, which therefore has to be declared above it.
    std::string bin = dir.file("P/S/Bin");
    std::unique_ptr<ScopedCwd> cwd;
};

TEST_F(LauncherTest, StartProcessQuotesNothingAndRunsInTheProgramsFolder) {
    std::string marker = program(dir.file("P/S/Bin/tool.sh"), "tool");
    // A relative name is taken against the working folder and started by its absolute path. The
    // two blanks only separate the arguments, so the record shows one, and without a third
    // argument the program runs in its own folder.
    ASSERT_TRUE(startProcess("tool.sh", "-a  -b"));
    EXPECT_EQ(ran(marker), bin + "/tool.sh|-a -b|" + bin);

    std::string other = dir.file("P");
    // The old record would otherwise be found at once and taken for that of the second start.
    fs::remove(marker);
    ASSERT_TRUE(startProcess("../Bin/./tool.sh", "", other));
    // The dots in the path are resolved before the start, and the folder given wins over the
    // program's own.
    EXPECT_EQ(ran(marker), bin + "/tool.sh||" + other);
}

TEST_F(LauncherTest, StartProcessRefusesWhatCannotStart) {
    EXPECT_FALSE(startProcess(""));
    EXPECT_FALSE(startProcess("missing.exe"));
    writeText("plain.txt", "not a program");
    EXPECT_FALSE(startProcess("plain.txt"));
    // A name of 300 characters is longer than common file systems allow, and has to fail like any
    // other missing program.
    EXPECT_FALSE(startProcess(std::string(300, 'x')));
    EXPECT_FALSE(logContains("Error: ")) << "starting programs logs nothing";
}

TEST_F(LauncherTest, WithoutAWorkingFolderOnlyAbsolutePathsStart) {
    std::string marker = program(dir.file("tool.sh"), "tool");
    fs::create_directories(dir.file("gone"));
    // Both start with the opposite of what is expected, and are checked only after the working
    // folder is restored.
    bool relative = true, absolute = false;
    {
        ScopedCwd inside(dir.file("gone"));
        // The process now stands in a folder that no longer exists, so its working folder cannot
        // be determined.
        fs::remove(dir.file("gone"));
        // Taken against the root in place of the lost folder, this would name a program.
        relative = startProcess("usr/bin/true");
        // Neither the path nor the folder given here depends on the working folder.
        absolute = startProcess(dir.file("tool.sh"), "", dir.path());
    }
    EXPECT_FALSE(relative) << "a relative path cannot be made absolute";
    EXPECT_TRUE(absolute);
    EXPECT_EQ(ran(marker), dir.file("tool.sh") + "||" + dir.path());
}

TEST_F(LauncherTest, TheNearestUsableLauncherFileWins) {
    std::string a = program(dir.file("A/launch.sh"), "a");
    std::string b = program(dir.file("B/launch.sh"), "b");
    writeText(dir.file("P/Settings/Launcher.ini"), dir.file("A/launch.sh"));
    // Seen from Bin this is "../Settings", and the file above is "../../Settings". The one two
    // levels up is tried first, so A starts and B does not.
    writeText(dir.file("P/S/Settings/Launcher.ini"), dir.file("B/launch.sh"));
    returnToLauncher();
    EXPECT_NE(ran(a), "");
    EXPECT_EQ(ran(b, 200), "");
}

TEST_F(LauncherTest, ALauncherPathWithBlanksIsStartedWhole) {
    std::string marker = program(dir.file("My Programs/The Menu.sh"), "menu");
    // The content of the file is one path and is not split at blanks; the record shows no
    // arguments and the program's own folder.
    writeText(dir.file("Settings/Launcher.ini"), dir.file("My Programs/The Menu.sh"));
    returnToLauncher();
    EXPECT_EQ(ran(marker), dir.file("My Programs/The Menu.sh") + "||" + dir.file("My Programs"));
}

struct FallbackCase {
    const char* name;
    const char* firstFile;  // content of ../../../Settings/Launcher.ini, nullptr for none
    bool menu, ardlow;      // which fallbacks exist
    const char* expected;   // "menu", "ardlow", "good" or "" (nothing)
};

// Reuses the folder tree and helpers of LauncherTest for each row of the table below.
class LauncherFallbacks : public LauncherTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(LauncherFallbacks, Run) {
    const FallbackCase& c = GetParam();
    // When the fallback is not to exist, only the name of its record is formed, in the way
    // program() forms it, so that the check below can look for it.
    std::string menu = c.menu ? program(dir.file("P/Menu.exe"), "menu") : dir.file("menu.ran");
    std::string ardlow = c.ardlow ? program(dir.file("P/Ardlow/Menu.exe"), "ardlow") : dir.file("ardlow.ran");
    // A good file one folder further must never be reached once the first was taken.
    std::string good = program(dir.file("Good/launch.sh"), "good");
    // This is the second place searched; it is reached only when the first place holds no file.
    writeText(dir.file("P/Settings/Launcher.ini"), dir.file("Good/launch.sh"));
    if (c.firstFile) {
        std::string content = c.firstFile;
        // The table cannot hold paths of the temporary folder, which is known only at run time, so
        // marker words stand in the rows and are replaced here.
        if (content == "MISSING") content = dir.file("nowhere/launch.sh");
        // The line end is not cut off, so the path names no program although the launcher itself
        // exists, and the fallback starts.
        if (content == "CRLF") content = dir.file("Good/launch.sh") + "\r\n";
        writeText(dir.file("Settings/Launcher.ini"), content);
    } else {
        fs::create_directories(dir.file("Settings/Launcher.ini"));  // a folder does not count
    }
    returnToLauncher();
    std::string expected = c.expected;
    // The full wait applies only to the program that should start; the others get 200 ms, which
    // keeps the negative checks short.
    EXPECT_EQ(!ran(menu, expected == "menu" ? 5000 : 200).empty(), expected == "menu");
    EXPECT_EQ(!ran(ardlow, expected == "ardlow" ? 5000 : 200).empty(), expected == "ardlow");
    EXPECT_EQ(!ran(good, expected == "good" ? 5000 : 200).empty(), expected == "good");
}

// Once a launcher file is taken, a failed start leads to Menu.exe and then to Ardlow/Menu.exe, not
// to the next launcher file. GoogleTest requires the names to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, LauncherFallbacks,
    ::testing::Values(FallbackCase{"MissingProgramStartsMenu", "MISSING", true, true, "menu"},
                      FallbackCase{"EmptyFileStartsMenu", "", true, false, "menu"},
                      FallbackCase{"CarriageReturnLineFeedStartsMenu", "CRLF", true, false, "menu"},
                      FallbackCase{"WithoutMenuTheSecondFallback", "MISSING", false, true, "ardlow"},
                      FallbackCase{"NoFallbackStartsNothing", "MISSING", false, false, ""},
                      FallbackCase{"AFolderIsPassedOver", nullptr, true, true, "good"}),
    [](const ::testing::TestParamInfo<FallbackCase>& info) { return std::string(info.param.name); });

TEST_F(LauncherTest, TheEditorsVariantTriesTwoFilesAndOneFallback) {
    std::string third = program(dir.file("C/launch.sh"), "third");
    std::string menu = program(dir.file("P/Menu.exe"), "menu");
    // returnToLauncher reads this place, but the editor's variant passes over it and starts
    // P/Menu.exe.
    writeText(dir.file("P/S/Settings/Launcher.ini"), dir.file("C/launch.sh"));
    returnToLauncherEditor();
    EXPECT_NE(ran(menu), "");
    EXPECT_EQ(ran(third, 200), "");
}

TEST_F(LauncherTest, QuietUpdateCheckHonoursDisableUpdates) {
    std::string marker = program(dir.file("P/S/Bin/Updater.exe"), "updater");
    std::string settings = dir.file("Settings/Settings.ini");
    // Both rows put the key above any section; its name and the value are accepted in any letter
    // case.
    for (const char* off : {"DISABLEUPDATES = TRUE\n", "disableUpdates = 1\n"}) {
        writeText(settings, off);
        startUpdateCheck(settings, "");
        EXPECT_EQ(ran(marker, 300), "") << off;
    }
    // Inside a section the key does not count, so the updater starts.
    writeText(settings, "[Section]\ndisableUpdates = true\n");
    startUpdateCheck(settings, "");
    EXPECT_EQ(ran(marker), bin + "/Updater.exe|-quiet|" + bin);
    fs::remove(marker);
    writeText(settings, "broken line\n");
    startUpdateCheck(settings, "");
    EXPECT_NE(ran(marker), "") << "a malformed file does not stop the check";
}

TEST_F(LauncherTest, UpdaterFolderAndInteractiveCheckWithoutDisplay) {
    std::string folder = "unset";
    // No updater exists yet, neither in Bin nor one folder up.
    EXPECT_FALSE(updaterFolder(folder));
    std::string marker = program(dir.file("P/S/Updater.exe"), "updater");
    ASSERT_TRUE(updaterFolder(folder));
    EXPECT_EQ(folder, "../");

    const char* display = std::getenv("DISPLAY");
    // The text is copied because the pointer from getenv may no longer be valid after the variable
    // is changed.
    std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    EXPECT_TRUE(runUpdater(folder));
    // Put back only if it was set before; otherwise it stays unset, as it was.
    if (display) setenv("DISPLAY", saved.c_str(), 1);
    EXPECT_EQ(ran(marker), dir.file("P/S/Updater.exe") + "|-check|" + dir.file("P/S"));

    program(dir.file("P/S/Bin/Updater.exe"), "local");
    ASSERT_TRUE(updaterFolder(folder));
    // An updater in the working folder wins over the one above it, and the empty text stands for
    // that folder.
    EXPECT_EQ(folder, "");
}

TEST_F(LauncherTest, VersionTextHasFourParts) { EXPECT_EQ(fileVersionString(), u"1.0.0.0"); }

TEST_F(LauncherTest, OnlyAnUpdaterDialogMatches) {
    // The class alone is not enough: a foreign or empty title does not match, and in the last case
    // a foreign class fails although the title contains the updater's.
    EXPECT_FALSE(findUpdaterWindow(0, "#32770", "Notepad"));
    EXPECT_FALSE(findUpdaterWindow(0, "#32770", ""));
    EXPECT_FALSE(findUpdaterWindow(0, "Other", std::string("x ") + kUpdaterWindowTitle));
}

}  // namespace
