/*
 * Exercises the file layer on real files in a temporary folder that is new for each test: reading
 * and writing lines, lookup without regard to case, listings, whole-file replacement and batches.
 * The rules for wildcards and path strings are checked as tables. The batch tests follow the order
 * a caller needs, a new folder before the files in it and the commit last, and compare the disk
 * before and after. Tests that change the state of the whole process, such as the umask, the file
 * size limit or a signal action, put it back themselves.
 */
#include "common/File.h"
#include "common/Log.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <map>

using namespace testsupport;

namespace {

// GoogleTest builds a new fixture object for each test, so dir_ starts empty each time and no test
// sees another's files.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override { resetLog(); }
    TempDir dir_;
};

TEST_F(FilesTest, ClosedFileLogsMisuse) {
    // The object has not opened anything yet. Each call has to fail quietly, and size() answers 0
    // instead of an error code.
    auto f = File::create();
    std::string line;
    std::shared_ptr<std::vector<uint8_t>> buf;
    EXPECT_FALSE(f->readLine(line, 8192));
    EXPECT_FALSE(f->writeString("x"));
    EXPECT_FALSE(f->write("x", 1));
    EXPECT_FALSE(f->read(buf, 1, 1));
    EXPECT_EQ(f->size(), 0);
    // The log is searched once after all the calls, so this shows that misuse is logged, not that
    // each call logs it.
    EXPECT_TRUE(logContains("Error: FILE handle is invalid"));
}

TEST_F(FilesTest, WriteReadLinesTextMode) {
    std::string path = dir_.file("a.txt");
    auto f = File::create();
    ASSERT_TRUE(f->openWrite(path, File::Text));
    EXPECT_TRUE(f->writeLine("one"));
    // Writing an empty string counts as success and leaves no trace in the file, not even a line
    // break.
    EXPECT_TRUE(f->writeString(""));
    EXPECT_TRUE(f->writeString("two"));
    EXPECT_TRUE(f->close());
    EXPECT_EQ(readText(path), "one\ntwo");  // LF on disk

    writeText(path, "crlf\r\nlast");
    // The same object is opened again after close(), now for reading.
    ASSERT_TRUE(f->openRead(path, File::Text));
    std::string line;
    ASSERT_TRUE(f->readLine(line, 8192));
    EXPECT_EQ(line, "crlf");
    ASSERT_TRUE(f->readLine(line, 8192));
    // A last line without a line break is still delivered; only the call after it returns false.
    EXPECT_EQ(line, "last");
    EXPECT_FALSE(f->readLine(line, 8192));
}

TEST_F(FilesTest, LongLinesArriveInPiecesAndSizeKeepsPosition) {
    std::string path = dir_.file("b.txt");
    writeText(path, "abcdefghij\n");
    auto f = File::create();
    ASSERT_TRUE(f->openRead(path, File::Text));
    std::string line;
    // The limit leaves one place for a terminator, so 5 yields at most 4 characters. The ten
    // letters arrive as "abcd", "efgh" and "ij", and the line break is dropped with the last
    // piece.
    ASSERT_TRUE(f->readLine(line, 5));
    EXPECT_EQ(line, "abcd");
    // The 11 bytes are ten letters and the line feed. Asking in the middle of a line must not move
    // the read position, or the next piece would not be "efgh".
    EXPECT_EQ(f->size(), 11);
    ASSERT_TRUE(f->readLine(line, 5));
    EXPECT_EQ(line, "efgh");
    ASSERT_TRUE(f->readLine(line, 5));
    EXPECT_EQ(line, "ij");
}

TEST_F(FilesTest, ReadAllocatesAnEmptyBuffer) {
    std::string path = dir_.file("c.bin");
    writeText(path, std::string("\x01\x02\x03\x04", 4));
    auto f = File::create();
    ASSERT_TRUE(f->openRead(path, File::Binary));
    std::shared_ptr<std::vector<uint8_t>> buf;
    // buf is still a null pointer here; read() has to create the vector and size it to 2 times 2
    // bytes.
    ASSERT_TRUE(f->read(buf, 2, 2));
    ASSERT_EQ(buf->size(), 4u);
    EXPECT_EQ((*buf)[3], 4);
    EXPECT_FALSE(f->read(buf, 1, 1));  // at the end
}

TEST_F(FilesTest, CloseReportsAFailedWrite) {
    auto f = File::create();
    // On Linux /dev/full can be opened for writing, but writes to it fail for lack of space. Where
    // it cannot be opened the test is skipped.
    if (!f->openWrite("/dev/full", File::Binary)) GTEST_SKIP() << "no /dev/full";
    // The result is ignored on purpose: buffering may hide the error at this point, and the test
    // only requires that close() reports it.
    f->writeString(std::string(1 << 16, 'x'));
    EXPECT_FALSE(f->close());
}

TEST_F(FilesTest, BackslashesAndCaseInsensitiveLookup) {
    writeText(dir_.file("Courses/Samples/Course One.crs"), "x");
    EXPECT_TRUE(fileExists(dir_.path() + "\\Courses\\Samples\\Course One.crs"));
    EXPECT_TRUE(fileExists(dir_.path() + "/courses/SAMPLES/course one.CRS"));
    EXPECT_TRUE(directoryExists(dir_.path() + "/COURSES"));
    // With true as the second argument only a file counts; with false, as on the next line, a
    // folder of that name is enough.
    EXPECT_FALSE(fileExists(dir_.path() + "/courses", true));
    EXPECT_TRUE(fileExists(dir_.path() + "/courses", false));
    // The existing folder takes its spelling from the disk, while the part that does not exist yet
    // stays as given, so a new file lands in "Courses" and not in a second folder "courses".
    EXPECT_EQ(resolvePath(dir_.path() + "/courses/new.crs"), dir_.path() + "/Courses/new.crs");
    auto f = File::create();
    EXPECT_TRUE(f->openRead(dir_.path() + "\\COURSES\\samples\\COURSE ONE.crs", File::Text));
}

TEST_F(FilesTest, ListingsAreSortedAndMatchWildcards) {
    for (const char* n : {"b.dat", "a.DAT", "c.txt", "noext"}) writeText(dir_.file(std::string("T/") + n), "x");
    createDirectory(dir_.file("T/zdir"));
    createDirectory(dir_.file("T/adir"));
    // The stale entry shows that listFiles replaces the content of the vector. When nothing
    // matches it returns false and still empties it.
    std::vector<std::string> names{"stale"};
    ASSERT_TRUE(listFiles(dir_.file("T/*.dat"), names));
    EXPECT_EQ(names, (std::vector<std::string>{"a.DAT", "b.dat"}));
    ASSERT_TRUE(listFiles(dir_.file("T/*.*"), names));
    // "*.*" also matches a name without a dot, and the two folders next to the files are left out.
    EXPECT_EQ(names, (std::vector<std::string>{"a.DAT", "b.dat", "c.txt", "noext"}));
    EXPECT_FALSE(listFiles(dir_.file("T/*.png"), names));
    EXPECT_TRUE(names.empty());

    std::vector<std::string> dirs;
    ASSERT_TRUE(listSubdirectories(dir_.file("T/"), dirs));
    // Called twice on purpose: unlike listFiles, this function appends, and it sorts only the
    // names it adds, so the pair appears twice instead of being merged.
    ASSERT_TRUE(listSubdirectories(dir_.file("T/"), dirs));
    EXPECT_EQ(dirs, (std::vector<std::string>{"adir/", "zdir/", "adir/", "zdir/"}));
    EXPECT_FALSE(listSubdirectories(dir_.file("missing/"), dirs));
}

TEST(Wildcards, Table) {
    struct Case { const char* pattern; const char* name; bool match; };
    // "?" stands for exactly one character, so "?.dat" misses "ab.dat". A pattern must cover the
    // whole name, which is why "*.png" misses "x.png.bak", and an empty pattern does not match
    // "x".
    const Case cases[] = {
        {"*.*", "noext", true},      {"*.dat", "X.DAT", true},   {"?.dat", "ab.dat", false},
        {"a?c*", "abcdef", true},    {"*_preview.png", "t_preview.png", true},
        {"*.png", "x.png.bak", false}, {"Target*", "target1", true}, {"", "x", false},
    };
    for (const auto& c : cases) EXPECT_EQ(wildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST_F(FilesTest, DirectoriesCreateDeleteTree) {
    EXPECT_TRUE(createDirectory(dir_.file("d")));
    EXPECT_FALSE(createDirectory(dir_.file("d")));
    // Only the last level is created; with the parent "x" missing the call fails.
    EXPECT_FALSE(createDirectory(dir_.file("x/y")));
    writeText(dir_.file("d/e/f.txt"), "x");
    // The folder goes together with its content. A second call returns false because nothing is
    // left to delete.
    EXPECT_TRUE(deleteDirectoryTree(dir_.file("d")));
    EXPECT_FALSE(directoryExists(dir_.file("d")));
    EXPECT_FALSE(deleteDirectoryTree(dir_.file("d")));
    writeText(dir_.file("g.txt"), "x");
    EXPECT_TRUE(deleteFile(dir_.file("g.txt")));
    EXPECT_FALSE(deleteFile(dir_.file("g.txt")));
}

TEST(PathParts, Table) {
    struct Case { const char* path; const char* folder; const char* base; const char* ext; };
    // The extension starts at the last dot behind the last separator: "man.v2.png" keeps "man.v2"
    // as its base, and the dot in "dir.d/file" belongs to the folder. The folder keeps its
    // separator, so the three parts joined give the path again.
    const Case cases[] = {
        {"Courses\\Samples\\One.crs", "Courses\\Samples\\", "One", ".crs"},
        {"Targets/man.v2.png", "Targets/", "man.v2", ".png"},
        {"noext", "", "noext", ""},
        {"dir.d/file", "dir.d/", "file", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fileFolder(c.path), c.folder) << c.path;
        EXPECT_EQ(fileBaseName(c.path), c.base) << c.path;
        EXPECT_EQ(fileExtension(c.path), c.ext) << c.path;
    }
}

// Names that course files give for pictures of a folder of the data tree:
// they may not climb out of it, since such a file may come from anyone.
TEST(PathInFolder, Table) {
    // An empty path means that the name was refused.
    struct Case { const char* name; const char* path; };
    // What counts is the depth reached on the way: "Slides/../One.png" goes down one level and
    // back up, ending in the folder, while "Slides/../../One.png" goes one further and is refused.
    // Both kinds of separator count. Only a part that is exactly ".." climbs, so "...png" and
    // "..c" are ordinary names. Accepted names are joined as they are, without being simplified.
    const Case cases[] = {
        {"One.png", "Media/One.png"},
        {"Slides\\1.png", "Media/Slides\\1.png"},
        {"Slides/../One.png", "Media/Slides/../One.png"},
        {"./One.png", "Media/./One.png"},
        {"Slides/..", "Media/Slides/.."},
        {"...png", "Media/...png"},
        {"a..b/..c", "Media/a..b/..c"},
        {"../One.png", ""},
        {"..\\One.png", ""},
        {"..", ""},
        {"Slides/../../One.png", ""},
        {"Slides\\..\\..\\Targets\\Bullseye.png", ""},
        {"../../../../../outside/Escape.png", ""},
        // Put after the folder, a leading separator stays inside it.
        {"/tmp/One.png", "Media//tmp/One.png"},
        {"\\..\\One.png", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(pathInFolder("Media/", c.name), c.path) << c.name;
}

TEST(PathSeparator, Table) {
    struct Case { std::string in, out; };
    // A path that holds a backslash gets a backslash, others a slash. The ending is compared with
    // the chosen separator only, so "a\b/" still grows to "a\b/\", and an empty path becomes "/".
    const Case cases[] = {{"Courses/", "Courses/"}, {"Courses", "Courses/"}, {"a\\b", "a\\b\\"},
                          {"", "/"}, {"a\\b/", "a\\b/\\"}, {"a\\", "a\\"}};
    for (const auto& c : cases) {
        std::string s = c.in;
        appendPathSeparator(s);
        EXPECT_EQ(s, c.out) << c.in;
        // The cases are plain ASCII, so copying byte by byte gives valid UTF-16 for the overload
        // on wide strings.
        std::u16string w(c.in.begin(), c.in.end());
        appendPathSeparator(w);
        EXPECT_EQ(w, std::u16string(c.out.begin(), c.out.end())) << c.in;
    }
}

TEST_F(FilesTest, WholeFileWritesReplaceOrLeaveTheOldFile) {
    std::string path = dir_.file("Settings.ini");
    writeText(path, "old");
    // An unusual mode, so that the check below can tell a mode carried over from the old file from
    // one given to a new file.
    chmod(path.c_str(), 0640);
    ASSERT_TRUE(writeFileWhole(path, "new content\n"));
    EXPECT_EQ(readText(path), "new content\n");
    struct stat st;
    stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // A folder that does not exist: nothing written, failure reported.
    EXPECT_FALSE(writeFileWhole(dir_.file("missing/x.ini"), "x"));
    // No temporary files are left behind.
    std::vector<std::string> names;
    // The listing has to come before the copy below, which adds a second file to the folder.
    listFiles(dir_.file("*.*"), names);
    EXPECT_EQ(names, (std::vector<std::string>{"Settings.ini"}));
    std::string content;
    EXPECT_TRUE(copyFileWhole(path, dir_.file("copy.ini")));
    EXPECT_TRUE(readFileWhole(dir_.file("copy.ini"), content));
    EXPECT_EQ(content, "new content\n");
    EXPECT_FALSE(readFileWhole(dir_.file("none"), content));
}

TEST_F(FilesTest, CurrentFolderEndsWithSeparator) {
    ScopedCwd cwd(dir_.path());
    EXPECT_EQ(currentFolder(), dir_.path() + "/");
    std::u16string w = currentFolderWide();
    EXPECT_EQ(w.back(), u'/');
    // One more unit than the bytes of the path, which holds as long as the temporary path is
    // ASCII.
    EXPECT_EQ(w.size(), dir_.path().size() + 1);
}

}  // namespace

// A batch creates new files by the umask and keeps the mode of those it
// replaces, even bits the umask would take away.
TEST_F(FilesTest, BatchFilesTakeTheUmaskOrKeepTheReplacedMode) {
    // An oldMode of -1 means that no file exists before the batch.
    struct Case { const char* name; int oldMode; unsigned want; };
    const Case cases[] = {{"new.png", -1, 0640u}, {"shared.png", 0664, 0664u}, {"private.png", 0600, 0600u}};
    // The umask 027 takes write permission from the group and everything from others, so a new
    // file made with 0666 ends as 0640. The old mode 0664 holds bits this mask would remove, and
    // they must survive.
    const mode_t saved = umask(027);
    FileBatch batch;
    for (const Case& c : cases) {
        if (c.oldMode >= 0) {
            writeText(dir_.file(c.name), "old");
            chmod(dir_.file(c.name).c_str(), static_cast<mode_t>(c.oldMode));
        }
        EXPECT_TRUE(batch.add(dir_.file(c.name), "new")) << c.name;
    }
    EXPECT_TRUE(batch.commit());
    // Restored before the checks, because a failing ASSERT leaves the test at once and the umask
    // belongs to the whole process.
    umask(saved);
    for (const Case& c : cases) {
        struct stat st;
        ASSERT_EQ(stat(dir_.file(c.name).c_str(), &st), 0) << c.name;
        EXPECT_EQ(st.st_mode & 0777, c.want) << c.name;
        EXPECT_EQ(readText(dir_.file(c.name)), "new") << c.name;
    }
    std::vector<std::string> names;
    listFiles(dir_.file("*.*"), names);
    // Also shows that no temporary file stays in the listing after the commit.
    EXPECT_EQ(names, (std::vector<std::string>{"new.png", "private.png", "shared.png"}));
}

// A folder made with a batch appears at commit with every file written into
// it, and not before; a batch dropped before its commit leaves no trace of it.
TEST_F(FilesTest, AFolderMadeWithABatchAppearsWholeAtCommitOrNotAtAll) {
    namespace fs = std::filesystem;
    using Tree = std::map<std::string, std::string>;
    // A tree maps each relative path to the content of the file, or to "<dir>" for a folder, so
    // one comparison covers names, contents and leftovers.
    const Tree old = {{"Old.png", "old"}};
    const Tree made = {{"Old.png", "new"},  {"Seq", "<dir>"},     {"Seq/a.png", "second"},
                       {"Seq/b.png", "b"}, {"Seq/Sub", "<dir>"}, {"Seq/Sub/c.png", "c"}};
    for (const bool committed : {true, false}) {
        SCOPED_TRACE(committed ? "committed" : "dropped");
        TempDir dir;
        writeText(dir.file("Old.png"), "old");
        auto tree = [&] {
            Tree files;
            // This iterator also reports names that start with a dot, so a hidden leftover would
            // show up in the comparison.
            for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
                files[fs::relative(e.path(), dir.path()).string()] =
                    e.is_directory() ? std::string("<dir>") : readText(e.path().string());
            }
            return files;
        };
        {
            // The inner block ends the batch's life before the tree is compared, so the
            // uncommitted run sees what its destruction leaves behind.
            FileBatch batch;
            // The parent is neither on disk nor part of the batch, so the folder is refused. The
            // refusal does not spoil the batch, which still commits below.
            EXPECT_FALSE(batch.addFolder(dir.file("Missing/Seq")));
            ASSERT_TRUE(batch.addFolder(dir.file("Seq/")));
            ASSERT_TRUE(batch.addFolder(dir.file("seq/Sub")));  // found again without regard to case
            ASSERT_TRUE(batch.add(dir.file("Seq/a.png"), "first"));
            ASSERT_TRUE(batch.add(dir.file("SEQ/b.png"), "b"));
            ASSERT_TRUE(batch.add(dir.file("Seq/Sub/c.png"), "c"));
            // "A.png" finds the "a.png" added before: the first spelling stays and the later
            // content wins, hence "Seq/a.png" with "second" in the expected tree.
            ASSERT_TRUE(batch.add(dir.file("Seq/A.png"), "second"));  // the same file once more
            ASSERT_TRUE(batch.add(dir.file("Old.png"), "new"));
            EXPECT_FALSE(fs::exists(dir.file("Seq")));
            EXPECT_EQ(readText(dir.file("Old.png")), "old");
            if (committed) {
                EXPECT_TRUE(batch.commit());
            }
        }
        EXPECT_EQ(tree(), committed ? made : old);
    }
}

// A file of a new folder that cannot be written (here: larger than the
// process may write) fails the batch, whenever the failure is found, and the
// folder does not appear.
TEST_F(FilesTest, AFileThatCannotBeWrittenInANewFolderFailsTheBatchAndNothingAppears) {
    namespace fs = std::filesystem;
    // Writing beyond the size limit raises SIGXFSZ, which by default ends the process. Once it is
    // ignored, the write fails with an error instead.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    bool committed = true;
    {
        FileBatch batch;
        ASSERT_TRUE(batch.addFolder(dir_.file("Seq")));
        rlimit small = saved;
        // Only the soft limit is lowered, since a process without privileges could not raise the
        // hard one again. Each file of 8192 bytes is twice what is allowed.
        small.rlim_cur = 4096;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        bool added = true;
        for (int i = 0; i < 50 && added; ++i) added = batch.add(dir_.file("Seq/" + std::to_string(i) + ".png"), std::string(8192, 'x'));
        // The commit is tried only if each add succeeded, so the failure may appear in either
        // place.
        committed = added && batch.commit();
        // Raised again before the batch is destroyed and before the signal gets its old action
        // back, so later writes are not caught by the small limit.
        setrlimit(RLIMIT_FSIZE, &saved);
    }
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(committed);
    // Neither the folder nor a temporary file of the batch may remain.
    EXPECT_TRUE(fs::is_empty(dir_.path()));
}
