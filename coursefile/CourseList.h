#pragma once
// Course categories of the editor: the sub-folders of "Courses/", the courses
// of the current category in their sort order, and the per-category sort lists
// kept in "SortOrder.xml" (one "<Name>base name</Name>" line per course).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/CourseFolders.h"

namespace editor {

class CourseItem {
public:
    static constexpr int kUnlisted = kUnlistedCourse;

    // An item for the course file at path; empty when the file cannot be read.
    static std::shared_ptr<CourseItem> create(const std::string& path);
    bool load(const std::string& path);

    std::string path;         // "Courses/" + category + "/" + file name
    std::string file;         // base name of the course file; the sort lists' key
    std::string Name;         // the course's Name
    std::string Description;  // the course's Description
    std::string category;
    int order = kUnlisted;    // position of file in the sort list, kUnlisted when absent
};

class CourseList {
public:
    static constexpr const char* kCoursesFolder = ::kCoursesFolder;
    static constexpr const char* kSortOrderFile = ::kSortOrderFile;

    // The catalogue with its categories and sort lists; empty (after "No
    // categories found") when "Courses/" has no sub-folder. No category is current.
    static std::shared_ptr<CourseList> create();
    // Writes the sort orders.
    ~CourseList();
    CourseList(const CourseList&) = delete;
    CourseList& operator=(const CourseList&) = delete;

    // Makes the category at index current (-1: the current one) and loads its
    // courses; nothing happens when index equals current. Always true.
    bool selectCategory(int index);
    // Deletes the course at the position in courses, its file and its place in
    // the sort list; false (nothing changed) when there is no such course or its
    // file cannot be deleted.
    bool deleteCourse(int index);
    // Moves the course one place up (direction -1) or down (any other value).
    void moveCourse(int index, int direction);
    // Creates the category folder; its position in categories, or -1.
    int createCategory(const std::string& name);
    // Position of file in the category's sort list; -1 when absent.
    int sortIndexOf(const std::string& category, const std::string& file) const;
    // The category's sort list, created empty when missing.
    std::vector<std::string>& sortListOf(const std::string& category);
    // Writes every non-empty sort list to its category's "SortOrder.xml"; false
    // at the first file that cannot be written (the rest keep their files).
    bool writeSortOrder();

    std::vector<std::string> categories;
    std::vector<std::shared_ptr<CourseItem>> courses;
    int current = -1;
    std::map<std::string, std::vector<std::string>> sortLists;

private:
    CourseList() = default;
    void readSortLists();
    std::string categoryFolder(const std::string& category) const;
    bool sortListMatchesCourses();
};

}  // namespace editor
