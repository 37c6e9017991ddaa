/*
 * Drives the log through its static calls and checks the HTML page it produces, partly through the
 * support helpers and partly by reading Log.html back from disk. The log is one object shared by
 * the process and its page appears in the current working folder, so the fixture resets it around
 * each case and moves into a temporary folder. Early cases cover the page's fixed parts, entry
 * format, ownership and threads; later ones cover write intervals, repeats and the size bound. The
 * last cases fork, so signal handlers, crashes and resource limits touch only a child, whose
 * status and files the parent inspects.
 */
#include "common/CrashHandler.h"
#include "common/File.h"
#include "common/Log.h"
#include "common/WeaponInfo.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace testsupport;

namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetLog();
        cwd_ = std::make_unique<ScopedCwd>(dir_.path());
    }
    // The log is reset while the temporary folder is still current, so a page written by that
    // reset cannot land in the folder the tests were started from. Only then is the working folder
    // left.
    void TearDown() override {
        resetLog();
        cwd_.reset();
    }
    // Reads what is on disk at this moment and does not flush the log, so a case can tell a
    // collected entry from a written one.
    std::string written() { return readText(dir_.file("Log.html")); }
    // Declared before cwd_, and so destroyed after it: the working folder is left before the
    // temporary folder goes away.
    TempDir dir_;
    std::unique_ptr<ScopedCwd> cwd_;
};

// Counts matches by searching again one character after each hit, so overlapping matches count
// too: "aa" is found twice in "aaa".
size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

TEST_F(LogTest, EmptyRunWritesHeadStartEndAndClosingTags) {
    Log::getInstance();
    EXPECT_FALSE(fileExists(dir_.file("Log.html")));  // nothing reaches the disk while collecting
    Log::release();
    std::string page = written();
    // Searching backwards from position 0 can only match at the very start, so this is a "starts
    // with" test.
    EXPECT_EQ(page.rfind("<HTML><HEAD><TITLE>Log Output</TITLE></HEAD><BODY BGCOLOR=#00001F>", 0), 0u);
    EXPECT_NE(page.find("<FONT COLOR=#00FF00>Logging started</FONT><BR>"), std::string::npos);
    EXPECT_NE(page.find("<FONT COLOR=#00FF00>Logging ended</FONT><BR></BODY></HTML>\n"), std::string::npos);
    // The one line feed is the one after the closing tags; entries are separated by <BR> alone.
    EXPECT_EQ(count(page, "\n"), 1u);
}

TEST_F(LogTest, EntryPiecesAndLevels) {
    Log::error("Unable to create %s.", "timer");
    Log::write(1, "careful");
    // A level without a prefix of its own, such as 7 here, gives a green entry with the bare text.
    Log::write(7, "plain");
    std::string page = logPage();
    EXPECT_NE(page.find("]</FONT> <FONT COLOR=#FF0000>Error: Unable to create timer.</FONT><BR>"), std::string::npos);
    EXPECT_NE(page.find("<FONT COLOR=#FFFF00>Warning: careful</FONT><BR>"), std::string::npos);
    EXPECT_NE(page.find("<FONT COLOR=#00FF00>plain</FONT><BR>"), std::string::npos);
    // Time stamp: "[hh:mm:ss" with a 12-hour clock.
    size_t p = page.find("<FONT COLOR=#FFFFFF>[");
    ASSERT_NE(p, std::string::npos);
    // The searched text is 21 characters long, 20 for the tag and one for the bracket, so p + 21
    // is the first digit of the hour. The eight characters taken are "hh:mm:ss", with colons at 2
    // and 5.
    std::string stamp = page.substr(p + 21, 8);
    EXPECT_EQ(stamp[2], ':');
    EXPECT_EQ(stamp[5], ':');
    int hour = std::stoi(stamp.substr(0, 2));
    EXPECT_GE(hour, 1);
    EXPECT_LE(hour, 12);
}

TEST_F(LogTest, MarkupInMessagesIsEscaped) {
    // The angle brackets and the ampersand become entities, while the quotes that come in through
    // the argument stay as they are.
    Log::error("Unable to load <script>&%s", "\"x\"");
    EXPECT_TRUE(logContains("Error: Unable to load &lt;script&gt;&amp;\"x\"</FONT>"));
    EXPECT_FALSE(logContains("<script>"));
}

// The limit applies to the formatted message without its "Error: " prefix. 8191 characters pass
// whole and 9000 are cut to 8191. Looking for the prefix, 8191 letters and the closing tag
// together proves the exact length, and the searches for 8192 letters prove that no longer run is
// left anywhere.
TEST_F(LogTest, LongMessagesAreCutAt8191) {
    std::string exact(8191, 'a');
    Log::error("%s", exact.c_str());
    std::string longer(9000, 'b');
    Log::error("%s", longer.c_str());
    std::string other(9000, 'c');
    // Level 2 gives the same "Error: " entry as Log::error, and this path has to cut as well.
    Log::write(2, "%s", other.c_str());
    std::string page = logPage();
    EXPECT_NE(page.find("Error: " + exact + "</FONT>"), std::string::npos);
    EXPECT_EQ(count(page, "Error: " + std::string(8191, 'b') + "</FONT>"), 1u);
    EXPECT_EQ(count(page, "Error: " + std::string(8191, 'c') + "</FONT>"), 1u);
    EXPECT_EQ(page.find(std::string(8192, 'b')), std::string::npos);
    EXPECT_EQ(page.find(std::string(8192, 'c')), std::string::npos);
}

TEST_F(LogTest, LineFeedInMessageIsKept) {
    Log::error("first\nsecond");
    Log::release();
    // One line feed comes from the message and one ends the page.
    EXPECT_EQ(count(written(), "\n"), 2u);
    EXPECT_NE(written().find("first\nsecond"), std::string::npos);
}

TEST_F(LogTest, ReleaseTwiceAndUseAfterRelease) {
    Log::release();
    // A release without a live log must do no harm, and the next entry must start a new log by
    // itself.
    Log::release();
    Log::error("one");
    Log::release();
    ASSERT_NE(written().find("one"), std::string::npos);
    Log::error("two");  // a new page: the old file is deleted at once, the new one written
    EXPECT_EQ(written().find("one"), std::string::npos);
    Log::release();
    EXPECT_EQ(written().find("one"), std::string::npos);
    EXPECT_NE(written().find("two"), std::string::npos);
}

TEST_F(LogTest, PageIsWrittenWhenTheLastCopyIsDropped) {
    // The log is held by shared ownership: release() gives up only the log's own reference, so
    // this copy keeps it collecting until it is reset.
    auto copy = Log::getInstance();
    Log::release();
    EXPECT_FALSE(fileExists(dir_.file("Log.html")));
    copy.reset();
    EXPECT_TRUE(fileExists(dir_.file("Log.html")));
}

TEST_F(LogTest, UnwritableOldPageIsLeftAlone) {
    if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
    writeText(dir_.file("Log.html"), "old");
    // Without write permission on the folder, no file in it can be created, renamed or deleted,
    // although the old page itself stays readable. Root is not bound by this, hence the skip
    // above.
    chmod(dir_.path().c_str(), 0555);
    Log::error("x");
    Log::release();
    // Write permission is given back so that the temporary folder can be emptied afterwards.
    chmod(dir_.path().c_str(), 0755);
    EXPECT_EQ(written(), "old");
}

// Four threads with 200 entries each give 800 whole entry starts; two entries mixed into each
// other would break some of the searched texts. The texts all differ, so none is folded into a
// repeat count. The 801st time stamp belongs to "Logging started".
TEST_F(LogTest, EntriesFromManyThreadsNeverInterleave) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) Log::error("thread %d entry %d", t, i);
        });
    for (auto& th : threads) th.join();
    std::string page = logPage();
    EXPECT_EQ(count(page, "<FONT COLOR=#FF0000>Error: thread "), 800u);
    EXPECT_EQ(count(page, "<FONT COLOR=#FFFFFF>["), 801u);
}

// The page reaches the disk while the program runs: at once after an error
// entry, through a temporary file renamed over the old page, always closed.
TEST_F(LogTest, AnErrorEntryIsWrittenAtOnceAsAWholePage) {
    Log::write(0, "information first");  // the first entry writes the first page
    EXPECT_NE(written().find("information first</FONT><BR></BODY></HTML>\n"), std::string::npos);

    Log::WriteIntervals errorsAtOnce;
    // An error is due at once while other entries may wait an hour. The information entry
    // therefore stays in memory until the error writes the whole page and takes it along.
    errorsAtOnce.afterError = std::chrono::milliseconds(0);
    errorsAtOnce.anyEntry = std::chrono::hours(1);
    Log::setWriteIntervals(errorsAtOnce);
    Log::write(0, "information later");
    EXPECT_EQ(written().find("information later"), std::string::npos);
    Log::error("Unable to open the camera ring.");
    std::string page = written();
    EXPECT_NE(page.find("information later"), std::string::npos);
    EXPECT_NE(page.find("Error: Unable to open the camera ring.</FONT><BR></BODY></HTML>\n"), std::string::npos);
    std::vector<std::string> names;
    ASSERT_TRUE(listFiles(dir_.file("*"), names));
    EXPECT_EQ(names, std::vector<std::string>{"Log.html"});  // no temporary file is left

    // Within the interval an error waits; the frame loop's flush writes it once due.
    Log::WriteIntervals slow;
    slow.afterError = slow.anyEntry = std::chrono::hours(1);
    Log::setWriteIntervals(slow);
    Log::error("second");
    Log::flushIfDue();
    EXPECT_EQ(written().find("second"), std::string::npos);
    Log::WriteIntervals now;
    now.afterError = now.anyEntry = std::chrono::milliseconds(0);
    Log::setWriteIntervals(now);
    Log::flushIfDue();
    EXPECT_NE(written().find("Error: second</FONT><BR></BODY></HTML>\n"), std::string::npos);
    // The intervals are set by a static call and not held by the fixture, so the defaults are put
    // back for whatever runs next.
    Log::setWriteIntervals(Log::WriteIntervals());
}

TEST_F(LogTest, RepeatedMessagesAreLoggedOnceWithTheirCount) {
    // Sixteen messages in turn, a thousand times in all, as a camera ring full
    // of bad positions makes them.
    for (int i = 0; i < 1000; ++i) Log::error("entry %d has no valid position", i % 16);
    Log::error("something else");
    std::string page = logPage();
    EXPECT_EQ(count(page, "Error: entry 3 has no valid position"), 1u);
    EXPECT_EQ(count(page, "Error: entry 12 has no valid position"), 1u);
    // A thousand full entries would need more than 29,000 characters for their texts alone, so
    // this bound holds only if the repeats are folded.
    EXPECT_LT(page.size(), 8000u);
    Log::release();
    page = written();
    EXPECT_NE(page.find("Error: Repeated 62 more times: entry 3 has no valid position</FONT>"), std::string::npos);
    EXPECT_NE(page.find("Error: Repeated 61 more times: entry 12 has no valid position</FONT>"), std::string::npos);
    EXPECT_EQ(page.find("Repeated 0"), std::string::npos);
    // First and last match at the same place means exactly one occurrence: a message logged once
    // gets no repeat line.
    EXPECT_EQ(page.find("something else"), page.rfind("something else"));
    EXPECT_NE(page.find("Logging ended</FONT><BR></BODY></HTML>\n"), std::string::npos);
}

TEST_F(LogTest, APageBeyondItsBoundDropsItsOldestEntries) {
    const std::string filler(1000, 'f');
    // The entries add up to about 3 MB against a bound of 1024 KB, so the oldest must go. The
    // start entry and a note about the dropped ones have to survive.
    for (int i = 0; i < 3000; ++i) Log::error("message %d %s", i, filler.c_str());
    std::string page = logPage();
    EXPECT_LE(page.size(), Log::kMaxPageBytes + 2000);
    EXPECT_NE(page.find("Logging started"), std::string::npos);
    EXPECT_NE(page.find("earlier entries were dropped to keep the log within 1024 KB"), std::string::npos);
    EXPECT_NE(page.find("message 2999 "), std::string::npos);
    EXPECT_EQ(page.find("message 0 "), std::string::npos);
    Log::release();
    EXPECT_LE(written().size(), Log::kMaxPageBytes + 2000);
    EXPECT_NE(written().find("Logging ended</FONT><BR></BODY></HTML>\n"), std::string::npos);
}

TEST_F(LogTest, CrashHandlerLogsSignalWritesPageAndEndsProcess) {
    // The child gets its own copy of the log and of the signal settings, so the crash leaves the
    // test process untouched.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        resetLog();
        installCrashSignalHandler();
        Log::error("before the crash");
        std::raise(SIGFPE);
        // If the handler let the program go on, this normal exit would make the WIFSIGNALED check
        // fail. _exit also keeps the child from running the test program's exit work.
        _exit(0);  // not reached
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    // The handler must still end the process by the same signal, so that a parent sees the true
    // cause. The 8 in the log entry below is the number of SIGFPE.
    EXPECT_EQ(WTERMSIG(status), SIGFPE);
    std::string page = written();
    EXPECT_NE(page.find("Error: before the crash"), std::string::npos);
    EXPECT_NE(page.find("Error: Caught exception 8</FONT><BR>"), std::string::npos);
    EXPECT_NE(page.find("</BODY></HTML>\n"), std::string::npos);
}

}  // namespace

namespace {

// The handler as another installer sets it: read back, then set again in a way of its own.
void reinstallCrashHandler(bool bySignalCall, int sig) {
    struct sigaction current;
    // With no new action given, sigaction only reports the current one.
    sigaction(sig, nullptr, &current);
    if (bySignalCall) {
        std::signal(sig, current.sa_handler);
        return;
    }
    struct sigaction plain;
    // Zeroed flags mean that the handler is not reset to the default on entry and that the signal
    // stays blocked while it runs. The handler must end the process without relying on flags set
    // by its usual installer.
    std::memset(&plain, 0, sizeof plain);
    plain.sa_handler = current.sa_handler;
    sigemptyset(&plain.sa_mask);
    sigaction(sig, &plain, nullptr);
}

}  // namespace

TEST_F(LogTest, TheCrashHandlerEndsTheProcessWhoeverInstalledIt) {
    for (bool bySignalCall : {true, false}) {
        SCOPED_TRACE(bySignalCall ? "signal()" : "sigaction without flags");
        // Removes the page of the previous round, which would otherwise satisfy the last check
        // even if this child wrote nothing.
        unlink(dir_.file("Log.html").c_str());
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            resetLog();
            installCrashSignalHandler();
            reinstallCrashHandler(bySignalCall, SIGFPE);
            std::raise(SIGFPE);
            _exit(0);  // not reached
        }
        // A result of -1 is taken as a child that has not ended, so a looping handler fails the
        // case instead of hanging it.
        const int status = waitForChild(pid, 10000);
        ASSERT_NE(status, -1) << "the handler ran again and again";
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), SIGFPE);
        EXPECT_NE(written().find("Error: Caught exception 8</FONT><BR>"), std::string::npos);
    }
}

// With the programs' signal set-up, a write beyond the file-size limit fails and
// is told; the process goes on.
TEST_F(LogTest, AWriteBeyondTheFileSizeLimitFailsAndKeepsTheOldFile) {
    const std::string folder = dir_.file("Settings");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const std::string old = "[Shooter1]\nAmmunition = Old\n";
    writeText(folder + "/WeaponInfo.ini", old);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // This has to come before the handler set-up, or it would undo what that does for SIGXFSZ.
        // The default action of this signal ends the process.
        std::signal(SIGXFSZ, SIG_DFL);  // as a program starts, whatever this test inherited
        installCrashSignalHandler();
        resetLog();
        std::shared_ptr<WeaponInfo> info = WeaponInfo::create(dir_.path() + "/");
        info->setAmmunition(0, "New");
        rlimit small{};
        getrlimit(RLIMIT_FSIZE, &small);
        // Only the soft limit is lowered, and only after the object exists, so it is save() that
        // meets it. The old file has 28 bytes, and a section of the same shape with "New" in it
        // cannot fit into 16.
        small.rlim_cur = 16;
        setrlimit(RLIMIT_FSIZE, &small);
        const bool saved = info->save();
        // Exit code 0 needs both a failed save and its log entry; 3 means that one of them was
        // absent. Death by a signal is told apart by WIFEXITED.
        _exit(!saved && logContains("Unable to write WeaponInfo file") ? 0 : 3);
    }
    const int status = waitForChild(pid, 10000);
    ASSERT_NE(status, -1);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write was not told";
    // The old content and an empty list of temporaries show that the failed save neither touched
    // the file nor left a partial one behind.
    EXPECT_EQ(readText(folder + "/WeaponInfo.ini"), old);
    EXPECT_EQ(temporariesIn(folder), std::vector<std::string>{});
}
