/*
 * Turns the folders under "Courses/" into category names and ordered course lists. A category name
 * becomes a folder path, the folder is listed or its files are parsed, and the results go into the
 * caller's vectors; no state is kept between calls. Sort lists and course files meet through the
 * base name, which sortListIndex looks up and readCategoryCourses sorts by. For a complete list,
 * readSortList comes first and appendUnlistedCourses follows on the same vector, so that listed
 * courses stay in front.
 */
#include "common/CourseFolders.h"

#include <algorithm>

#include "common/File.h"
#include "common/Strings.h"

namespace {

// listSubdirectories ends its names with a separator and courseCategoryFolder adds its own, so
// "Basic/" has to become "Basic" or the path would read "Courses/Basic//".
std::string withoutTrailingSeparator(std::string name) {
    while (!name.empty() && (name.back() == '/' || name.back() == '\\')) name.pop_back();
    return name;
}

// A listed name stands for a file of its own folder only: "../x" would test
// (and list) a course of another folder.
bool namesFileInFolder(const std::string& name) { return name.find_first_of("/\\") == std::string::npos; }

// The pointer belongs to the element's document, so the text must be copied while that document
// lives. Null means an empty element or one that starts with something other than text.
const char* firstText(const tinyxml2::XMLElement* element) {
    const tinyxml2::XMLNode* first = element->FirstChild();
    if (!first || !first->ToText()) return nullptr;
    return first->Value();
}

}  // namespace

std::string courseCategoryFolder(const std::string& category) { return std::string(kCoursesFolder) + category + "/"; }

bool listCourseCategories(std::vector<std::string>& names, bool withCoursesOnly) {
    std::vector<std::string> folders;
    const bool listed = listSubdirectories(kCoursesFolder, folders);
    for (const std::string& entry : folders) {
        const std::string name = withoutTrailingSeparator(entry);
        if (name.empty()) continue;
        std::vector<std::string> files;
        if (withCoursesOnly && !listCourseFiles(courseCategoryFolder(name), files)) continue;
        names.push_back(name);
    }
    return listed;
}

bool listCourseFiles(const std::string& folder, std::vector<std::string>& fileNames) {
    return listFiles(folder + "*.crs", fileNames);
}

SortListStatus readSortList(const std::string& category, std::vector<std::string>& names) {
    const std::string folder = courseCategoryFolder(category);
    const std::string sortFile = folder + kSortOrderFile;
    if (!fileExists(sortFile, true)) return SortListStatus::Absent;
    std::string content;
    tinyxml2::XMLDocument doc;
    if (!readFileWhole(sortFile, content) || doc.Parse(content.data(), content.size()) != tinyxml2::XML_SUCCESS)
        return SortListStatus::Unreadable;
    // The sort list has no root element: its Name elements stand side by side at the top level, so
    // the walk starts at the document itself.
    for (const tinyxml2::XMLElement* e = doc.FirstChildElement("Name"); e; e = e->NextSiblingElement("Name")) {
        const char* text = firstText(e);
        if (!text || !namesFileInFolder(text)) continue;
        // Drops an entry without a course file; the true argument also keeps out a folder that is
        // named like one.
        if (fileExists(folder + text + ".crs", true)) names.push_back(text);
    }
    return SortListStatus::Read;
}

void appendUnlistedCourses(const std::string& category, std::vector<std::string>& names) {
    std::vector<std::string> files;
    listCourseFiles(courseCategoryFolder(category), files);
    appendUnlistedCourses(files, names);
}

void appendUnlistedCourses(const std::vector<std::string>& fileNames, std::vector<std::string>& names) {
    for (const std::string& file : fileNames) {
        const std::string base = fileBaseName(file);
        // names grows during the loop, so "a.crs" and "a.CRS", which share the base name "a", add
        // it once.
        if (std::find(names.begin(), names.end(), base) == names.end()) names.push_back(base);
    }
}

int sortListIndex(const std::vector<std::string>& names, const std::string& baseName) {
    auto it = std::find(names.begin(), names.end(), baseName);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

bool writeSortList(const std::string& category, const std::vector<std::string>& names) {
    // A sort list already on the disk stays as it is in this case.
    if (names.empty()) return true;
    std::string content;
    for (const std::string& name : names) content += "<Name>" + escapeMarkup(name) + "</Name>\n";
    return writeFileWhole(courseCategoryFolder(category) + kSortOrderFile, content);
}

CourseSummary readCourseSummary(const std::string& path) {
    CourseSummary summary;
    tinyxml2::XMLDocument doc;
    summary.status = loadCourseXml(path, doc);
    if (summary.status != CourseXmlStatus::Ok) return summary;
    const tinyxml2::XMLElement* course = courseRootElement(doc);
    for (const tinyxml2::XMLElement* child = course->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const char* text = firstText(child);
        if (!text) continue;
        const std::string tag = child->Value();
        // When a tag is repeated, the last one that starts with text wins.
        if (tag == "Name") summary.name = text;
        else if (tag == "Description") summary.description = text;
    }
    return summary;
}

bool readCategoryCourses(const std::string& folder, const std::vector<std::string>& sortList,
                         std::vector<CategoryCourse>& courses) {
    courses.clear();
    std::vector<std::string> files;
    if (!listCourseFiles(folder, files)) return false;
    for (const std::string& file : files) {
        CourseSummary summary = readCourseSummary(folder + file);
        // A file that fails to load is left out without failing the call, so true can come with an
        // empty courses.
        if (summary.status != CourseXmlStatus::Ok) continue;
        CategoryCourse course;
        course.fileName = file;
        course.baseName = fileBaseName(file);
        course.name = std::move(summary.name);
        course.description = std::move(summary.description);
        const int order = sortListIndex(sortList, course.baseName);
        course.order = order < 0 ? kUnlistedCourse : order;
        courses.push_back(std::move(course));
    }
    // Files arrive sorted by name and the sort is stable: with the sort list b, a and the files a,
    // b, c the orders are 1, 0 and 1000, giving b, a, c.
    std::stable_sort(courses.begin(), courses.end(),
                     [](const CategoryCourse& a, const CategoryCourse& b) { return a.order < b.order; });
    return true;
}
