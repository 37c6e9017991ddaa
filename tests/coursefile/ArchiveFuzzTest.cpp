// Broken archives: a valid course archive, cut short and overwritten at random
// (seeded, so a failure repeats), is imported into a small data tree. Whatever
// the import answers, it must not crash and must write nothing beside the
// working folder and nothing outside the resource folders inside it.
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

#include "coursefile/archive/CourseArchive.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using editor::CourseImport;

namespace {

int iterations() {
    const char* n = std::getenv("TESS_FUZZ_ITERATIONS");
    // Unset gives 300 rounds. A value that is not a number, zero or negative is raised to one, so
    // the loop cannot be empty.
    return n ? std::max(1, std::atoi(n)) : 300;
}

// The seed mixes both separators, and folder names with and without a closing slash, so that
// changes hit many kinds of entry. It returns an empty string when the archive cannot be opened or
// closed.
std::string validArchive(const std::string& path) {
    struct Entry {
        const char* name;
        std::string data;
    } files[] = {
        {"Courses/Cat/Drill.crs", "<Course><Name>Drill</Name></Course>"},
        {"Targets/Mine.png", std::string(3000, 'p')},
        {"Targets/Mine.dat", std::string(1100, '\x01')},
        {"Sounds\\User\\Siren.wav", "RIFF" + std::string(500, 's')},
        {"Media/seq/1.png", std::string(2000, '\x7f')},
    };
    int error = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z) return std::string();
    zip_set_archive_comment(z, editor::kArchiveComment, static_cast<zip_uint16_t>(std::strlen(editor::kArchiveComment)));
    for (const char* folder : {"Courses/", "Courses/Cat", "Targets", "Sounds", "Sounds\\User", "Media/seq"}) {
        zip_dir_add(z, folder, ZIP_FL_ENC_RAW);
    }
    for (const Entry& e : files) {
        // The source borrows the data of the local array, which lives until the archive is closed
        // below.
        zip_source_t* s = zip_source_buffer(z, e.data.data(), e.data.size(), 0);
        zip_file_add(z, e.name, s, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE);
    }
    if (zip_close(z) != 0) {
        // A failed close leaves the archive open, so it has to be discarded to free it.
        zip_discard(z);
        return std::string();
    }
    return testsupport::readText(path);
}

// One of four kinds of damage is picked for each call. The bytes must not be empty, since the
// positions are taken modulo their number; the caller checks the seed for that.
std::string mutate(std::string bytes, std::mt19937& rng) {
    static const uint32_t awkward[] = {0, 1, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x10000000u, 0xFFFFu, 46, 30};
    const int kind = static_cast<int>(rng() % 4);
    if (kind == 0) {
        // The remainder is smaller than the size, so at least one byte is lost and the result may
        // even be empty.
        bytes.resize(rng() % bytes.size());
    } else if (kind == 1) {
        const int flips = 1 + static_cast<int>(rng() % 12);
        for (int i = 0; i < flips; ++i) bytes[rng() % bytes.size()] = static_cast<char>(rng());
    } else if (kind == 2) {
        // An awkward value over a size, an offset or a length of a header.
        const uint32_t v = awkward[rng() % (sizeof awkward / sizeof awkward[0])];
        const size_t at = rng() % bytes.size();
        // The value is written low byte first, as zip headers store numbers: 0x10000000 becomes 00
        // 00 00 10. Near the end, the bytes that no longer fit are dropped.
        for (size_t i = 0; i < 4 && at + i < bytes.size(); ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    } else {
        // Names bent towards the places an archive must not reach.
        static const char* const bends[] = {"../", "..\\", "/", "C:", "Settings.ini", "GUI/"};
        const std::string bend = bends[rng() % (sizeof bends / sizeof bends[0])];
        for (size_t at = bytes.find("Targets"); at != std::string::npos; at = bytes.find("Targets", at + 1)) {
            // The text replaces as many bytes as it has, so offsets and lengths stay valid: with
            // "../", "Targets/Mine.png" becomes "../gets/Mine.png". Each place is changed or not
            // by chance, so a name in a local header may differ from the one in the directory.
            if (rng() % 2) bytes.replace(at, std::min(bend.size(), bytes.size() - at), bend.substr(0, bytes.size() - at));
        }
    }
    return bytes;
}

class Dialogs : public editor::ArchiveDialogs {
public:
    std::string file;
    bool chooseFolder(const std::string&, std::string&) override { return false; }
    bool chooseFile(const std::string&, const std::string&, const std::string&, const std::string&,
                    std::string& out) override {
        out = file;
        return true;
    }
};

// The least a tree needs for the import's catalogues.
void smallTree(const std::string& work) {
    // Each round starts from a new tree, so a stray file belongs to the round that reports it.
    fs::remove_all(work);
    for (const char* folder : {"Courses", "Media", "Sounds/User"}) fs::create_directories(work + "/" + folder);
    for (const char* file : {"Backgrounds/Plain_preview.png", "Targets/Plain_preview.png"}) {
        testsupport::writeText(work + "/" + file, "x");
    }
    for (const char* folder : {"Backgrounds/", "Targets/", "Sounds/User/"}) {
        testsupport::writeText(work + "/" + folder + "IncludedFiles.xml", "<IncludedFiles/>");
    }
}

bool allowedPlace(const std::string& relative) {
    for (const char* root : {"Courses", "Media", "RangeCards", "Backgrounds", "Targets", "Objects", "Sounds"}) {
        // The closing slash in the comparison keeps a name such as "TargetsX" from passing as part
        // of "Targets".
        if (relative == root || relative.rfind(std::string(root) + "/", 0) == 0) {
            // Sounds is narrower than the rest: the folder itself is allowed, but below it only
            // names that begin with Sounds/User.
            return std::string(root) != "Sounds" || relative == "Sounds" || relative.rfind("Sounds/User", 0) == 0;
        }
    }
    return relative == "Log.html";
}

}  // namespace

TEST(ArchiveFuzzTest, BrokenArchivesWriteOnlyInsideTheResourceFolders) {
    testsupport::resetLog();
    testsupport::TempDir dir;
    const std::string seed = validArchive(dir.file("seed.kvz"));
    ASSERT_FALSE(seed.empty());
    const std::string work = dir.file("Bin");
    Dialogs dialogs;
    // An archive of this name is imported even where stock files are missing. The small tree could
    // otherwise stop an ordinary archive before its entries are tried.
    dialogs.file = dir.file("KelvaneResources.kvz");
    editor::setArchiveDialogs(&dialogs);
    // The fixed seed gives the same sequence in each run, so a larger number of iterations extends
    // it and the number in the trace leads back to the same bytes.
    std::mt19937 rng(7051u);
    const int n = iterations();
    int imported = 0;
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE("iteration " + std::to_string(i));
        smallTree(work);
        testsupport::writeText(dialogs.file, mutate(seed, rng));
        {
            // The working folder is left again before the next round deletes it.
            testsupport::ScopedCwd cwd(work);
            if (CourseImport::create()) ++imported;
        }
        // Beside the working folder, only the seed and the changed archive may exist; anything
        // else was written by a path that climbed out.
        for (const auto& e : fs::directory_iterator(dir.path())) {
            const std::string name = e.path().filename().string();
            EXPECT_TRUE(name == "Bin" || name == "seed.kvz" || name == "KelvaneResources.kvz") << name;
        }
        for (const auto& e : fs::recursive_directory_iterator(work)) {
            const std::string rel = fs::relative(e.path(), work).string();
            EXPECT_TRUE(allowedPlace(rel)) << rel;
            EXPECT_FALSE(e.is_symlink()) << rel;
        }
        // The log is emptied after rounds 49, 99 and so on, to keep it from growing with the
        // number of iterations.
        if (i % 50 == 49) testsupport::resetLog();
    }
    editor::setArchiveDialogs(nullptr);
    // If each changed archive were refused at once, the checks above would prove little. At least
    // one has to go through the whole import.
    EXPECT_GT(imported, 0);
}
