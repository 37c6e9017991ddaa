// The tessedit program itself on the offscreen platform: its exit codes, the
// settings file and log it leaves, the launcher and updater it starts, and its
// crash handler.
#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The tests run the built editor as a child process in a private copy of the data tree and judge
// it from outside, by its wait status and the files it leaves. A test plants its scripts and
// settings first, then calls start and wait, and reads the log, settings and error output once the
// process has ended. Programs the editor starts are not children of this process, so shell scripts
// stand in their place and write marker files that waitForFile polls for.
extern char** environ;

using testsupport::readText;
using testsupport::writeText;

namespace {

std::string editorProgram() { return std::string(TESS_BINARY_DIR) + "/editor/tessedit"; }

struct EditorRun {
    pid_t pid = -1;
    // The raw value from waitpid, to be read with WIFEXITED and its companions: exit code 1 is
    // stored as 256 on Linux.
    int status = -1;
};

// Starts tessedit in folder with the arguments; extra "NAME=value" entries join the environment.
// A launcher (a program and its words) may start it in its place. SIGXFSZ
// starts with its default action, whatever this test process does with it.
// Its error output goes to errorFile when one is named.
EditorRun start(const std::string& folder, std::vector<std::string> args, const std::vector<std::string>& extraEnv,
                const std::vector<std::string>& launcher = {}, const std::string& errorFile = std::string()) {
    std::vector<std::string> env;
    // The compared name keeps its '=', so "PATH=" does not match an entry such as "PATH_INFO=x".
    // Inherited entries that match are left out, because with duplicates the child could read the
    // old value.
    auto overridden = [&](const std::string& entry) {
        const std::string name = entry.substr(0, entry.find('=') + 1);
        for (const std::string& e : extraEnv) {
            if (e.compare(0, name.size(), name) == 0) return true;
        }
        return false;
    };
    for (char** e = environ; *e; ++e) {
        if (!overridden(*e)) env.emplace_back(*e);
    }
    for (const std::string& e : extraEnv) env.push_back(e);
    // These pointers lead into the strings of env, so env must not change from here until the
    // spawn. The same holds for args and argv below.
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    args.insert(args.begin(), editorProgram());
    // Inserted after the program name, so the launcher ends up in front: prlimit, its options,
    // "--", tessedit, then the arguments.
    args.insert(args.begin(), launcher.begin(), launcher.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    EditorRun run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File actions run in the order they were added, so a relative errorFile would be opened
    // inside folder.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (!errorFile.empty())
        posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Without this flag the set of default signals is ignored. An ignored signal stays ignored
    // across exec, so the child could otherwise inherit that from the test process.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    // No PATH search takes place, so a launcher needs its full path.
    if (posix_spawn(&run.pid, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0) run.pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

// Waits for the process; -1 (and the process killed) when it does not end in time.
int wait(EditorRun& run, int seconds) {
    // Twenty polls of 50 ms make a second: 60 seconds are 1200 polls, plus the time the calls
    // take.
    for (int i = 0; i < seconds * 20; ++i) {
        if (waitpid(run.pid, &run.status, WNOHANG) == run.pid) return run.status;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(run.pid, SIGKILL);
    // Reaps the killed child so that no zombie remains; run.status then holds the kill, while the
    // caller gets -1.
    waitpid(run.pid, &run.status, 0);
    return -1;
}

bool waitForFile(const std::string& path, int seconds) {
    for (int i = 0; i < seconds * 20; ++i) {
        if (access(path.c_str(), F_OK) == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void writeScript(const std::string& path, const std::string& marker) {
    // The script records its arguments joined by spaces, with echo's newline at the end. The
    // single quotes allow spaces in the marker's path, but not a single quote.
    writeText(path, "#!/bin/sh\necho \"$@\" > '" + marker + "'\n");
    chmod(path.c_str(), 0755);
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override { work = testsupport::copyDataTree(dir); }
    // Every run here that is expected to end by itself is given this path in
    // TESS_EDITOR_SCREENSHOT.
    std::string shot() const { return dir.file("shot.png"); }
    testsupport::TempDir dir;
    std::string work;
};

}  // namespace

TEST_F(ProgramTest, RunsOnTheShippedTreeShowsTheCourseSelectionPageAndReturnsToTheLauncher) {
    const std::string marker = dir.file("launcher-ran");
    writeScript(dir.file("launcher.sh"), marker);
    writeText(work + "/../../../Settings/Launcher.ini", dir.file("launcher.sh"));
    const std::string updated = dir.file("updater-ran");
    writeScript(work + "/Updater.exe", updated);

    EditorRun run = start(work, {"TestMode", "Launcher"}, {"TESS_EDITOR_SCREENSHOT=" + shot()});
    // Checked before wait, because waitpid takes -1 as any child and kill takes it as every
    // process it may signal.
    ASSERT_GT(run.pid, 0);
    const int status = wait(run, 60);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(waitForFile(shot(), 1));
    EXPECT_EQ(readText(work + "/EditorSettings.ini"), "[Settings]\nCategory = 0\n");
    const std::string log = readText(work + "/Log.html");
    EXPECT_NE(log.find("Logging started"), std::string::npos);
    EXPECT_NE(log.find("Logging ended"), std::string::npos);
    EXPECT_EQ(log.find("Error"), std::string::npos) << log;
    // The launcher and updater may still be running when the editor has ended, so their markers
    // get time of their own.
    ASSERT_TRUE(waitForFile(marker, 10));
    ASSERT_TRUE(waitForFile(updated, 10));
    EXPECT_EQ(readText(updated), "-quiet\n");
}

TEST_F(ProgramTest, AStartLeavesNoMediaPluginChatterOnTheTerminal) {
    const std::string errors = dir.file("stderr.txt");
    // The QT_LOGGING_RULES entry replaces inherited rules, which could hide the chatter and let
    // the test pass without proving anything.
    EditorRun run = start(work, {}, {"TESS_EDITOR_SCREENSHOT=" + shot(), "QT_LOGGING_RULES="}, {}, errors);
    ASSERT_GT(run.pid, 0);
    const int status = wait(run, 60);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(waitForFile(shot(), 1)) << "the video preview's plug-in is loaded by then";
    EXPECT_EQ(readText(errors).find("listing codecs"), std::string::npos) << readText(errors);
}

TEST_F(ProgramTest, AStartThatFailsEndsWithCodeOneAndNoWindow) {
    const std::string marker = dir.file("launcher-ran");
    writeScript(dir.file("launcher.sh"), marker);
    writeText(work + "/../../../Settings/Launcher.ini", dir.file("launcher.sh"));
    // Without these two folders the course list cannot be created, which is the failure this test
    // needs.
    std::system(("rm -rf '" + work + "/Courses/Samples' '" + work + "/Courses/Lane Drills'").c_str());

    EditorRun run = start(work, {"Launcher"}, {"TESS_EDITOR_SCREENSHOT=" + shot()});
    const int status = wait(run, 60);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(readText(work + "/Log.html").find("Unable to create course list"), std::string::npos);
    EXPECT_EQ(readText(work + "/EditorSettings.ini"), "[Settings]\nCategory = 0\n");
    EXPECT_EQ(access(shot().c_str(), F_OK), -1);
    // Even a failed start returns to the launcher.
    EXPECT_TRUE(waitForFile(marker, 10));
}

TEST_F(ProgramTest, ABrokenPageFileEndsWithAFailureCode) {
    // The second closing brace is a syntax error, so the page cannot be loaded.
    writeText(work + "/EditorUI/CourseSelection.qml", "import QtQuick\nItem { }}\n");
    EditorRun run = start(work, {}, {"TESS_EDITOR_SCREENSHOT=" + shot()});
    const int status = wait(run, 60);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_NE(readText(work + "/Log.html").find("Unable to create page CourseSelection"), std::string::npos);
}

TEST_F(ProgramTest, ASegmentViolationIsLoggedAndEndsTheProcess) {
    // The updater the window starts tells that start-up, the crash handler
    // included, is done; a busy machine may take seconds to get there.
    const std::string updated = dir.file("updater-ran");
    writeScript(work + "/Updater.exe", updated);
    // In an AddressSanitizer build, handle_segv=0 leaves the signal to the program's own handler.
    // No screenshot is asked for, as the process has to be running when the signal comes.
    EditorRun run = start(work, {}, {"ASAN_OPTIONS=handle_segv=0:detect_leaks=0"});
    ASSERT_GT(run.pid, 0);
    ASSERT_TRUE(waitForFile(updated, 30));
    kill(run.pid, SIGSEGV);
    const int status = wait(run, 30);
    // Logging the signal is not enough: the process must still die of it, not exit with a code.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    const std::string log = readText(work + "/Log.html");
    EXPECT_NE(log.find("Caught exception 11"), std::string::npos);
    EXPECT_NE(log.find("</HTML>"), std::string::npos);
}

// Under a file-size limit every write of the run fails; the program is not ended
// by the limit's signal but goes through its writers' failure paths.
TEST_F(ProgramTest, AWriteOverTheFileSizeLimitFailsWithoutEndingTheProgram) {
    if (access("/usr/bin/prlimit", X_OK) != 0) GTEST_SKIP() << "prlimit is not installed";
    // The note shows whether the file was rewritten. Even without it, the first two lines take 24
    // bytes, over the limit of 16 set below.
    const std::string settings = "[Settings]\nCategory = 0\n; a note by hand, dropped by a rewrite\n";
    writeText(work + "/EditorSettings.ini", settings);
    // prlimit sets the limit and then becomes the editor through exec, so run.pid is the editor's
    // own process.
    EditorRun run = start(work, {}, {"TESS_EDITOR_SCREENSHOT=" + shot()}, {"/usr/bin/prlimit", "--fsize=16", "--"});
    ASSERT_GT(run.pid, 0);
    const int status = wait(run, 60);
    // A timeout is ruled out first, since -1 is no wait status and WTERMSIG would name a
    // meaningless signal.
    ASSERT_NE(status, -1);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1) << "the picture could not be saved";
    EXPECT_EQ(readText(work + "/EditorSettings.ini"), settings);
    // A failed write must also remove its temporary file.
    EXPECT_EQ(testsupport::temporariesIn(work), std::vector<std::string>{});
}

TEST_F(ProgramTest, TheUpdaterOneLevelUpIsUsedWhenTheWorkingFolderHoldsOnlyAFolderOfThatName) {
    const std::string updated = dir.file("updater-ran");
    // A folder with mode 0755 passes a check for existence or execute permission, so only a check
    // for a regular file turns it down.
    ASSERT_EQ(mkdir((work + "/Updater.exe").c_str(), 0755), 0);
    writeScript(work + "/../Updater.exe", updated);
    EditorRun run = start(work, {}, {"TESS_EDITOR_SCREENSHOT=" + shot()});
    const int status = wait(run, 60);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(waitForFile(updated, 10));
    EXPECT_EQ(readText(updated), "-quiet\n");
}
