#pragma once
// The player's course list: the category folders under "Courses/", the sort list
// "SortOrder.xml" of every category and the Name and Description of each course
// file, keeping the courses of one current category in the author's order. The
// course window and the station client each hold one; an instance is used by one
// thread only. (The course editor has classes of these names in namespace editor.)
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/CourseFolders.h"

namespace player {

// One course file.
class CourseItem {
public:
    static constexpr int kUnlisted = kUnlistedCourse;

    // Empty when the file cannot be read as a course file.
    static std::shared_ptr<CourseItem> create(const std::string& path);
    bool load(const std::string& path);

    std::string path;      // "Courses/" + category + "/" + file name
    std::string baseName;  // the key of the sort list
    std::string Name;
    std::string category;
    std::string Description;
    int order = kUnlisted;
};

class CourseList {
public:
    static constexpr const char* kCoursesFolder = ::kCoursesFolder;
    static constexpr const char* kSortOrderFile = ::kSortOrderFile;

    // Categories, sort lists and category 0 current; empty on failure (the caller
    // logs "Unable to load course list").
    static std::shared_ptr<CourseList> create();
    // Writes the sort lists back.
    ~CourseList();
    CourseList(const CourseList&) = delete;
    CourseList& operator=(const CourseList&) = delete;

    // Makes the category current and lists its courses, ordered; the current one
    // again reads nothing. False when the index is outside the list or the
    // category holds no course file (it is current then, with no courses).
    bool selectCategoryIndex(int index);
    bool selectCategory(const std::string& name);
    // The first course of the current list with exactly this category and Name.
    std::shared_ptr<CourseItem> findCourse(const std::string& category, const std::string& name) const;
    // Position in the category's sort list, -1 when absent.
    int sortIndexOf(const std::string& category, const std::string& baseName);
    // One "<Name>...</Name>" line per listed course (names escaped) for every
    // category with a non-empty list; stops at the first file that cannot be written.
    bool writeSortOrder();

    std::vector<std::string> categories;
    std::vector<std::shared_ptr<CourseItem>> courses;
    int currentCategory = -1;
    std::map<std::string, std::vector<std::string>> sortLists;

private:
    CourseList() = default;
    bool loadCategories();
    bool loadSortOrders();
};

}  // namespace player
