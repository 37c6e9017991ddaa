// Entry points over the course editor's readers: course files, course
// archives and their entry names, sort lists and stock lists.
#include "coursefile/Course.h"
#include "coursefile/CourseList.h"
#include "coursefile/archive/CourseArchive.h"
#include "coursefile/catalog/MediaLists.h"
#include "coursefile/catalog/ResourceCatalogs.h"
#include "tests/fuzz/FuzzTargets.h"
#include "tests/fuzz/Scratch.h"

namespace fuzz {

namespace {

const char* const kResourceFolders[] = {"Courses", "Media", "RangeCards", "Backgrounds", "Targets", "Objects", "Sounds"};

// Every resource folder emptied, as a fresh data tree has them.
void freshResourceFolders() {
    // Sounds goes as a whole and comes back below as Sounds/User.
    for (const char* folder : kResourceFolders) removeScratch(folder);
    const uint8_t none = 0;
    // writeInput makes the parent folders, so an empty .keep file is enough to bring each folder
    // back.
    for (const char* keep : {"Courses/.keep", "Media/.keep", "RangeCards/.keep", "Backgrounds/.keep",
                             "Targets/.keep", "Objects/.keep", "Sounds/User/.keep"}) {
        writeInput(keep, &none, 0);
    }
}

}  // namespace

void courseEditorReader(const uint8_t* data, size_t size) {
    enterScratch();
    // Written inside the scratch folder and loaded by the same relative name, which resolves
    // because enterScratch made that folder the current one.
    writeInput("Courses/Fuzz/F.crs", data, size);
    editor::Course course;
    (void)course.load("Courses/Fuzz/F.crs");
}

void archiveImport(const uint8_t* data, size_t size) {
    enterScratch();
    // Files unpacked from an earlier input would otherwise still be there, and the result would
    // depend on the order of inputs.
    freshResourceFolders();
    writeInput("In.kvz", data, size);
    editor::CourseImport::Limits limits;
    limits.maxTotalBytes = 64ull * 1024 * 1024;  // what one fuzzing input may unpack
    // Must come before the extraction, which takes no limits of its own. The total is 67,108,864
    // bytes.
    editor::CourseImport::setLimits(limits);
    (void)editor::CourseImport::extractArchive("In.kvz");
}

// Works on the name alone, so it needs no scratch folder. An empty target means the import refuses
// the name; any other target must also pass isDataRelativeName, and a mismatch traps so that the
// fuzzer reports it as a crash.
void archiveEntryNames(const uint8_t* data, size_t size) {
    const std::string name = asText(data, size);
    const std::string target = editor::CourseImport::entryTarget(name);
    (void)editor::isDataRelativeName(name);
    // A name the import accepts is one a course may use.
    if (!target.empty() && !editor::isDataRelativeName(target)) __builtin_trap();
}

void sortLists(const uint8_t* data, size_t size) {
    enterScratch();
    // Leaves Cat as the only category, so index 0 below selects the folder holding the fuzzed sort
    // order.
    removeScratch("Courses");
    const std::string course = "<Course><Name>A</Name><Description>d</Description></Course>";
    // Two valid courses give the sort order something to arrange. Both files carry the same course
    // name, so only their file names differ.
    writeInput("Courses/Cat/A.crs", reinterpret_cast<const uint8_t*>(course.data()), course.size());
    writeInput("Courses/Cat/B.crs", reinterpret_cast<const uint8_t*>(course.data()), course.size());
    writeInput("Courses/Cat/SortOrder.xml", data, size);
    std::shared_ptr<editor::CourseList> list = editor::CourseList::create();
    // Selecting the category is part of the exercise, not just building the list.
    if (list) list->selectCategory(0);
}

// One input serves as the IncludedFiles.xml of all six folders, so each list type is created over
// the same bytes.
void stockLists(const uint8_t* data, size_t size) {
    enterScratch();
    const uint8_t none = 0;
    // Empty preview files put an entry beside the list in these two folders.
    writeInput("Backgrounds/A_preview.png", &none, 0);
    writeInput("Targets/A_preview.png", &none, 0);
    for (const char* list : {"Backgrounds/IncludedFiles.xml", "Targets/IncludedFiles.xml", "Objects/IncludedFiles.xml",
                             "Sounds/User/IncludedFiles.xml", "Media/IncludedFiles.xml",
                             "RangeCards/IncludedFiles.xml"}) {
        writeInput(list, data, size);
    }
    (void)editor::BackgroundImageList::create();
    (void)editor::TargetImageList::create();
    (void)editor::ObjectImageList::create();
    (void)editor::UserSoundList::create();
    (void)editor::MediaList::create();
    (void)editor::RangeCardList::create();
}

}  // namespace fuzz
