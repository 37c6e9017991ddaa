// Course archives: what an export packs and in which order, that an exported
// course arrives whole in a fresh data tree, that failures leave an older
// archive alone, and that hostile archives write nothing.
#include <gtest/gtest.h>
#include <zip.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <unistd.h>

#include "common/CardPrint.h"
#include "common/File.h"
#include "editor/render/EditorHooks.h"
#include "coursefile/archive/CourseArchive.h"
#include "tests/coursefile/CatalogFixture.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using namespace cattest;
using editor::CourseExport;
using editor::CourseImport;
using Names = std::vector<std::string>;

namespace {

// These dialogs answer from preset fields and record what they were asked. An empty path stands
// for a cancelled dialog.
class FakeDialogs : public editor::ArchiveDialogs {
public:
    std::string folder;
    std::string file;
    std::string wanderTo;  // the dialog changes the current folder, as real ones may
    std::vector<std::string> titles;
    std::string startFolder;
    bool chooseFolder(const std::string& title, std::string& out) override {
        titles.push_back(title);
        out = folder;
        return !folder.empty();
    }
    bool chooseFile(const std::string& title, const std::string& filterName, const std::string& pattern,
                    const std::string& start, std::string& out) override {
        titles.push_back(title);
        EXPECT_EQ(filterName, "Course Archive (*.kvz)");
        EXPECT_EQ(pattern, "*.kvz");
        startFolder = start;
        // The folder is changed while the dialog is open, so the import has to restore the working
        // folder itself before it uses relative paths.
        if (!wanderTo.empty()) {
            EXPECT_EQ(chdir(wanderTo.c_str()), 0);
        }
        out = file;
        return !file.empty();
    }
};

class FakeInfo : public editor::InfoDialog {
public:
    std::vector<std::string> messages;
    void showInfo(const std::string& message, const std::string& caption) override {
        // Message and caption are joined with "|", so one comparison covers both.
        messages.push_back(message + "|" + caption);
    }
};

struct Archive {
    std::string comment;
    bool hasComment = false;
    Names names;
};

// An archive that cannot be opened gives an empty result with no comment and no names, so the
// comparisons of the caller fail instead of this function.
Archive readArchive(const std::string& path) {
    Archive a;
    int error = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!z) return a;
    int len = 0;
    const char* c = zip_get_archive_comment(z, &len, ZIP_FL_ENC_RAW);
    // The comment is copied by its length, so a trailing blank or a zero byte would be kept and
    // noticed.
    if (c) a.comment.assign(c, static_cast<size_t>(len)), a.hasComment = true;
    // Names are read as raw bytes and in stored order, which keeps backslashes and the packing
    // order visible to the tests.
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) a.names.push_back(zip_get_name(z, i, ZIP_FL_ENC_RAW));
    zip_discard(z);
    return a;
}

struct Entry {
    std::string name;
    std::string data;
    bool folder = false;
};

// A null comment leaves the archive without one. The names are stored as raw bytes, so
// backslashes, climbing paths and invalid UTF-8 reach the import as given. A failed assertion
// leaves this function only, and the calling test runs on.
void buildArchive(const std::string& path, const char* comment, const std::vector<Entry>& entries) {
    int error = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    if (comment) zip_set_archive_comment(z, comment, static_cast<zip_uint16_t>(strlen(comment)));
    for (const Entry& e : entries) {
        if (e.folder) {
            ASSERT_GE(zip_dir_add(z, e.name.c_str(), ZIP_FL_ENC_RAW), 0);
            continue;
        }
        // The entries' data stay alive until the archive is closed.
        zip_source_t* s = zip_source_buffer(z, e.data.data(), e.data.size(), 0);
        ASSERT_GE(zip_file_add(z, e.name.c_str(), s, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE), 0) << e.name;
    }
    ASSERT_EQ(zip_close(z), 0);
}

// Every file below a folder with its content.
std::map<std::string, std::string> snapshot(const std::string& root) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string rel = fs::relative(e.path(), root).string();
        if (rel == "Log.html") continue;  // the log of this test program
        // Folders are entered with a marker in place of content, so a folder left behind changes
        // the snapshot as a file would.
        files[rel] = e.is_regular_file() ? testsupport::readText(e.path().string()) : std::string("<dir>");
    }
    return files;
}

std::string courseXml(const std::string& body) {
    // The body is inserted before the closing tag without any check, which lets the tests leave
    // out or break the parts they need.
    return "<Course>\r\n\t<Version>2.01</Version>\r\n\t<Name>Drill</Name>\r\n" + body + "</Course>\r\n";
}

// Objects use the same element as targets and differ by the type alone. The face sound is a
// separate element, so a test can show that it is treated differently from the hit sound.
std::string target(const std::string& image, const std::string& sound, const std::string& type = "Target",
                   const std::string& faceSound = "None") {
    return "\t\t\t\t<Target>\r\n\t\t\t\t\t<Image>" + image + "</Image>\r\n\t\t\t\t\t<TargetType>" + type +
           "</TargetType>\r\n\t\t\t\t\t<Sound>" + sound + "</Sound>\r\n\t\t\t\t\t<FaceSound>" + faceSound +
           "</FaceSound>\r\n\t\t\t\t</Target>\r\n";
}

std::string stages(const std::string& background, const std::vector<std::string>& stageTargets) {
    std::string s = "\t<Stages>\r\n";
    // An empty background leaves the whole element out, which is the case the failure test needs.
    if (!background.empty()) s += "\t\t<Background>\r\n\t\t\t<Image>" + background + "</Image>\r\n\t\t</Background>\r\n";
    // Each string becomes one stage. Its own background name, Own.png, exists nowhere and is
    // expected in no archive: what gets packed is the background named above the stages.
    for (const std::string& t : stageTargets) {
        s += "\t\t<Stage>\r\n\t\t\t<Name>S</Name>\r\n\t\t\t<BackgroundName>Own.png</BackgroundName>\r\n\t\t\t<Targets>\r\n" +
             t + "\t\t\t</Targets>\r\n\t\t</Stage>\r\n";
    }
    return s + "\t</Stages>\r\n";
}

class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::resetLog();
        // Each test gets its own copy of the data tree, so it may delete stock files freely.
        work = testsupport::copyDataTree(source);
        // The code under test uses relative paths, so the working folder must point into the copy
        // while a test runs.
        cwd = std::make_unique<testsupport::ScopedCwd>(work);
        out = dest.path();
        dialogs.folder = out;
        editor::setArchiveDialogs(&dialogs);
        editor::setInfoDialog(&info);
    }
    void TearDown() override {
        // The hooks point at members of this fixture and have to be cleared before it is
        // destroyed.
        editor::setArchiveDialogs(nullptr);
        editor::setInfoDialog(nullptr);
        // The former working folder is restored before the temporary folders are destroyed.
        cwd.reset();
    }
    void put(const std::string& rel, const std::string& content = "x") { testsupport::writeText(work + "/" + rel, content); }
    // A course with its own background, target, object, sound and range card
    // beside stock ones.
    void makeCustomCourse() {
        // Small distinct texts stand in for pictures. Packing does not decode them, and the
        // differing contents would expose a mix-up on import.
        put("Backgrounds/Desert.png", "desert");
        put("Backgrounds/Desert_preview.png", "desert small");
        put("Targets/Mine.png", "mine");
        put("Targets/Mine.dat", targetRecord("Targets\\Mine.png", "Mine", 2));
        put("Targets/Mine.ini", "[ZoneScale]\r\n");
        put("Targets/Mine_preview.png", "mine small");
        put("Objects/Wall.png", "wall");
        put("Objects/Wall.dat", objectRecord("Objects\\Wall.png", "Wall", 3));
        put("Objects/Wall_preview.png", "wall small");
        put("Sounds/User/Siren.wav", "RIFFsiren");
        put("Sounds/User/Siren.dat", mediaHeader("Sounds\\User\\Siren.wav", "Siren"));
        // This sound is complete and not stock, but it is used as a face sound only, so it must
        // stay out of the archive.
        put("Sounds/User/Other.wav", "RIFFother");
        put("Sounds/User/Other.dat", mediaHeader("Sounds\\User\\Other.wav", "Other"));
        put("RangeCards/Mine_TokenList.txt", "ENG_1_A\r\n");
        put("RangeCards/MinePage.bmp", "BMpage");
        // Both pages name the same picture, which must still be packed once.
        std::vector<RangeCardPage> pages(2);
        pages[0].imageName = u"MinePage.bmp";
        pages[1].imageName = u"MinePage.bmp";
        put("RangeCards/Mine.rcf", RangeCardFile::encode(pages));
        // The first stage uses our target twice and a stock one between them, so repeats and stock
        // files both have to be filtered. The wall repeats the Siren sound and adds the face sound
        // Other.
        const std::string stage1 = target("Mine.png", "Siren") + target("B27.png", "Ding") + target("Mine.png", "None") +
                                   target("Wall.png", "Siren", "Object", "Other");
        // The second stage covers sounds that lead nowhere: an empty name and one without any
        // file. Neither may stop the export or count as a hit sound.
        const std::string stage2 = target("Mine.png", "") + target("Crate.png", "Nobody", "Object");
        put("Courses/Custom/Drill.crs",
            courseXml("\t<RangeCard>Mine.rcf</RangeCard>\r\n" + stages("Desert.png", {stage1, stage2})));
    }
    std::shared_ptr<CourseExport> exportDrill() { return CourseExport::exportCourse("Custom", "Drill"); }

    testsupport::TempDir source, dest, fresh;
    std::string work, out;
    std::unique_ptr<testsupport::ScopedCwd> cwd;
    FakeDialogs dialogs;
    FakeInfo info;
};

}  // namespace

TEST_F(ArchiveTest, ExportPacksEveryNonStockFileInOrder) {
    makeCustomCourse();
    auto ex = exportDrill();
    ASSERT_NE(ex, nullptr) << testsupport::logPage();
    // This list keeps each use in order over both stages, repeats and stock included. The two
    // objects are missing from it.
    EXPECT_EQ(ex->targetImages(), (Names{"Mine.png", "B27.png", "Mine.png", "Mine.png"}));
    // Of those four uses one file remains for packing: the repeats are merged and the stock
    // B27.png is dropped.
    EXPECT_EQ(ex->targetExports(), (Names{"Mine.png"}));
    EXPECT_EQ(ex->objectExports(), (Names{"Wall.png"}));
    // Of six uses, "None", the empty name and the unknown "Nobody" fall away. Siren, Ding and
    // Siren remain.
    ASSERT_EQ(ex->hitSounds().size(), 3u);  // Siren twice and the stock Ding
    ASSERT_EQ(ex->soundExports().size(), 1u);
    EXPECT_EQ(ex->soundExports()[0].base, "Siren");
    ASSERT_TRUE(ex->exportToFolder()) << testsupport::logPage();
    const Archive a = readArchive(out + "/Drill.kvz");
    EXPECT_EQ(a.comment, "Kelvane Export");
    // The order is part of the check. The range card's token list comes before the card and its
    // page. Targets and objects get no folder entry of their own, and the sound entries are
    // written with backslashes.
    EXPECT_EQ(a.names, (Names{"Courses/", "Courses/Custom/", "Courses/Custom/Drill.crs", "RangeCards/",
                              "RangeCards/Mine_TokenList.txt", "RangeCards/Mine.rcf", "RangeCards/MinePage.bmp",
                              "Backgrounds/", "Backgrounds/Desert.png", "Backgrounds/Desert_preview.png",
                              "Targets/Mine.png", "Targets/Mine.dat", "Targets/Mine.ini", "Targets/Mine_preview.png",
                              "Objects/Wall.png", "Objects/Wall.dat", "Objects/Wall_preview.png", "Sounds/",
                              "Sounds\\User/", "Sounds\\User\\Siren.wav", "Sounds\\User\\Siren.dat"}));
    EXPECT_EQ(dialogs.titles, (Names{"SelectCourseExportFolder"}));
}

TEST_F(ArchiveTest, ExportedCourseImportsWholeIntoAFreshTree) {
    makeCustomCourse();
    auto ex = exportDrill();
    ASSERT_NE(ex, nullptr);
    ASSERT_TRUE(ex->exportToFolder());
    const std::string archive = out + "/Drill.kvz";
    // The names in the archive drive the comparison below, so a file that is packed but not
    // imported cannot go unnoticed.
    const Names packed = readArchive(archive).names;

    const std::string freshWork = testsupport::copyDataTree(fresh);
    const auto before = snapshot(freshWork);
    // The import writes relative to the working folder, so it has to stand in the fresh tree from
    // here on.
    testsupport::ScopedCwd into(freshWork);
    dialogs.file = archive;
    ASSERT_NE(CourseImport::create(), nullptr) << testsupport::logPage();
    // No message may appear: the fresh tree is a full copy, so no stock file is missing.
    EXPECT_TRUE(info.messages.empty());
    const auto after = snapshot(freshWork);
    size_t added = 0;
    for (std::string name : packed) {
        // Sound entries carry backslashes, while the snapshot uses slashes.
        std::replace(name.begin(), name.end(), '\\', '/');
        // Folder entries have no content to compare and must not be counted as added files.
        if (name.back() == '/') continue;
        SCOPED_TRACE(name);
        ASSERT_TRUE(after.count(name));
        EXPECT_EQ(after.at(name), testsupport::readText(work + "/" + name));
        ++added;
    }
    // Nothing else changed, and every stock file is as it was.
    for (const auto& [name, content] : before) {
        ASSERT_TRUE(after.count(name)) << name;
        EXPECT_EQ(after.at(name), content) << name;
    }
    // Folders count in the snapshot too. Courses/Custom is the one new folder, since the others
    // that the archive names were there before.
    EXPECT_EQ(after.size(), before.size() + added + 1);  // + the new category folder
    EXPECT_FALSE(after.count("Sounds/User/Other.wav"));  // a face sound is not collected
}

// The background's thumbnail goes along only as base + "_preview.png", and
// only when it is there.
TEST_F(ArchiveTest, BackgroundThumbnailOnlyAsPng) {
    struct Case {
        const char* what;
        std::vector<std::string> files;
        Names entries;
    } cases[] = {
        {"png thumbnail", {"Backgrounds/Dune.jpg", "Backgrounds/Dune_preview.png"},
         {"Backgrounds/", "Backgrounds/Dune.jpg", "Backgrounds/Dune_preview.png"}},
        {"jpg thumbnail", {"Backgrounds/Dune.jpg", "Backgrounds/Dune_preview.jpg"}, {"Backgrounds/", "Backgrounds/Dune.jpg"}},
        {"no thumbnail", {"Backgrounds/Dune.jpg"}, {"Backgrounds/", "Backgrounds/Dune.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All three variants are removed first. A thumbnail left by the case before would
        // otherwise be packed in a case that expects none.
        for (const char* f : {"Backgrounds/Dune.jpg", "Backgrounds/Dune_preview.png", "Backgrounds/Dune_preview.jpg"}) {
            fs::remove(work + "/" + f);
        }
        // Each file holds its own path as content.
        for (const std::string& f : c.files) put(f, f);
        put("Courses/Custom/Dune.crs", courseXml(stages("Dune.jpg", {target("B27.png", "None")})));
        auto ex = CourseExport::exportCourse("Custom", "Dune");
        ASSERT_NE(ex, nullptr) << testsupport::logPage();
        // Writing straight to the folder skips the dialog, which this test does not need.
        ASSERT_TRUE(ex->writeArchive(out)) << testsupport::logPage();
        // These three entries open the archive in each case; only the background part differs.
        Names expected{"Courses/", "Courses/Custom/", "Courses/Custom/Dune.crs"};
        expected.insert(expected.end(), c.entries.begin(), c.entries.end());
        EXPECT_EQ(readArchive(out + "/Dune.kvz").names, expected);
    }
}

TEST_F(ArchiveTest, MediaCoursesCarryOnlyTheirMedia) {
    struct Case {
        const char* what;
        const char* media;
        std::vector<std::string> files;
        std::vector<std::string> stock;
        Names entries;
    } cases[] = {
        {"one file", "clip.mp4", {"Media/clip.mp4"}, {}, {"Media/", "Media/clip.mp4"}},
        {"stock file", "clip.mp4", {"Media/clip.mp4"}, {"clip.mp4"}, {}},
        {"sequence", "seq", {"Media/seq/1.png", "Media/seq/2.png"}, {"seq/1.png"}, {"Media/seq/", "Media/seq/2.png"}},
        {"stock sequence", "seq", {"Media/seq/1.png"}, {"seq/1.png"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is rebuilt for each case, because files of the case before would be taken for
        // part of the sequence.
        fs::remove_all(work + "/Media");
        for (const std::string& f : c.files) put(f, f);
        put("Media/IncludedFiles.xml", stockList(c.stock));
        // The course also names a range card and a background and has no stage. In a course
        // without media that would be an error, but here none of it is looked at or packed.
        put("Courses/Custom/Movie.crs", courseXml(std::string("\t<Media>") + c.media + "</Media>\r\n" +
                                                  "\t<RangeCard>Mine.rcf</RangeCard>\r\n" + stages("Desert.png", {})));
        auto ex = CourseExport::exportCourse("Custom", "Movie");
        ASSERT_NE(ex, nullptr) << testsupport::logPage();
        ASSERT_TRUE(ex->writeArchive(out)) << testsupport::logPage();
        Names expected{"Courses/", "Courses/Custom/", "Courses/Custom/Movie.crs"};
        expected.insert(expected.end(), c.entries.begin(), c.entries.end());
        EXPECT_EQ(readArchive(out + "/Movie.kvz").names, expected);
    }
}

TEST_F(ArchiveTest, CollectionFailures) {
    // The cases follow the structure inwards: file, root, stages, background, stage, targets. Each
    // one is complete up to the part that is missing, so the message shows how far the collection
    // got.
    struct Case {
        const char* what;
        std::string content;  // empty: no course file
        const char* message;
    } cases[] = {
        {"missing file", "", "Unable to load scene"},
        {"not XML", "<Course><Stages>", "Unable to load scene"},
        {"no Course", "<Other/>", "Course file is corrupt"},
        {"no Stages", courseXml(""), "Unable to find stages in scene"},
        {"no background", courseXml(stages("", {target("B27.png", "None")})), "Unable to find background in scene"},
        {"no stage", courseXml(stages("Desert.png", {})), "Unable to find stage in scene"},
        {"stage without targets",
         courseXml("\t<Stages><Background><Image>x.png</Image></Background><Stage><Name>S</Name></Stage></Stages>"),
         "Unable to find targets in scene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Several cases expect the same text, so a message left from the case before would hide a
        // missing one.
        testsupport::resetLog();
        // The course file is deleted before each case. An empty content then means that there is
        // none.
        fs::remove(work + "/Courses/Custom/Bad.crs");
        if (!c.content.empty()) put("Courses/Custom/Bad.crs", c.content);
        EXPECT_EQ(CourseExport::exportCourse("Custom", "Bad"), nullptr);
        EXPECT_TRUE(testsupport::logContains(c.message)) << testsupport::logPage();
    }
    testsupport::resetLog();
    // Without its stock list the target catalogue cannot be built. The export is refused although
    // the course itself is complete, as stock files could no longer be told from our own.
    fs::remove_all(work + "/Targets/IncludedFiles.xml");
    put("Courses/Custom/Ok.crs", courseXml(stages("Desert.png", {target("B27.png", "None")})));
    EXPECT_EQ(CourseExport::exportCourse("Custom", "Ok"), nullptr);  // a catalogue cannot be built
}

TEST_F(ArchiveTest, FailedExportLeavesAnOlderArchiveAlone) {
    makeCustomCourse();
    // A plain text is enough as the older archive, since only its bytes are compared.
    testsupport::writeText(out + "/Drill.kvz", "older archive");
    // Each case removes one file that the archive needs. An empty message list marks the files
    // whose absence may show at either of two moments.
    struct Case {
        const char* what;
        const char* remove;
        Names messages;
    } cases[] = {
        {"token list", "RangeCards/Mine_TokenList.txt", {}},
        {"target thumbnail", "Targets/Mine_preview.png", {"Unable to add target thumbnail to zip file"}},
        {"object record", "Objects/Wall.dat", {"Unable to add target dat to zip file"}},
        {"sound wave", "Sounds/User/Siren.wav", {"Unable to add user sound wave to zip file"}},
        {"background", "Backgrounds/Desert.png", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The content is kept and put back at the end of the round, so each case lacks exactly one
        // file.
        const std::string kept = testsupport::readText(work + "/" + c.remove);
        fs::remove(work + "/" + c.remove);
        testsupport::resetLog();
        auto ex = exportDrill();
        // Collecting the names succeeds, as the missing file is noticed only when the archive is
        // written.
        ASSERT_NE(ex, nullptr);
        EXPECT_FALSE(ex->exportToFolder());
        for (const std::string& m : c.messages) EXPECT_TRUE(testsupport::logContains(m)) << m << testsupport::logPage();
        if (c.messages.empty()) {
            // A missing source fails when it is made or, at the latest, when the archive is written.
            EXPECT_TRUE((testsupport::logContains("Unable to create zip source file") &&
                         (testsupport::logContains("Unable to add range card to zip file") ||
                          testsupport::logContains("Unable to add background to zip file"))) ||
                        testsupport::logContains("Unable to close zip file"))
                << testsupport::logPage();
        }
        EXPECT_TRUE(testsupport::readText(out + "/Drill.kvz") == "older archive");
        // The output folder must hold the older archive and nothing else, so a temporary file has
        // to be removed on failure too.
        EXPECT_EQ(snapshot(out).size(), 1u);  // no half-written archive beside it
        put(c.remove, kept);
    }
    dialogs.folder.clear();  // cancelled
    // A cancelled dialog counts as a failed export, and the older archive stays as well.
    EXPECT_FALSE(exportDrill()->exportToFolder());
    EXPECT_TRUE(testsupport::readText(out + "/Drill.kvz") == "older archive");
}

TEST_F(ArchiveTest, ExportNeverPacksNamesOutsideTheDataFolders) {
    // This file really exists in the working folder. Its absence from the archive is therefore due
    // to the refusal and not to a missing source.
    put("Secret.png", "secret");
    put("Targets/Safe.png", "safe");
    put("Targets/Safe.dat", targetRecord("Targets\\Safe.png", "Safe", 0));
    put("Targets/Safe_preview.png", "s");
    // The course names outside files in each field that leads to a file, by climbing, absolute,
    // drive-letter and backslash paths. One ordinary target among them shows that the rest is
    // still packed.
    put("Courses/Custom/Evil.crs",
        courseXml("\t<RangeCard>../../etc/passwd</RangeCard>\r\n" +
                  stages("/etc/hostname", {target("../Secret.png", "None") + target("C:\\Secret.png", "None") +
                                           target("Safe.png", "None") + target("..\\Secret.png", "None", "Object")})));
    auto ex = CourseExport::exportCourse("Custom", "Evil");
    ASSERT_NE(ex, nullptr);
    // A bad name inside the course is skipped and logged, and the export goes on.
    ASSERT_TRUE(ex->writeArchive(out)) << testsupport::logPage();
    EXPECT_EQ(readArchive(out + "/Evil.kvz").names,
              (Names{"Courses/", "Courses/Custom/", "Courses/Custom/Evil.crs", "Targets/Safe.png", "Targets/Safe.dat",
                     "Targets/Safe_preview.png"}));
    EXPECT_TRUE(testsupport::logContains("outside the data folders"));
    // A bad category or course name is different: it would decide which file is read, so the
    // export is refused outright.
    EXPECT_EQ(CourseExport::exportCourse("..", "Evil"), nullptr);
    EXPECT_EQ(CourseExport::exportCourse("Custom", "../Evil"), nullptr);
}

TEST_F(ArchiveTest, ImportChecksTheComment) {
    struct Case {
        const char* what;
        const char* comment;
        const char* message;
    } cases[] = {
        {"trailing blank", "Kelvane Export ", "File is not correct import type"},
        {"no comment", nullptr, "File is not correct import type"},
        {"other comment", "Export", "File is not correct import type"},
    };
    const std::string archive = out + "/a.kvz";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::resetLog();
        buildArchive(archive, c.comment, {{"Targets/New.png", "png"}});
        dialogs.file = archive;
        EXPECT_EQ(CourseImport::create(), nullptr);
        EXPECT_TRUE(testsupport::logContains(c.message)) << testsupport::logPage();
        // The entry itself is a valid one, so its absence shows that the comment is checked before
        // anything is written.
        EXPECT_FALSE(fs::exists(work + "/Targets/New.png"));
    }
    testsupport::writeText(archive, "not a zip");
    EXPECT_EQ(CourseImport::create(), nullptr);
    EXPECT_TRUE(testsupport::logContains("Unable to open imported course zip file"));
    // The right comment and no entry: a complete import that writes nothing.
    // (libzip writes no file for an archive without entries: the bare end record.)
    std::string empty = std::string("PK\x05\x06", 4) + std::string(16, '\0') + std::string("\x0e\0", 2) + "Kelvane Export";
    testsupport::writeText(archive, empty);
    const auto before = snapshot(work);
    EXPECT_NE(CourseImport::create(), nullptr);
    EXPECT_TRUE(snapshot(work) == before);
}

TEST_F(ArchiveTest, HostileArchivesWriteNothing) {
    const std::string archive = out + "/h.kvz";
    // The valid entries come before the bad one. An import that wrote as it went along would leave
    // Good.png behind.
    const std::vector<Entry> good = {{"Targets/", "", true}, {"Targets/Good.png", "good"}};
    struct Case {
        const char* what;
        Entry bad;
    } cases[] = {
        {"zip slip", {"../../../evil.png", "evil"}},
        {"zip slip inside", {"Courses/../../evil.crs", "evil"}},
        {"backslash slip", {"Targets\\..\\..\\evil.png", "evil"}},
        {"absolute", {"/tmp/evil.png", "evil"}},
        {"absolute backslash", {"\\tmp\\evil.png", "evil"}},
        {"drive letter", {"C:evil.png", "evil"}},
        {"settings", {"Settings.ini", "[x]"}},
        {"translations", {"Translations/English.ini", "[x]"}},
        {"program sounds", {"Sounds/Shot.wav", "RIFF"}},
        {"too deep", {"Targets/a/b.png", "png"}},
        {"control character", {"Targets/a\x01.png", "png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::resetLog();
        std::vector<Entry> entries = good;
        entries.push_back(c.bad);
        buildArchive(archive, "Kelvane Export", entries);
        // The snapshot is taken after the archive is built and just before the import, so any
        // difference comes from the import.
        const auto before = snapshot(work);
        dialogs.file = archive;
        EXPECT_EQ(CourseImport::create(), nullptr);
        EXPECT_TRUE(testsupport::logContains("Refusing archive entry")) << testsupport::logPage();
        EXPECT_TRUE(snapshot(work) == before);
        // The snapshot covers the working folder alone, so the folder of the temporary tree is
        // checked on its own.
        EXPECT_FALSE(fs::exists(source.path() + "/evil.png"));
    }
}

TEST_F(ArchiveTest, HugeDeclaredSizesAreRefused) {
    const std::string archive = out + "/big.kvz";
    buildArchive(archive, "Kelvane Export", {{"Targets/Good.png", "good"}, {"Targets/Big.png", "0123456789"}});
    // Declare 4 GB for the second entry, in its local and its central header.
    std::string bytes = testsupport::readText(archive);
    // Each record with the given signature is visited, and only the one whose name is
    // "Targets/Big.png" (15 characters) is changed. Comparing the name also skips signature bytes
    // that occur by chance elsewhere.
    auto patch = [&](const std::string& signature, size_t sizeOffset, size_t nameOffset) {
        for (size_t at = bytes.find(signature); at != std::string::npos; at = bytes.find(signature, at + 1)) {
            if (bytes.compare(at + nameOffset, 15, "Targets/Big.png") != 0) continue;
            // The four bytes give 0xF0F0F0F0, a declared size of 4,042,322,160 for an entry that
            // holds ten bytes.
            for (int i = 0; i < 4; ++i) bytes[at + sizeOffset + i] = '\xF0';
        }
    };
    // In the central header the unpacked size is at 24 and the name at 46; in the local header
    // they are at 22 and 30. Both are changed so that they agree and the size itself is the reason
    // for the refusal.
    patch(std::string("PK\x01\x02", 4), 24, 46);
    patch(std::string("PK\x03\x04", 4), 22, 30);
    testsupport::writeText(archive, bytes);
    const auto before = snapshot(work);
    dialogs.file = archive;
    EXPECT_EQ(CourseImport::create(), nullptr);
    EXPECT_TRUE(testsupport::logContains("Refusing oversized archive entry")) << testsupport::logPage();
    EXPECT_TRUE(snapshot(work) == before);
}

// An entry that cannot be read, after new folders and files: the import fails
// and leaves the tree as it was, without the new folders.
TEST_F(ArchiveTest, AnEntryThatCannotBeReadLeavesNoNewFolderOrFileBehind) {
    // The media folder must exist, or the sequence would fail for want of it before the broken
    // entry is reached.
    fs::create_directories(work + "/Media");
    const std::string archive = out + "/broken.kvz";
    // The broken entry comes last, after two new folders, new files and a stock picture that the
    // archive would replace. All of that has to be back in its old state afterwards.
    buildArchive(archive, "Kelvane Export",
                 {{"Courses/New/", "", true},
                  {"Courses/New/A.crs", "<Course/>"},
                  {"Targets/B27.png", "replaced"},
                  {"Media/seq/", "", true},
                  {"Media/seq/1.png", "one"},
                  {"Media/seq/2.png", std::string(4096, 't')}});
    std::string bytes = testsupport::readText(archive);
    const std::string header("PK\x03\x04", 4);
    for (size_t at = bytes.find(header); at != std::string::npos; at = bytes.find(header, at + 1)) {
        if (bytes.compare(at + 30, 15, "Media/seq/2.png") != 0) continue;
        // The length of the extra field stands at 28 and 29 of the local header, low byte first.
        // The data begins after the 30 fixed bytes, the name and this field.
        const size_t extra = static_cast<unsigned char>(bytes[at + 28]) | static_cast<unsigned char>(bytes[at + 29]) << 8;
        // The name has 15 characters, so with an extra field of length 0 this is byte 46 of the
        // record, the second one of the data. A XOR with a value other than zero is sure to change
        // it.
        bytes[at + 30 + 15 + extra + 1] ^= 0x5A;  // inside the packed data
    }
    testsupport::writeText(archive, bytes);
    const auto before = snapshot(work);
    dialogs.file = archive;
    EXPECT_EQ(CourseImport::create(), nullptr);
    EXPECT_TRUE(testsupport::logContains("Unable to read from zip file")) << testsupport::logPage();
    EXPECT_TRUE(snapshot(work) == before);
    // The snapshot would show these folders too; the separate checks name the one that was left
    // behind.
    EXPECT_FALSE(fs::exists(work + "/Courses/New"));
    EXPECT_FALSE(fs::exists(work + "/Media/seq"));
}

// A zip bomb: about 1 MB on the disk, 1,000 entries of 1 MiB of zeros each.
// The total it declares is refused before anything is written.
TEST_F(ArchiveTest, AnArchiveDeclaringFarMoreThanItHoldsIsRefusedWhole) {
    const std::string archive = out + "/bomb.kvz";
    // One block of 1,048,576 zeros serves all the entries. The sources borrow it, so it has to
    // live until the archive is closed.
    const std::string zeros(1 << 20, '\0');
    int error = 0;
    zip_t* z = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_TRUE(z);
    zip_set_archive_comment(z, "Kelvane Export", 14);
    for (int i = 0; i < 1000; ++i) {
        zip_source_t* src = zip_source_buffer(z, zeros.data(), zeros.size(), 0);
        const std::string name = "Targets/Z" + std::to_string(i) + ".png";
        ASSERT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_RAW), 0);
        // The loop number is also the entry's index, because the archive starts empty and entries
        // are added in order.
        zip_set_file_compression(z, static_cast<zip_uint64_t>(i), ZIP_CM_DEFLATE, 9);
    }
    ASSERT_EQ(zip_close(z), 0);
    // This makes sure that the archive is small on the disk, so the refusal must rest on the
    // declared sizes and not on the file's own.
    ASSERT_LT(fs::file_size(archive), 2u << 20);
    const auto before = snapshot(work);
    dialogs.file = archive;
    EXPECT_EQ(CourseImport::create(), nullptr);
    // The sum is 1000 * 1,048,576 = 1,048,576,000 bytes, so the message has to give the total of
    // all entries rather than the size of one.
    EXPECT_TRUE(testsupport::logContains("that unpacks to 1048576000 bytes")) << testsupport::logPage();
    EXPECT_TRUE(snapshot(work) == before);
}

TEST_F(ArchiveTest, ArchivesBeyondTheCapsAreRefusedWhole) {
    const std::string archive = out + "/caps.kvz";
    // The contents add up to 8 + 8 + 1 = 17 bytes in three entries, which is exactly what the
    // first case permits.
    buildArchive(archive, "Kelvane Export",
                 {{"Targets/A.png", "12345678"}, {"Targets/B.png", "12345678"}, {"Targets/C.dat", "1"}});
    struct Case {
        const char* what;
        CourseImport::Limits limits;
        bool imports;
    } cases[] = {
        {"within both caps", {17, 3, 100}, true},
        {"one byte too many", {16, 3, 100}, false},
        {"one entry too many", {17, 2, 100}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case imports this picture. It is removed before the next snapshot, so that its
        // absence can show a refusal.
        fs::remove(work + "/Targets/A.png");
        CourseImport::setLimits(c.limits);
        const auto before = snapshot(work);
        dialogs.file = archive;
        EXPECT_EQ(CourseImport::create() != nullptr, c.imports);
        // An accepted import may change the tree, so the comparison applies to the refused cases
        // only.
        if (!c.imports) {
            EXPECT_TRUE(snapshot(work) == before);
        }
        EXPECT_EQ(fs::exists(work + "/Targets/A.png"), c.imports);
    }
    // The limits are static and would otherwise stay in force for later tests in the same process.
    CourseImport::setLimits(CourseImport::Limits());
}

// The case-insensitive lookup reads each folder once per import, so an archive
// of many entries in one folder imports in a time that grows with its size.
TEST_F(ArchiveTest, ManyEntriesInOneFolderImportInLinearTime) {
    // The name is also part of each file name, so the second run adds new files instead of
    // replacing those of the first.
    auto timeImport = [&](int entries, const std::string& name) {
        const std::string archive = out + "/" + name;
        std::vector<Entry> list;
        list.push_back({"targets/", "", true});  // the folder is "Targets": found without regard to case
        for (int i = 0; i < entries; ++i) list.push_back({"targets/" + name + std::to_string(i) + ".dat", "d"});
        buildArchive(archive, "Kelvane Export", list);
        dialogs.file = archive;
        // The clock starts after the archive is built, so only the import is measured.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_NE(CourseImport::create(), nullptr);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // The smaller import has to run first: the larger one then works in a folder that is already
    // filled.
    const double small = timeImport(5000, "s");
    const double large = timeImport(20000, "l");
    std::printf("import of 5,000 entries %.2f s, of 20,000 entries %.2f s\n", small, large);
    EXPECT_TRUE(fs::exists(work + "/Targets/l19999.dat"));
    // The entries say "targets", but the files must land in the existing "Targets" without a
    // second folder beside it.
    EXPECT_FALSE(fs::exists(work + "/targets"));
    // Four times the entries in a folder that already holds 5,000: a lookup per
    // file would take about sixteen times as long.
    EXPECT_LT(large, 8.0 * small + 1.0);
    // An absolute bound as well, since a slow small import would loosen the relative one.
    EXPECT_LT(large, 60.0);
}

TEST(FolderListings, OneListingPerFolderAndCreatedNamesAreFound) {
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd(dir.path());
    // The folder exists before the cache object does, so its name is found by reading a listing
    // and not because it was entered on creation.
    ASSERT_TRUE(createDirectory("Targets"));
    FolderListingCache listings;
    // The lower-case spelling makes each write look up the folder. The new names have to be added
    // to the listing already read, or the count below would grow with the number of files.
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(writeFileWhole("targets/F" + std::to_string(i) + ".png", "x"));
    EXPECT_EQ(listings.listingsRead(), 2u);  // the working folder and Targets
    // Each part of the path is matched without regard to case and replaced by the real spelling,
    // including a file created after the listing was read.
    EXPECT_EQ(resolvePath("TARGETS/f7.PNG"), "Targets/F7.png");
    ASSERT_TRUE(createDirectory("targets/Sub"));
    // The new folder is found by its real name. The file does not exist, so its part stays as it
    // was asked for.
    EXPECT_EQ(resolvePath("Targets/SUB/x.png"), "Targets/Sub/x.png");
    ASSERT_TRUE(deleteFile("Targets/F7.png"));
    // A deleted name must leave the listing: the folder part is still corrected, but the file part
    // keeps the spelling of the caller.
    EXPECT_EQ(resolvePath("TARGETS/f7.PNG"), "Targets/f7.PNG");
    // The third listing is that of Targets/Sub. Creating and deleting names made none of the
    // earlier ones be read again.
    EXPECT_EQ(listings.listingsRead(), 3u);
}

TEST_F(ArchiveTest, EntryNamesAndKinds) {
    const std::string archive = out + "/n.kvz";
    buildArchive(archive, "Kelvane Export",
                 {{"Targets\\Back.png", "back"},
                  {"Targets/Caf\xe9.png", "cafe"},  // Windows-1252
                  {"Targets/Ok\xc3\xa9.png", "utf8"},
                  {"Targets/Tool.exe", "MZ"},
                  {"Targets/Empty.png", ""},
                  {"Courses/", "", true},
                  {"Courses/New/", "", true},
                  {"Courses/New/A.crs", "<Course/>"},
                  {"Sounds\\User/", "", true},
                  {"Sounds\\User\\S.wav", "RIFF"}});
    dialogs.file = archive;
    ASSERT_NE(CourseImport::create(), nullptr) << testsupport::logPage();
    EXPECT_EQ(testsupport::readText(work + "/Targets/Back.png"), "back");
    EXPECT_EQ(testsupport::readText(work + "/Targets/Caf\xc3\xa9.png"), "cafe");
    EXPECT_EQ(testsupport::readText(work + "/Targets/Ok\xc3\xa9.png"), "utf8");
    // A file type that does not belong and an empty file are passed over, and the import still
    // succeeds. A name leading outside the folders would refuse the whole archive instead.
    EXPECT_FALSE(fs::exists(work + "/Targets/Tool.exe"));
    EXPECT_FALSE(fs::exists(work + "/Targets/Empty.png"));
    EXPECT_EQ(testsupport::readText(work + "/Courses/New/A.crs"), "<Course/>");
    // The folder entry mixes both separators, and the file still arrives in the ordinary sound
    // folder.
    EXPECT_EQ(testsupport::readText(work + "/Sounds/User/S.wav"), "RIFF");
}

TEST_F(ArchiveTest, SequenceWithoutMediaFolderFails) {
    // The import creates the folder of a sequence but not the media folder above it, so without
    // that folder it has to fail with a message.
    fs::remove_all(work + "/Media");
    const std::string archive = out + "/m.kvz";
    buildArchive(archive, "Kelvane Export", {{"Media/seq/", "", true}, {"Media/seq/1.png", "png"}});
    dialogs.file = archive;
    EXPECT_EQ(CourseImport::create(), nullptr);
    EXPECT_TRUE(testsupport::logContains("Unable to create imported file"));
}

TEST_F(ArchiveTest, MissingStockFilesStopOrdinaryArchives) {
    buildArchive(out + "/x.kvz", "Kelvane Export", {{"Targets/New.png", "new"}});
    // The same bytes lie under two names, so only the file name can explain why one is refused and
    // the other imported.
    fs::copy_file(out + "/x.kvz", out + "/KelvaneResources.kvz");
    // One missing stock picture is enough to stop an ordinary archive. The user is told so, and no
    // entry is written.
    fs::remove(work + "/Targets/B27.png");
    dialogs.file = out + "/x.kvz";
    EXPECT_EQ(CourseImport::create(), nullptr);
    EXPECT_EQ(info.messages, (Names{"DefaultResourcesMissing|OK"}));
    EXPECT_FALSE(fs::exists(work + "/Targets/New.png"));
    dialogs.file = out + "/KelvaneResources.kvz";
    // This dialog also changes the current folder, so the test shows that the import returns to
    // the working folder before it writes.
    dialogs.wanderTo = out;
    EXPECT_NE(CourseImport::create(), nullptr);
    EXPECT_EQ(fs::current_path().string(), fs::path(work).string());  // the working folder comes back
    // The start folder may end with a slash, while the current path has none, so closing slashes
    // are cut before the two are compared.
    std::string start = dialogs.startFolder;
    while (start.size() > 1 && start.back() == '/') start.pop_back();
    EXPECT_EQ(start, fs::current_path().string());
    EXPECT_EQ(testsupport::readText(work + "/Targets/New.png"), "new");
    // An empty path makes the dialog report a cancel, and the import then gives no object.
    dialogs.file.clear();  // cancelled
    EXPECT_EQ(CourseImport::create(), nullptr);
}
