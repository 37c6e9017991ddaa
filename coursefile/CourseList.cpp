#include "coursefile/CourseList.h"

#include "common/CourseXml.h"
#include "common/File.h"
#include "common/Log.h"
#include "coursefile/CourseNames.h"

#include <algorithm>
#include <tinyxml2.h>

namespace editor {

namespace {

std::string stripTrailingSeparator(std::string name) {
    while (!name.empty() && (name.back() == '/' || name.back() == '\\')) name.pop_back();
    return name;
}

// The file name part of a listing entry.
std::string entryFileName(const std::string& entry) {
    size_t slash = entry.find_last_of("/\\");
    return slash == std::string::npos ? entry : entry.substr(slash + 1);
}

bool parseXmlFile(const std::string& path, tinyxml2::XMLDocument& doc) {
    std::string content;
    if (!readFileWhole(path, content)) return false;
    return doc.Parse(content.data(), content.size()) == tinyxml2::XML_SUCCESS;
}

// A listed name stands for a file of its own category folder only when it has no
// folder separator: "../x" would test (and list) a course of another folder.
bool namesFileInFolder(const std::string& name) { return name.find_first_of("/\\") == std::string::npos; }

const char* elementText(const tinyxml2::XMLElement* element) {
    const tinyxml2::XMLNode* first = element->FirstChild();
    if (!first || !first->ToText()) return nullptr;
    return first->Value();
}

}  // namespace

// CourseItem ------------------------------------------------------------------

std::shared_ptr<CourseItem> CourseItem::create(const std::string& path) {
    auto item = std::make_shared<CourseItem>();
    if (!item->load(path)) return nullptr;
    return item;
}

bool CourseItem::load(const std::string& coursePath) {
    // Read like the course reader reads a course file (size limit, byte-order
    // mark); the course element is the root element, and a declaration or
    // comments before it are passed over.
    tinyxml2::XMLDocument doc;
    if (loadCourseXml(coursePath, doc) == CourseXmlStatus::Unreadable) {
        Log::error("Unable to load sort list");
        return false;
    }
    const tinyxml2::XMLElement* course = courseRootElement(doc);
    if (!course) {
        Log::error("Unable to find children nodes");
        return false;
    }
    for (const tinyxml2::XMLElement* child = course->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        const char* text = elementText(child);
        if (!text) continue;
        if (std::string(child->Value()) == "Name") {
            Name = text;
        } else if (std::string(child->Value()) == "Description") {
            Description = text;
        }
    }
    path = coursePath;
    file = fileBaseName(coursePath);
    return true;
}

// CourseList ------------------------------------------------------------------

std::shared_ptr<CourseList> CourseList::create() {
    std::vector<std::string> folders;
    if (!listSubdirectories(kCoursesFolder, folders) || folders.empty()) {
        Log::error("No categories found");
        return nullptr;
    }
    std::shared_ptr<CourseList> list(new CourseList());
    for (const std::string& folder : folders) {
        std::string name = stripTrailingSeparator(folder);
        if (!name.empty()) list->categories.push_back(name);
    }
    if (list->categories.empty()) {
        Log::error("No categories found");
        return nullptr;
    }
    list->readSortLists();
    return list;
}

CourseList::~CourseList() { writeSortOrder(); }

std::string CourseList::categoryFolder(const std::string& category) const {
    return std::string(kCoursesFolder) + category + "/";
}

void CourseList::readSortLists() {
    for (const std::string& category : categories) {
        const std::string folder = categoryFolder(category);
        std::vector<std::string> names;

        const std::string sortFile = folder + kSortOrderFile;
        tinyxml2::XMLDocument doc;
        const bool listed = fileExists(sortFile);
        const bool readable = listed && parseXmlFile(sortFile, doc);
        // A sort list that cannot be read orders nothing: the category is listed
        // by file name, and the list is written afresh when the editor ends.
        if (listed && !readable) Log::error("Unable to read sort list %s", sortFile.c_str());
        if (readable) {
            for (const tinyxml2::XMLNode* node = doc.FirstChild(); node; node = node->NextSibling()) {
                const tinyxml2::XMLElement* element = node->ToElement();
                if (!element || std::string(element->Value()) != "Name") continue;
                const char* text = elementText(element);
                if (!text) continue;
                std::string name = text;
                // A name that is not one file of this folder is no course of it.
                if (!namesFileInFolder(name)) continue;
                if (fileExists(folder + name + ".crs")) names.push_back(name);
            }
        }

        std::vector<std::string> files;
        listFiles(folder + "*.crs", files);
        for (const std::string& entry : files) {
            std::string base = fileBaseName(entryFileName(entry));
            if (std::find(names.begin(), names.end(), base) == names.end()) names.push_back(base);
        }
        if (!names.empty()) sortLists[category] = names;
    }
}

bool CourseList::selectCategory(int index) {
    if (index == -1) index = current;
    if (index == current) return true;
    courses.clear();
    if (index < 0 || static_cast<size_t>(index) >= categories.size()) {
        current = -1;
        return true;
    }
    current = index;
    const std::string& category = categories[index];
    const std::string folder = categoryFolder(category);

    std::vector<std::string> files;
    listFiles(folder + "*.crs", files);
    for (const std::string& entry : files) {
        const std::string fileName = entryFileName(entry);
        // A course file that appeared since start-up (a newly saved course)
        // joins the end of the sort list, so that the author's order of the
        // listed courses survives later moves and deletions.
        const std::string base = fileBaseName(fileName);
        if (sortIndexOf(category, base) < 0) sortListOf(category).push_back(base);

        std::shared_ptr<CourseItem> item = CourseItem::create(folder + fileName);
        if (!item) continue;
        item->category = category;
        int order = sortIndexOf(category, item->file);
        item->order = order < 0 ? CourseItem::kUnlisted : order;
        courses.push_back(item);
    }
    std::stable_sort(courses.begin(), courses.end(),
                     [](const std::shared_ptr<CourseItem>& a, const std::shared_ptr<CourseItem>& b) {
                         return a->order < b->order;
                     });
    return true;
}

bool CourseList::sortListMatchesCourses() {
    return sortListOf(categories[current]).size() == courses.size();
}

bool CourseList::deleteCourse(int index) {
    if (current < 0 || static_cast<size_t>(current) >= categories.size()) return false;
    if (index < 0 || static_cast<size_t>(index) >= courses.size()) return false;
    const bool countsEqual = sortListMatchesCourses();
    std::shared_ptr<CourseItem> item = courses[index];

    if (!deleteFile(item->path) && fileExists(item->path, false)) {
        Log::error("Unable to delete course %s", item->path.c_str());
        return false;
    }
    courses.erase(courses.begin() + index);

    std::vector<std::string>& list = sortListOf(categories[current]);
    if (countsEqual) {
        list.erase(list.begin() + index);
    } else {
        list.clear();
        std::string folder = fileFolder(item->path);
        appendPathSeparator(folder);
        const std::string sortFile = folder + kSortOrderFile;
        if (fileExists(sortFile)) deleteFile(sortFile);
    }
    return true;
}

void CourseList::moveCourse(int index, int direction) {
    if (current < 0 || static_cast<size_t>(current) >= categories.size()) return;
    if (!sortListMatchesCourses()) return;
    if (index < 0 || static_cast<size_t>(index) >= courses.size()) return;
    std::vector<std::string>& list = sortListOf(categories[current]);
    int other;
    if (direction == -1) {
        if (index == 0) return;
        other = index - 1;
    } else {
        if (static_cast<size_t>(index) + 1 >= courses.size()) return;
        other = index + 1;
    }
    std::swap(courses[index], courses[other]);
    std::swap(list[index], list[other]);
}

int CourseList::createCategory(const std::string& name) {
    // A category is exactly one folder directly under "Courses/".
    if (!isCreatableName(name)) return -1;
    const std::string folder = std::string(kCoursesFolder) + name;
    if (fileExists(folder, false) || directoryExists(folder)) return -1;
    if (!createDirectory(folder)) return -1;
    categories.push_back(name);
    std::sort(categories.begin(), categories.end());
    courses.clear();
    current = -1;
    auto it = std::find(categories.begin(), categories.end(), name);
    return static_cast<int>(it - categories.begin());
}

int CourseList::sortIndexOf(const std::string& category, const std::string& file) const {
    auto found = sortLists.find(category);
    if (found == sortLists.end()) return -1;
    const std::vector<std::string>& list = found->second;
    auto it = std::find(list.begin(), list.end(), file);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

std::vector<std::string>& CourseList::sortListOf(const std::string& category) { return sortLists[category]; }

bool CourseList::writeSortOrder() {
    for (const std::string& category : categories) {
        const std::vector<std::string>& list = sortListOf(category);
        if (list.empty()) continue;
        std::string content;
        for (const std::string& name : list) content += "<Name>" + escapeXmlText(name) + "</Name>\n";
        // Written whole through a temporary file: a failure leaves the old file.
        if (!writeFileWhole(categoryFolder(category) + kSortOrderFile, content)) return false;
    }
    return true;
}

}  // namespace editor
