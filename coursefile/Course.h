#pragma once
// The course editor's course document: Course holds the fields of one course
// file; CourseEditor adds the category, the scene's target selection and the
// operations that create, open, save and duplicate course files. Exactly one
// course is current at a time.
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/Rating.h"

template <typename Owner>
class CourseElementTable;

namespace editor {

class StageManager;
class Stage;
class Target;
class TargetManager;

class Course {
public:
    static constexpr const char* kVersion = "2.01";
    static constexpr const char* kCoursesFolder = "Courses/";
    static constexpr const char* kMediaFolder = "Media/";

    Course() = default;
    virtual ~Course();
    Course(const Course&) = delete;
    Course& operator=(const Course&) = delete;

    // Every target of the current stage loses its selected flag.
    virtual void clearSelection();

    // An empty stage list; sets isLoaded. False when the list cannot be made.
    bool initEmpty();
    // Reads the course file at path into this course.
    bool load(const std::string& path);
    // Stable sort of the ratings by ascending lower score.
    void sortRatings();

    std::shared_ptr<StageManager> getStageManager() const { return stageManager; }
    // The current stage's target list, or empty.
    std::shared_ptr<TargetManager> currentTargets() const;

    std::string Name;
    std::string baseName;  // file base name; empty for a course never saved
    std::string Description;
    std::string Version;
    std::string LightingCondition;
    std::string RangeCard;
    std::string Media;
    int32_t PassingScore = 0;
    int32_t ScoreCondition = 0;
    std::vector<std::shared_ptr<Rating>> ratings;
    int32_t RatingCondition = 0;
    std::shared_ptr<StageManager> stageManager;
    bool UseDefaultScreenSize = false;
    bool isLoaded = false;

private:
    // How the course element's children are read.
    static const CourseElementTable<Course>& readRules();
};

class CourseEditor : public Course, public std::enable_shared_from_this<CourseEditor> {
public:
    static constexpr int32_t kNoDragPoint = INT32_MIN;

    CourseEditor() = default;
    ~CourseEditor() override;

    // A new course with the category and name and an empty stage list; not made
    // current. Empty when the stage list cannot be made.
    static std::shared_ptr<CourseEditor> createNew(const std::string& category, const std::string& name);
    // Makes a new course current and reads the file at path into it; on failure
    // no course is current and the result is empty.
    static std::shared_ptr<CourseEditor> open(const std::string& category, const std::string& name,
                                              const std::string& path);
    // Validates and writes the course to "Courses/" + category + "/" + base
    // name + ".crs", replacing the old file only once the new one is whole.
    bool save();
    // Copies "Courses/<category>/<sourceBase>.crs" to ".../<newName>.crs", with
    // the name line of sourceBase replaced by that of newName.
    static bool duplicateCourse(const std::string& category, const std::string& sourceBase,
                                const std::string& newName);

    bool selectTargetAt(int x, int y);
    int32_t targetIndexAt(int x, int y) const;
    void selectLastTarget();
    std::shared_ptr<Target> getSelectedTarget() const;
    void clearSelection() override;

    // "Courses/" + category + "/" + base + ".crs"
    static std::string coursePath(const std::string& category, const std::string& base);

    std::string category;
    int32_t selectedTargetIndex = -1;
    int32_t dragAnchorX = kNoDragPoint;
    int32_t dragAnchorY = kNoDragPoint;

private:
    bool writeTo(const std::string& path);
    // The course file's text; false (logged) when an element cannot be written.
    bool render(std::string& text);
};

// The program's current course (or none). Replacing it releases the previous one.
void setCurrentCourse(const std::shared_ptr<CourseEditor>& course);
std::shared_ptr<CourseEditor> getCurrentCourse();

}  // namespace editor
