// Export and import of a course with 50 MB of media, and the import of one
// with 20,000 small media files, against the zip and unzip programs on the
// same files. Each benchmark reports our time, the program's time and their
// ratio (ours / theirs).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "coursefile/archive/CourseArchive.h"

// POSIX leaves this variable for the program to declare; run() hands it on so that zip and unzip
// get our environment.
extern char** environ;
namespace fs = std::filesystem;

namespace {

constexpr int kMediaFiles = 50;
constexpr size_t kMediaFileBytes = 1024 * 1024;
constexpr int kSmallFiles = 20000;
constexpr size_t kSmallFileBytes = 256;

// An output stream does not create folders, so the parents are made first. The temporary stream
// closes at the end of its statement, so the content has been handed to the system when this
// returns.
void writeFile(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// A working folder with just enough stock for the catalogues, and a media
// course whose image sequence holds files that do not compress.
struct Tree {
    fs::path root;
    fs::path work;
    // Archives from both sides go here, outside work, so they never land among the files being
    // packed.
    fs::path out;
    int files;
    size_t fileBytes;
    // mkdtemp writes the final name over the X characters, so the template has to be a writable
    // array and not a literal.
    Tree(int files, size_t fileBytes) : files(files), fileBytes(fileBytes) {
        char tmpl[] = "/tmp/tess-archive-bench-XXXXXX";
        root = mkdtemp(tmpl);
        work = root / "work";
        out = root / "out";
        fs::create_directories(out);
        const std::string stock = "<IncludedFiles><File>B.png</File></IncludedFiles>";
        writeFile(work / "Backgrounds/B.png", "b");
        writeFile(work / "Backgrounds/B_preview.png", "b");
        writeFile(work / "Backgrounds/IncludedFiles.xml", stock);
        writeFile(work / "Targets/T.png", "t");
        writeFile(work / "Targets/T_preview.png", "t");
        writeFile(work / "Targets/IncludedFiles.xml", "<IncludedFiles><File>T.png</File></IncludedFiles>");
        writeFile(work / "Sounds/User/IncludedFiles.xml", "<IncludedFiles/>");
        // The Media element names the folder Media/seq filled below; that name ties the images to
        // the course.
        writeFile(work / "Courses/Bench/Movie.crs",
                  "<Course>\r\n\t<Version>2.01</Version>\r\n\t<Name>Movie</Name>\r\n\t<Media>seq</Media>\r\n</Course>\r\n");
        // A fixed start gives the same bytes in every run. It must not be zero, as the shifts and
        // XORs below would then yield only zeros.
        uint64_t state = 88172645463325252ull;
        for (int f = 0; f < files; ++f) {
            std::string data(fileBytes, '\0');
            // Each round fills eight bytes, so fileBytes must be a multiple of 8, or data[i + b]
            // would pass the end. Both sizes in use are: 256 bytes take 32 rounds.
            for (size_t i = 0; i < data.size(); i += 8) {
                state ^= state << 13, state ^= state >> 7, state ^= state << 17;
                for (int b = 0; b < 8; ++b) data[i + b] = static_cast<char>(state >> (8 * b));
            }
            // Adding 100000 keeps the number at six digits, so name order equals frame order: f =
            // 7 gives frame100007.png, and the last of 20,000 is frame119999.png.
            writeFile(work / "Media/seq" / ("frame" + std::to_string(100000 + f) + ".png"), data);
        }
    }
    ~Tree() {
        // The overload with an error code reports failure without throwing, which a destructor
        // must not do.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

// 50 files of 1 MB.
Tree& tree() {
    // Built on the first call, so a filtered run pays only for the tree it uses; removed at
    // program exit.
    static Tree t(kMediaFiles, kMediaFileBytes);
    return t;
}

// 20,000 files of 256 bytes, where the cost per file is what counts.
Tree& smallTree() {
    static Tree t(kSmallFiles, kSmallFileBytes);
    return t;
}

// Starts args[0], looked up in PATH, with folder as its working folder, and waits for it. True
// only for a normal exit with status 0; unzip's warnings, which give status 1, count as failure.
bool run(const std::vector<std::string>& args, const fs::path& folder) {
    std::vector<char*> argv;
    // The spawn call wants char* but does not write to the strings. The pointers stay valid
    // because args outlives the call.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Changes the folder in the child only; the benchmark's own working folder stays as it is.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    // Without this wait the clock would stop right after the launch instead of at the end of the
    // program's work.
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The file-open dialog, answered at once with one archive.
class ChosenArchive : public editor::ArchiveDialogs {
public:
    explicit ChosenArchive(std::string path) : path_(std::move(path)) {}
    bool chooseFolder(const std::string&, std::string&) override { return false; }
    bool chooseFile(const std::string&, const std::string&, const std::string&, const std::string&,
                    std::string& path) override {
        path = path_;
        return true;
    }

private:
    std::string path_;
};

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Turns the summed seconds into means per iteration; the ratio of the sums equals the ratio of the
// means. Bytes are doubled because both sides handle the whole tree: 50 files of 1 MB over 3
// iterations count as 300 MB.
void report(benchmark::State& state, const Tree& t, double ours, double theirs, int64_t iterations) {
    state.counters["ours_s"] = ours / iterations;
    state.counters["program_s"] = theirs / iterations;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
    state.SetBytesProcessed(static_cast<int64_t>(t.files * t.fileBytes) * iterations * 2);
}

void BM_ExportAgainstZip(benchmark::State& state) {
    Tree& t = tree();
    // The export is given no folder, only a category and a name, so the working folder decides
    // which tree it reads.
    fs::current_path(t.work);
    double ours = 0, theirs = 0;
    int64_t n = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        auto ex = editor::CourseExport::exportCourse("Bench", "Movie");
        if (!ex || !ex->writeArchive(t.out.string())) {
            state.SkipWithError("export failed");
            return;
        }
        ours += seconds(start);
        // zip updates an archive that already exists, so the last round's file has to go. This
        // happens after our time is taken and before the program's clock starts.
        fs::remove(t.out / "Movie.zip");
        start = std::chrono::steady_clock::now();
        if (!run({"zip", "-q", "-r", (t.out / "Movie.zip").string(), "Courses/Bench/Movie.crs", "Media/seq"}, t.work)) {
            state.SkipWithError("zip failed");
            return;
        }
        theirs += seconds(start);
        ++n;
    }
    report(state, t, ours, theirs, n);
}
// The library's own time column covers both sides and the clean-up between them; the counters hold
// the separate figures.
BENCHMARK(BM_ExportAgainstZip)->Unit(benchmark::kMillisecond)->Iterations(3);

// Makes the archive once, untimed, then in each round unpacks that same file with our import and
// with unzip.
void importAgainstUnzip(benchmark::State& state, Tree& t) {
    fs::current_path(t.work);
    {
        auto ex = editor::CourseExport::exportCourse("Bench", "Movie");
        if (!ex || !ex->writeArchive(t.out.string())) {
            state.SkipWithError("export failed");
            return;
        }
    }
    const fs::path unpacked = t.root / "unzipped";
    ChosenArchive dialogs((t.out / "Movie.kvz").string());
    // create() takes no path; the import gets the archive's name by asking this object.
    editor::setArchiveDialogs(&dialogs);
    double ours = 0, theirs = 0;
    int64_t n = 0;
    for (auto _ : state) {
        fs::remove_all(t.work / "Media/seq");
        // Each side starts with nothing left to write: the import syncs what
        // it wrote, and must not pay for the files unzip left unwritten.
        ::sync();
        auto start = std::chrono::steady_clock::now();
        if (!editor::CourseImport::create()) {
            state.SkipWithError("import failed");
            return;
        }
        ours += seconds(start);
        fs::remove_all(unpacked);
        ::sync();
        start = std::chrono::steady_clock::now();
        // The -o option keeps unzip from stopping to ask before it overwrites a file.
        if (!run({"unzip", "-q", "-o", (t.out / "Movie.kvz").string(), "-d", unpacked.string()}, t.root)) {
            state.SkipWithError("unzip failed");
            return;
        }
        theirs += seconds(start);
        ++n;
    }
    editor::setArchiveDialogs(nullptr);
    report(state, t, ours, theirs, n);
}

void BM_ImportAgainstUnzip(benchmark::State& state) { importAgainstUnzip(state, tree()); }
BENCHMARK(BM_ImportAgainstUnzip)->Unit(benchmark::kMillisecond)->Iterations(3);

// About 5 MB in all, so opening, creating and syncing files weighs more here than moving data.
void BM_ImportSmallFilesAgainstUnzip(benchmark::State& state) { importAgainstUnzip(state, smallTree()); }
BENCHMARK(BM_ImportSmallFilesAgainstUnzip)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
