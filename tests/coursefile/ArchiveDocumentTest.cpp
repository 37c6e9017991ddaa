// A course written by the course document itself, exported with its own
// target, object and sound beside stock ones, and imported into a fresh tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include <zip.h>

#include "common/File.h"
#include "coursefile/Course.h"
#include "editor/render/EditorHooks.h"
#include "coursefile/Stage.h"
#include "coursefile/StageManager.h"
#include "coursefile/Target.h"
#include "coursefile/TargetManager.h"
#include "coursefile/archive/CourseArchive.h"
#include "editor/render/OffscreenRenderer.h"
#include "editor/render/ResourceManager.h"
#include "geometry/TargetScale.h"
#include "tests/coursefile/CatalogFixture.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using namespace editor;

namespace {

// Both dialogs accept at once with the path set beforehand, so cancelling is not played here.
class Dialogs : public ArchiveDialogs {
public:
    std::string folder, file;
    bool chooseFolder(const std::string&, std::string& out) override {
        out = folder;
        return true;
    }
    bool chooseFile(const std::string&, const std::string&, const std::string&, const std::string&,
                    std::string& out) override {
        out = file;
        return true;
    }
};

// Imports the archive into the working folder, chosen in the file dialog.
std::shared_ptr<CourseImport> importChosen(const std::string& archive) {
    Dialogs dialogs;
    dialogs.file = archive;
    // The hook holds a pointer to a local object, so it is set just for the import and cleared
    // before that object goes out of scope.
    setArchiveDialogs(&dialogs);
    std::shared_ptr<CourseImport> imported = CourseImport::create();
    setArchiveDialogs(nullptr);
    return imported;
}

std::map<std::string, std::string> filesBelow(const std::string& root) {
    // The map sorts by relative path, which fixes the order of the names compared later. Folders
    // are left out, so a new empty folder would not show.
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string rel = fs::relative(e.path(), root).string();
        // The log is written by the run itself and would differ between the trees.
        if (e.is_regular_file() && rel != "Log.html") files[rel] = testsupport::readText(e.path().string());
    }
    return files;
}

}  // namespace

TEST(ArchiveWithCourseDocument, SavedCourseTravelsWhole) {
    // The log, the editor hooks and the window size are shared by the whole process, so leftovers
    // of earlier tests are cleared first.
    testsupport::resetLog();
    resetEditorHooks();
    TargetScale::clearApplicationWindowSize();
    testsupport::TempDir source, out, fresh;
    const std::string work = testsupport::copyDataTree(source);
    const std::string freshWork = testsupport::copyDataTree(fresh);
    // Taken before the import, this is the measure for what was added and what was changed.
    const auto freshBefore = filesBelow(freshWork);
    {
        // The relative paths below start at the working folder. The scope ends before the import,
        // which runs in the other tree.
        testsupport::ScopedCwd cwd(work);
        auto renderer = std::make_shared<OffscreenRenderer>();
        ASSERT_TRUE(renderer->create());
        auto resources = ResourceManager::create();
        ASSERT_TRUE(resources);
        // The hooks are set before the course is created, since its targets need the resource
        // manager and the renderer to load their pictures.
        setOffscreenRenderer(renderer);
        setResourceManager(resources);

        // Our own target, object and sound, made from stock pictures.
        ASSERT_TRUE(copyFileWhole("Targets/B27.png", "Targets/Mine.png"));
        ASSERT_TRUE(copyFileWhole("Targets/B27_preview.png", "Targets/Mine_preview.png"));
        // A picture becomes a catalogued target through its record, which names it with a
        // backslash although the file is written with a slash. The object and the sound follow the
        // same pattern.
        testsupport::writeText(work + "/Targets/Mine.dat", cattest::targetRecord("Targets\\Mine.png", "Mine", 1));
        ASSERT_TRUE(copyFileWhole("Objects/Barrel.png", "Objects/Drum.png"));
        ASSERT_TRUE(copyFileWhole("Objects/Barrel_preview.png", "Objects/Drum_preview.png"));
        testsupport::writeText(work + "/Objects/Drum.dat", cattest::objectRecord("Objects\\Drum.png", "Drum", 1));
        ASSERT_TRUE(copyFileWhole("Sounds/User/Ding.wav", "Sounds/User/Gong.wav"));
        testsupport::writeText(work + "/Sounds/User/Gong.dat", cattest::mediaHeader("Sounds\\User\\Gong.wav", "Gong"));
        // The category folder is made by hand before the course is saved into it as
        // Courses/Travel/Trip.crs.
        fs::create_directories(work + "/Courses/Travel");

        auto course = CourseEditor::createNew("Travel", "Trip");
        ASSERT_TRUE(course);
        setCurrentCourse(course);
        StageManager& stages = *course->stageManager;
        ASSERT_TRUE(stages.setBackgroundImage("Background1.png"));
        ASSERT_EQ(stages.addStage(), 0);
        auto stage = stages.getStage(0);
        stage->setName("One");
        // One target is ours and one is stock, and the same goes for their sounds, so the export
        // has to tell them apart within a single stage.
        stage->addTarget("Mine", 400, 300, "Mine.png");
        stage->addTarget("Stock", 800, 300, "B27.png");
        stage->addObject("Drum", 640, 500, "Drum.png");
        stage->targets->targets[0]->setSound("Gong");
        stage->targets->targets[1]->setSound("Ding");
        // The export reads the course file, not the open document, so the course must be saved
        // first.
        ASSERT_TRUE(course->save()) << testsupport::logPage();

        Dialogs dialogs;
        dialogs.folder = out.path();
        setArchiveDialogs(&dialogs);
        auto ex = CourseExport::exportCourse("Travel", course->baseName);
        ASSERT_NE(ex, nullptr) << testsupport::logPage();
        ASSERT_TRUE(ex->exportToFolder()) << testsupport::logPage();
        setArchiveDialogs(nullptr);
        // The course and the hooks are released here, so the import starts without any editor
        // state from this tree.
        setCurrentCourse(nullptr);
        resetEditorHooks();
    }
    const std::string archive = out.path() + "/Trip.kvz";
    ASSERT_TRUE(fs::exists(archive));
    {
        testsupport::ScopedCwd cwd(freshWork);
        ASSERT_NE(importChosen(archive), nullptr) << testsupport::logPage();
    }
    // The fresh tree now holds exactly the course and our own files, equal to the originals.
    std::map<std::string, std::string> added;
    for (const auto& [name, content] : filesBelow(freshWork)) {
        auto was = freshBefore.find(name);
        // A name unknown before the import counts as added. A known one must still have its old
        // content, so an overwritten stock file would be reported.
        if (was == freshBefore.end()) {
            added[name] = content;
        } else {
            EXPECT_TRUE(was->second == content) << name << " changed";
        }
    }
    std::vector<std::string> names;
    for (const auto& [name, content] : added) {
        names.push_back(name);
        // Each added file is compared with the one in the exporting tree, the course file
        // included, so nothing may be rewritten on the way.
        EXPECT_TRUE(content == testsupport::readText(work + "/" + name)) << name;
    }
    // Stock files such as B27.png, Ding.wav and Background1.png must be absent although the course
    // uses them. The order is that of the map: '.' sorts before '_', so Drum.png precedes
    // Drum_preview.png.
    EXPECT_EQ(names, (std::vector<std::string>{"Courses/Travel/Trip.crs", "Objects/Drum.dat", "Objects/Drum.png",
                                               "Objects/Drum_preview.png", "Sounds/User/Gong.dat",
                                               "Sounds/User/Gong.wav", "Targets/Mine.dat", "Targets/Mine.png",
                                               "Targets/Mine_preview.png"}));
    testsupport::resetLog();
}

// A course archive whose target pictures are 16-bit PPM files named ".png"
// (found by an outside fault campaign: 1.5 KB that made the decoder read past
// its buffer). The import writes them, as it writes every ".png" entry; the
// editor refuses to decode them when it opens the course and logs why.
TEST(ArchiveWithCourseDocument, APictureOfAnotherFormatImportsAndIsRefusedWhenOpened) {
    testsupport::resetLog();
    resetEditorHooks();
    TargetScale::clearApplicationWindowSize();
    testsupport::TempDir tree, out;
    const std::string work = testsupport::copyDataTree(tree);
    // The header promises 4096 x 4096 pixels of three 16-bit samples, 100,663,296 bytes in all,
    // but only 64 bytes follow.
    const std::string ppm = "P6 4096 4096 65535\n" + std::string(64, '\x41');
    const std::string course =
        "<Course>\r\n\t<Version>2.01</Version>\r\n\t<Name>Odd</Name>\r\n\t<Stages>\r\n\t\t<Background>\r\n"
        "\t\t\t<Image>Background1.png</Image>\r\n\t\t</Background>\r\n\t\t<Stage>\r\n\t\t\t<Name>S</Name>\r\n"
        "\t\t\t<Targets>\r\n\t\t\t\t<Target>\r\n\t\t\t\t\t<Name>Odd</Name>\r\n\t\t\t\t\t<Image>Odd.png</Image>\r\n"
        "\t\t\t\t</Target>\r\n\t\t\t</Targets>\r\n\t\t</Stage>\r\n\t</Stages>\r\n</Course>\r\n";
    const std::string record = cattest::targetRecord("Targets\\Odd.png", "Odd", 1);
    const std::string archivePath = out.file("Odd.kvz");
    {
        int error = 0;
        zip_t* archive = zip_open(archivePath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(archive, nullptr);
        for (const char* folder : {"Courses/", "Courses/Custom/"}) ASSERT_GE(zip_dir_add(archive, folder, 0), 0);
        const std::pair<const char*, const std::string*> files[] = {{"Courses/Custom/Odd.crs", &course},
                                                                    {"Targets/Odd.png", &ppm},
                                                                    {"Targets/Odd.dat", &record},
                                                                    {"Targets/Odd_preview.png", &ppm}};
        for (const auto& [name, bytes] : files) {
            // The last argument 0 leaves the bytes with the caller: libzip reads them when the
            // archive is closed, so the strings must outlive zip_close.
            zip_source_t* source = zip_source_buffer(archive, bytes->data(), bytes->size(), 0);
            ASSERT_GE(zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8), 0);
        }
        // The length must match the text exactly, as the import refuses an archive with any other
        // comment.
        zip_set_archive_comment(archive, kArchiveComment, 14);
        ASSERT_EQ(zip_close(archive), 0);
    }
    testsupport::ScopedCwd cwd(work);
    EXPECT_NE(importChosen(archivePath), nullptr) << testsupport::logPage();
    // The import looks at the name, not the picture format, and stores the bytes unchanged.
    EXPECT_EQ(testsupport::readText(work + "/Targets/Odd.png"), ppm);

    // The import above ran without a renderer. It is needed from here on, because opening the
    // course loads pictures.
    auto renderer = std::make_shared<OffscreenRenderer>();
    ASSERT_TRUE(renderer->create());
    auto resources = ResourceManager::create();
    setOffscreenRenderer(renderer);
    setResourceManager(resources);
    (void)CourseEditor::open("Custom", "Odd", "Courses/Custom/Odd.crs");
    EXPECT_TRUE(testsupport::logContains("Unable to load texture image Targets/Odd.png.")) << testsupport::logPage();
    // The preview holds the same bytes and is asked for directly, so the refusal does not depend
    // on the course.
    EXPECT_EQ(resources->loadTargetImage("Targets/Odd_preview.png"), -1);
    setCurrentCourse(nullptr);
    resetEditorHooks();
    testsupport::resetLog();
}
