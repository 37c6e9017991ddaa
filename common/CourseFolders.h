#pragma once
// The course folders as the course editor, the player and the station read
// them: the categories (the sub-folders of "Courses/"), each category's sort
// list "SortOrder.xml" (one "<Name>base name</Name>" line per course, in the
// author's order) and the Name and Description of a course file. Logs nothing:
// each reader reports in its own words.
#include <string>
#include <vector>

#include "common/CourseXml.h"

constexpr const char* kCoursesFolder = "Courses/";
constexpr const char* kSortOrderFile = "SortOrder.xml";
// The order of a course that its category's sort list does not name.
constexpr int kUnlistedCourse = 1000;

// "Courses/" + category + "/".
std::string courseCategoryFolder(const std::string& category);

// Appends the names of the sub-folders of "Courses/", sorted by name; with
// withCoursesOnly, only those that hold a course file. False when "Courses/"
// cannot be listed.
bool listCourseCategories(std::vector<std::string>& names, bool withCoursesOnly);
// The file names (no folder) of the folder's course files "*.crs", sorted by
// name; false when there is none.
bool listCourseFiles(const std::string& folder, std::vector<std::string>& fileNames);

enum class SortListStatus { Absent, Read, Unreadable };
// Appends the names of the category's sort list that stand for a course file of
// that very folder (a name with a folder separator, such as "../x", names none).
// Unreadable (nothing appended) when the sort list exists but cannot be read or
// does not parse.
SortListStatus readSortList(const std::string& category, std::vector<std::string>& names);
// Appends the base names of the category's course files that names does not
// hold yet, by file name: the courses its sort list leaves out.
void appendUnlistedCourses(const std::string& category, std::vector<std::string>& names);
// The same for course file names already listed.
void appendUnlistedCourses(const std::vector<std::string>& fileNames, std::vector<std::string>& names);
// Position of baseName in the sort list, -1 when absent.
int sortListIndex(const std::vector<std::string>& names, const std::string& baseName);
// Writes the category's "SortOrder.xml" whole, one "<Name>...</Name>" line per
// name, escaped: one "&" or "<" in a name would leave a file that no longer
// parses. An empty list writes nothing (and is no failure).
bool writeSortList(const std::string& category, const std::vector<std::string>& names);

struct CourseSummary {
    CourseXmlStatus status = CourseXmlStatus::Unreadable;
    std::string name;         // the course's Name, empty when it has none
    std::string description;  // its Description
};
// Reads a course file as the course reader does (size limit, byte-order mark,
// a declaration or comments before the course element passed over). Ok when
// it holds a course element; Unreadable or NoNodes as loadCourseXml reports.
CourseSummary readCourseSummary(const std::string& path);

struct CategoryCourse {
    std::string fileName;  // in its category folder
    std::string baseName;  // the key of the sort list
    std::string name;
    std::string description;
    int order = kUnlistedCourse;  // position in the sort list
};
// The course files of the folder that read as course files, ordered by their
// place in sortList (kUnlistedCourse when absent; equal places by file name).
// False when the folder holds no course file.
bool readCategoryCourses(const std::string& folder, const std::vector<std::string>& sortList,
                         std::vector<CategoryCourse>& courses);
