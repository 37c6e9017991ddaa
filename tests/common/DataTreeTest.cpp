// The shipped data tree is read by the settings stores, the translations and the
// media catalogue without a single log entry, and its media agree with their records.
#include "common/File.h"
#include "common/GlobalSettings.h"
#include "common/MediaCtrl.h"
#include "common/Options.h"
#include "common/ProgramSettings.h"
#include "common/Strings.h"
#include "common/Translations.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <stb_image.h>

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

// Runs each test inside its own copy of the data tree, with the working folder set to that copy.
// Relative paths such as "Translations" or "Targets/" therefore resolve there, and a test that
// saves a file does not touch the source tree.
class DataTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests end by asserting that no "Error: " entry exists, so entries left by an earlier
        // test must go first.
        resetLog();
        bin = copyDataTree(dir);
        cwd.reset(new ScopedCwd(bin));
    }
    void TearDown() override {
        // The working folder is left here, before the fixture's members are destroyed and the
        // temporary folder with them.
        cwd.reset();
        resetLog();
    }
    TempDir dir;
    std::string bin;
    std::unique_ptr<ScopedCwd> cwd;
};

TEST_F(DataTreeTest, SettingsAndTranslationsReadCleanly) {
    auto global = GlobalSettings::create(GlobalSettings::defaultPath());
    ASSERT_TRUE(global);
    EXPECT_FALSE(global->loadFailed());
    EXPECT_EQ(global->language, "English");
    // The text is kept before saving, so that loading and saving again must reproduce the file
    // byte for byte.
    std::string before = readText(GlobalSettings::defaultPath());
    ASSERT_TRUE(global->save());
    EXPECT_EQ(readText(GlobalSettings::defaultPath()), before) << "the shipped file is what a save writes";

    auto options = Options::create(false);
    EXPECT_TRUE(options->shootToStart);
    auto program = ProgramSettings::create(false);
    EXPECT_EQ(program->LaneCount, 1);

    auto t = Translations::create("Translations", global->language);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->language(), "English");
    const char* keys[] = {"PressSpace", "PressSpaceOrShoot", "StageComplete", "StageCompleteNoAAR", "TimestampLabel",
                          "ResetButton", "ProneButton", "Prone", "Normal", "SaveButton", "ExitButton",
                          "SentToPrinter", "PrintStatus", "PrintFailed", "NoPrinter", "ResultsNotSaved", "ResultsFile", "Version", "NoneTitle", "NewTargetTitle",
                          "NewObjectTitle", "SelectCourseExportFolder", "SelectCourseToImport",
                          "DefaultResourcesMissing", "CourseExported", "CourseImported", "OK"};
    for (const char* key : keys) {
        std::string text = t->translate(key);
        EXPECT_FALSE(text.empty()) << key;
        // A few keys are their own English texts.
        bool ownText = std::string(key) == "Prone" || std::string(key) == "Normal" || std::string(key) == "Version" ||
                       std::string(key) == "OK";
        if (!ownText) {
            // Only the four keys named above may read back as themselves; for the others a text
            // equal to its key counts as a missing translation.
            EXPECT_NE(text, key) << key;
        }
    }
    EXPECT_EQ(t->translate("TimestampLabel"), "Timestamp: %s");
    EXPECT_EQ(t->translate("Are you sure you want to exit?"), "Are you sure you want to exit?");
    EXPECT_FALSE(logContains("Error: ")) << logPage();
}

TEST_F(DataTreeTest, CatalogueRecordsMatchTheirPictures) {
    auto media = CMediaCtrl::create();
    ASSERT_TRUE(media);
    EXPECT_EQ(media->count(CMediaCtrl::Targets), 5);
    EXPECT_EQ(media->count(CMediaCtrl::Backgrounds), 4);
    EXPECT_EQ(media->count(CMediaCtrl::Objects), 4);
    EXPECT_EQ(media->count(CMediaCtrl::UserSounds), 4);
    size_t kinds = 0;
    // Only the sum over the kinds is checked: an entry that moves to another kind goes unnoticed,
    // while a lost or doubled one changes the total.
    for (int k = 0; k < CMediaCtrl::kKinds; ++k) kinds += media->kindList(k).size();
    EXPECT_EQ(kinds, 5u);

    for (int type = 0; type < CMediaCtrl::kMediaTypes; ++type) {
        for (int i = 0; i < media->count(type); ++i) {
            const MediaEntry* e = media->item(type, i);
            std::string path = wideToUtf8(e->path);
            EXPECT_TRUE(fileExists(path, true)) << path;
            // The catalogue name is the file name without folder and extension, so
            // "Targets/man.v2.png" would have to be listed as "man.v2".
            EXPECT_EQ(fileBaseName(path), wideToUtf8(e->name));
        }
    }

    for (int i = 0; i < media->count(CMediaCtrl::Targets); ++i) {
        std::string picture = wideToUtf8(media->item(0, i)->path);
        TargetRecord record;
        ASSERT_TRUE(CMediaCtrl::readTarget(media->item(0, i)->path, record, true)) << picture;
        EXPECT_GT(record.width, 0.0f);
        EXPECT_GT(record.height, 0.0f);
        ASSERT_FALSE(record.zones.empty()) << picture;
        int w = 0, h = 0, n = 0;
        // The last argument makes stb_image deliver four bytes per pixel whatever the file holds,
        // which the index arithmetic below relies on; n receives the file's own channel count and
        // is not used.
        unsigned char* pixels = stbi_load(resolvePath(picture).c_str(), &w, &h, &n, 4);
        ASSERT_TRUE(pixels) << picture;
        // The cast keeps the division from being an integer one. A 400 by 600 picture gives 0.667
        // and fits a record of 0.5 by 0.75; the tolerance is absolute.
        EXPECT_NEAR(static_cast<float>(w) / h, record.width / record.height, 0.02f) << picture;
        for (size_t z = 0; z < record.zones.size(); ++z) {
            const auto& pts = record.zones[z].points;
            float cx = 0, cy = 0;
            // Zone points are fractions of the picture's width and height. Their mean serves as
            // the centre, which lies inside any convex zone.
            for (const auto& p : pts) cx += p.x / pts.size(), cy += p.y / pts.size();
            int index = -1, value = 0;
            // The index found is not compared with z, so a hit on another zone that covers the
            // same point passes too.
            EXPECT_TRUE(CMediaCtrl::hitTestZones(cx, cy, &record, index, value)) << picture << " zone " << z;
            EXPECT_GT(value, 0);
            // Every zone lies on the opaque face of its picture.
            for (const auto& p : pts) {
                // Each corner is moved 3 percent towards the centre, so that the sample does not
                // fall on the soft edge of the picture: x = 0.1 with a centre of 0.5 gives 0.112.
                float u = p.x + (cx - p.x) * 0.03f, v = p.y + (cy - p.y) * 0.03f;
                // A coordinate of exactly 1.0 would give column w, one past the row; with w = 400
                // it is held at 399.
                int px = std::min(w - 1, static_cast<int>(u * w)), py = std::min(h - 1, static_cast<int>(v * h));
                EXPECT_GT(pixels[(py * w + px) * 4 + 3], 32) << picture << " zone " << z << " at " << u << "," << v;
            }
        }
        EXPECT_EQ(pixels[3], 0) << picture << ": the corner is transparent";
        // The checks since the picture was loaded are EXPECTs, which do not leave the test, so
        // this line is reached for each loaded picture.
        stbi_image_free(pixels);
    }

    for (int i = 0; i < media->count(CMediaCtrl::Objects); ++i) {
        ObjectRecord record;
        ASSERT_TRUE(CMediaCtrl::readObject(media->item(2, i)->path, record, true));
        EXPECT_GE(record.material, 1);
        EXPECT_LE(record.material, 7);
    }
    for (const char* stock : {"Targets/", "Backgrounds/", "Objects/", "Sounds/User/"})
        EXPECT_TRUE(fileExists(std::string(stock) + "IncludedFiles.xml", true)) << stock;
    // A plain PCM WAV header takes 44 bytes, so a file has to be larger than that to hold sound. A
    // missing file makes file_size throw, which also fails the test.
    for (const char* sound : {"Sounds/Shot.wav", "Sounds/Empty.wav", "Sounds/StartTone.wav", "Sounds/ParSound.wav"})
        EXPECT_GT(fs::file_size(sound), 44u) << sound;
    EXPECT_TRUE(fileExists("Backgrounds/Background4.png", true));
    EXPECT_FALSE(logContains("Error: ")) << logPage();
}

}  // namespace
