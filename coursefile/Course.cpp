/*
 * Reads a course file into an editable course, tracks which course is current and which target is
 * selected, and writes the course back. load() passes the root element to the readRules() table,
 * makes sure a stage manager exists and sorts the ratings. save() settles the file name, then
 * writeTo() has render() build the whole text before the disk is touched. The selection lives in
 * two places, the flag on each target and selectedTargetIndex, and both have to be kept in step.
 * courseModified and sceneDirty are shared by all courses, not kept per course.
 */
#include "coursefile/Course.h"

#include "common/CourseElementTable.h"
#include "common/CourseXml.h"
#include "common/File.h"
#include "common/Log.h"
#include "coursefile/CourseFileFormat.h"
#include "coursefile/CourseNames.h"
#include "coursefile/DocumentHooks.h"
#include "coursefile/Stage.h"
#include "coursefile/StageManager.h"
#include "coursefile/TargetManager.h"

#include <algorithm>

namespace editor {

namespace {

// The slot shares ownership, so a course lives at least as long as it is the current one.
std::shared_ptr<CourseEditor>& currentCourseSlot() {
    static std::shared_ptr<CourseEditor> current;
    return current;
}


}  // namespace

void setCurrentCourse(const std::shared_ptr<CourseEditor>& course) {
    // The target size descriptions ask the current course whether it uses the
    // default screen size.
    setCurrentCourseScreenQuery([](bool& useDefault) {
        // The slot is read when the question is asked, not when the query is installed, so the
        // answer follows later changes of course. Without a current course the result is false and
        // useDefault is left untouched.
        std::shared_ptr<CourseEditor> current = currentCourseSlot();
        if (!current) return false;
        useDefault = current->UseDefaultScreenSize;
        return true;
    });
    // The old course is held until the slot has its new value. If this is its last reference, its
    // destructor runs at the reset below and sees the new current course, not a slot in the middle
    // of an assignment.
    std::shared_ptr<CourseEditor> previous = currentCourseSlot();
    currentCourseSlot() = course;
    previous.reset();
}

std::shared_ptr<CourseEditor> getCurrentCourse() { return currentCourseSlot(); }

// Course ----------------------------------------------------------------------------

Course::~Course() = default;

// Empty when there is no stage manager or no current stage, so callers must test the result.
std::shared_ptr<TargetManager> Course::currentTargets() const {
    if (!stageManager) return nullptr;
    std::shared_ptr<Stage> stage = stageManager->getCurrentStage();
    return stage ? stage->targets : nullptr;
}

void Course::clearSelection() {
    std::shared_ptr<TargetManager> targets = currentTargets();
    if (!targets) return;
    // The scene is marked for redrawing only when a flag was really cleared.
    bool changed = false;
    for (const auto& target : targets->targets) {
        if (target && target->selected) {
            target->selected = false;
            changed = true;
        }
    }
    // The outline of a deselected target must leave the scene.
    if (changed) markSceneDirty();
}

bool Course::initEmpty() {
    stageManager = StageManager::create();
    if (!stageManager) return false;
    // Set only once the stage manager exists, as in load().
    isLoaded = true;
    return true;
}

void Course::sortRatings() {
    // Scores 60, 0, 80 become 0, 60, 80, and ratings with equal LowerScore keep their file order.
    // Each entry is dereferenced, so no empty pointer may be in the list; the reading rule below
    // adds none.
    std::stable_sort(ratings.begin(), ratings.end(),
                     [](const std::shared_ptr<Rating>& a, const std::shared_ptr<Rating>& b) {
                         return a->LowerScore < b->LowerScore;
                     });
}

const CourseElementTable<Course>& Course::readRules() {
    using Rules = CourseElementTable<Course>;
    // Built at the first call and shared by every course after that. The rules therefore hold no
    // course data; read() is given the course to fill.
    static const Rules rules{
        Rules::field("Name", &Course::Name, courseText),
        Rules::field("Description", &Course::Description, courseText),
        Rules::field("Version", &Course::Version, courseText),
        Rules::field("LightingCondition", &Course::LightingCondition, courseText),
        Rules::field("RangeCard", &Course::RangeCard, courseText),
        // A media file that is not there is dropped, so the course edits as one without.
        Rules::field("Media", &Course::Media,
                     [](const tinyxml2::XMLElement* child) {
                         const std::string media = courseText(child);
                         // With the name emptied, a later save() writes no "Media" and has the
                         // stages validated.
                         return fileExists(std::string(kMediaFolder) + media, false) ? media : std::string();
                     }),
        Rules::field("PassingScore", &Course::PassingScore, courseInt),
        Rules::field("ScoreCondition", &Course::ScoreCondition, courseInt),
        Rules::field("RatingCondition", &Course::RatingCondition, courseInt),
        Rules::field("UseDefaultScreenSize", &Course::UseDefaultScreenSize, courseBool),
        // A rating that cannot be read is left out.
        Rules::custom("Rating",
                      [](Course& course, const tinyxml2::XMLElement* child) {
                          std::shared_ptr<Rating> rating = Rating::create(child);
                          if (rating) course.ratings.push_back(rating);
                          return true;
                      }),
        Rules::custom("Stages",
                      [](Course& course, const tinyxml2::XMLElement* child) {
                          std::shared_ptr<StageManager> manager = StageManager::createFromXml(child);
                          if (!manager) {
                              Log::error("Unable to create stage manager");
                              return false;
                          }
                          // A second "Stages" element would replace the manager of the first.
                          course.stageManager = manager;
                          return true;
                      }),
    };
    return rules;
}

// Meant for a fresh course: ratings are appended to those already there, and a stage manager
// already present stays if the file has no "Stages". isLoaded is cleared first, so it stays false
// on every failing path.
bool Course::load(const std::string& path) {
    isLoaded = false;
    // save() writes to this base name later, so an opened course goes back to a file of the same
    // name even after its Name is changed.
    baseName = fileBaseName(path);

    tinyxml2::XMLDocument doc;
    CourseXmlStatus status = loadCourseXml(path, doc);
    if (status == CourseXmlStatus::Unreadable) {
        Log::error("Unable to load course %s", path.c_str());
        return false;
    }
    const tinyxml2::XMLElement* root = courseRootElement(doc);
    if (status == CourseXmlStatus::NoNodes || !root) {
        Log::error("Unable to find any child nodes");
        return false;
    }

    if (!readRules().read(*this, root)) return false;

    // A file without "Stages" gets an empty manager, so after a successful load stageManager is
    // never empty.
    if (!stageManager) stageManager = StageManager::create();
    if (!stageManager) return false;
    // Sorted before the view model is told to load the ratings, so that they are already in their
    // final order.
    sortRatings();
    isLoaded = true;
    if (CourseViewModel* viewModel = getCourseViewModel()) viewModel->loadRatings();
    return true;
}

// CourseEditor -------------------------------------------------------------------------

CourseEditor::~CourseEditor() = default;

std::string CourseEditor::coursePath(const std::string& category, const std::string& base) {
    // Category "Steel" and base "Test" give "Steel/Test.crs" below the courses folder. The names
    // are not checked here; writers test them with isCreatableName() first.
    return std::string(kCoursesFolder) + category + "/" + base + ".crs";
}

// The new course is not made current here. Its baseName stays empty, which makes the first save()
// look for a free file name.
std::shared_ptr<CourseEditor> CourseEditor::createNew(const std::string& category, const std::string& name) {
    auto course = std::make_shared<CourseEditor>();
    course->category = category;
    course->Name = name;
    courseModified = false;
    if (!course->initEmpty()) return nullptr;
    return course;
}

std::shared_ptr<CourseEditor> CourseEditor::open(const std::string& category, const std::string& name,
                                                 const std::string& path) {
    auto course = std::make_shared<CourseEditor>();
    // Made current before loading, so that a question about the default screen size asked during
    // the load reaches this course and not the previous one. After a failed load there is no
    // current course; the previous one is not put back.
    setCurrentCourse(course);
    course->category = category;
    // Only a starting value: a "Name" element in the file replaces it.
    course->Name = name;
    courseModified = false;
    if (!course->load(path)) {
        setCurrentCourse(nullptr);
        return nullptr;
    }
    return course;
}

// Works in a fixed order: refuse blank names, validate the stages, settle the file name, write,
// and only then update the state. Each early return leaves baseName and courseModified as they
// were.
bool CourseEditor::save() {
    if (category.empty() || Name.empty()) {
        showInfo("Course category and name cannot be blank.", "OK");
        return false;
    }
    // Only a course without media has its stages checked; one with media is saved without
    // validation.
    if (Media.empty()) {
        if (!stageManager) return false;
        if (!stageManager->validate()) return false;
    }

    // The file: the known base name, or for a course never saved the Name, then
    // Name0, Name1, ... while a file of that name exists.
    std::string base = baseName;
    if (base.empty()) {
        base = Name;
        // With Name "Test" and files Test.crs and Test0.crs present, base runs through "Test" and
        // "Test0" and stops at "Test1".
        for (int counter = 0; fileExists(coursePath(category, base)); ++counter) {
            base = Name + std::to_string(counter);
        }
    }
    const std::string path = coursePath(category, base);

    bool written = false;
    // The category and base become parts of a path, so a name that is not a single file or folder
    // name must be stopped before anything is written.
    if (!isCreatableName(base) || !isCreatableName(category)) {
        logWriteException(("Error creating XML file " + path).c_str());
    } else {
        written = writeTo(path);
    }
    if (!written) {
        showInfo("Unable to save course.", "OK");
        return false;
    }

    // Remembered only after a successful write. After a failed first save the name stays empty,
    // and the next attempt searches again.
    baseName = base;
    courseModified = false;
    // Writing sorted every stage's targets by distance: the selection follows
    // its target to its new place.
    if (selectedTargetIndex != -1) {
        if (std::shared_ptr<TargetManager> targets = currentTargets()) {
            // -1 means that no target carries the selected flag, as can happen after
            // selectLastTarget(), which sets the index alone. The old index is then kept.
            int index = targets->selectedIndex();
            if (index != -1) selectedTargetIndex = index;
        }
    }
    return true;
}

bool CourseEditor::writeTo(const std::string& path) {
    // The course is rendered whole first; the file on disk is replaced only by
    // a whole new one.
    std::string text;
    if (!render(text)) return false;
    return catchAndLog([&] {
        // Thrown rather than returned, so that catchAndLog() receives a message with the path in
        // it.
        if (!writeFileWhole(path, text)) throw CourseWriteError("Error creating XML file " + path);
    });
}

// Appends to text, so the caller passes an empty string. After a failure it may hold part of a
// course and must not be used.
bool CourseEditor::render(std::string& text) {
    return catchAndLog([&] {
        const std::string in = "\t";
        writeOpenTag(text, "", "Course");
        // The writer's own kVersion goes out, not the Version read from the file.
        writeTextValue(text, in, "Version", kVersion);
        writeTextValue(text, in, "Name", Name);
        writeTextValue(text, in, "Description", Description);
        // Optional texts are left out when empty; reading such a file leaves the member at its
        // default.
        if (!LightingCondition.empty()) writeTextValue(text, in, "LightingCondition", LightingCondition);
        if (!RangeCard.empty()) writeTextValue(text, in, "RangeCard", RangeCard);
        if (!Media.empty()) writeTextValue(text, in, "Media", Media);
        writeIntValue(text, in, "PassingScore", PassingScore);
        writeIntValue(text, in, "ScoreCondition", ScoreCondition);
        writeBoolValue(text, in, "UseDefaultScreenSize", UseDefaultScreenSize);
        if (!ratings.empty()) {
            // Written only together with ratings, so a course without any loses a changed
            // RatingCondition when it is saved and loaded again.
            writeIntValue(text, in, "RatingCondition", RatingCondition);
            for (const auto& rating : ratings) {
                if (!rating) continue;
                writeOpenTag(text, in, "Rating");
                writeTextValue(text, "\t\t", "Name", rating->Name);
                writeIntValue(text, "\t\t", "LowerScore", rating->LowerScore);
                writeIntValue(text, "\t\t", "UpperScore", rating->UpperScore);
                writeCloseTag(text, in, "Rating");
            }
        }
        // The exception leaves the lambda before the closing tag, so a failure in the stages
        // cannot pass for a finished course.
        if (stageManager && !stageManager->write(text, in)) throw CourseWriteError("Error writing stages");
        writeCloseTag(text, "", "Course");
    });
}

// Checks the target first, then the source, and only then loads and writes. The copy is never made
// the current course, so the one being edited keeps that place.
bool CourseEditor::duplicateCourse(const std::string& category, const std::string& sourceBase,
                                   const std::string& newName) {
    const std::string targetPath = coursePath(category, newName);
    if (fileExists(targetPath)) {
        Log::error("A course with that name already exists");
        return false;
    }
    // A name that is not one file of the category folder cannot be created.
    if (!isCreatableName(newName) || !isCreatableName(category)) {
        Log::error("Unable to create new course file");
        return false;
    }
    const std::string sourcePath = coursePath(category, sourceBase);
    if (!isCreatableName(sourceBase) || !fileExists(sourcePath)) {
        Log::error("Unable to open existing course file");
        return false;
    }

    // The copy is the course itself under the new name, written by the course
    // writer: its Name is replaced whatever it was, and written escaped. Reading
    // it is no edit of the course being worked on.
    const bool wasModified = courseModified;
    const bool wasDirty = sceneDirty;
    auto copy = std::make_shared<CourseEditor>();
    copy->category = category;
    const bool loaded = copy->load(sourcePath);
    // Put back before the result is tested, so that a failed load restores both flags too.
    courseModified = wasModified;
    sceneDirty = wasDirty;
    if (!loaded) {
        Log::error("Unable to open existing course file");
        return false;
    }
    // load() has filled Name and baseName from the source, so both are replaced. The copy then
    // goes through writeTo() and not save(), which would validate the stages, show messages and
    // clear the courseModified flag of the course being edited.
    copy->Name = newName;
    copy->baseName = newName;
    // Written whole: a failure leaves no partial course.
    if (!copy->writeTo(targetPath)) {
        Log::error("Unable to create new course file");
        return false;
    }
    return true;
}

bool CourseEditor::selectTargetAt(int x, int y) {
    std::shared_ptr<TargetManager> targets = currentTargets();
    // Without targets the index is -1, so the code after the test below can use targets without
    // checking it again.
    const int index = targets ? targets->hitTest(x, y) : -1;
    if (index < 0) {
        clearSelection();
        return false;
    }
    for (size_t i = 0; i < targets->targets.size(); ++i) {
        // One pass sets the flag of the hit target and clears all the others, so exactly one stays
        // selected.
        if (targets->targets[i]) targets->targets[i]->selected = static_cast<int>(i) == index;
    }
    markSceneDirty();
    selectedTargetIndex = index;
    // The point of the click is kept as the drag anchor; clearSelection() puts both values back to
    // kNoDragPoint.
    dragAnchorX = x;
    dragAnchorY = y;
    return true;
}

// Only asks: neither the selection nor the drag anchor changes.
int32_t CourseEditor::targetIndexAt(int x, int y) const {
    std::shared_ptr<TargetManager> targets = currentTargets();
    return targets ? targets->hitTest(x, y) : -1;
}

void CourseEditor::selectLastTarget() {
    std::shared_ptr<TargetManager> targets = currentTargets();
    // With three targets the index becomes 2; an empty list leaves it as it was. The selected
    // flags of the targets are not touched.
    if (targets && !targets->empty()) selectedTargetIndex = static_cast<int32_t>(targets->size()) - 1;
}

std::shared_ptr<Target> CourseEditor::getSelectedTarget() const {
    if (selectedTargetIndex == -1) return nullptr;
    std::shared_ptr<TargetManager> targets = currentTargets();
    // The index is looked up in the stage that is current now, so after a change of stage the same
    // number means a target of the new stage.
    return targets ? targets->targetAt(selectedTargetIndex) : nullptr;
}

void CourseEditor::clearSelection() {
    // The index and anchor are reset first and without conditions, because the base version
    // returns early when there is no current stage.
    selectedTargetIndex = -1;
    dragAnchorX = kNoDragPoint;
    dragAnchorY = kNoDragPoint;
    Course::clearSelection();
}

}  // namespace editor
