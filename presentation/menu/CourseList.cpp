#include "presentation/menu/CourseList.h"

#include <algorithm>

#include <tinyxml2.h>

#include "common/CourseXml.h"
#include "common/File.h"
#include "common/Log.h"
#include "common/Strings.h"

namespace player {

namespace {

std::string withoutTrailingSeparator(std::string name) {
    while (!name.empty() && (name.back() == '/' || name.back() == '\\')) name.pop_back();
    return name;
}

std::string entryFileName(const std::string& entry) {
    size_t slash = entry.find_last_of("/\\");
    return slash == std::string::npos ? entry : entry.substr(slash + 1);
}

std::string categoryFolder(const std::string& category) {
    return std::string(CourseList::kCoursesFolder) + category + "/";
}

// A listed name stands for a file of its own folder only: "../x" would name a
// course of another folder.
bool namesFileInFolder(const std::string& name) { return name.find_first_of("/\\") == std::string::npos; }

const char* firstText(const tinyxml2::XMLElement* element) {
    const tinyxml2::XMLNode* first = element->FirstChild();
    if (!first || !first->ToText()) return nullptr;
    return first->Value();
}

}  // namespace

// CourseItem ----------------------------------------------------------------------

std::shared_ptr<CourseItem> CourseItem::create(const std::string& path) {
    auto item = std::make_shared<CourseItem>();
    if (!item->load(path)) return nullptr;
    return item;
}

bool CourseItem::load(const std::string& coursePath) {
    tinyxml2::XMLDocument doc;
    if (loadCourseXml(coursePath, doc) != CourseXmlStatus::Ok) return false;
    const tinyxml2::XMLElement* root = courseRootElement(doc);
    if (!root) return false;
    for (const tinyxml2::XMLElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const char* text = firstText(child);
        if (!text) continue;
        if (std::string(child->Value()) == "Name") Name = text;
        else if (std::string(child->Value()) == "Description") Description = text;
    }
    path = coursePath;
    baseName = fileBaseName(coursePath);
    return true;
}

// CourseList -------------------------------------------------------------------------

std::shared_ptr<CourseList> CourseList::create() {
    std::shared_ptr<CourseList> list(new CourseList());
    if (!list->loadCategories()) return nullptr;
    if (!list->loadSortOrders()) return nullptr;
    if (!list->selectCategoryIndex(0)) return nullptr;
    return list;
}

CourseList::~CourseList() { writeSortOrder(); }

bool CourseList::loadCategories() {
    categories.clear();
    std::vector<std::string> folders;
    const bool listed = listSubdirectories(kCoursesFolder, folders);
    // The listing is sorted by name: the stored category is an index into it.
    for (const std::string& entry : folders) {
        const std::string name = withoutTrailingSeparator(entry);
        std::vector<std::string> files;
        if (listFiles(categoryFolder(name) + "*.crs", files)) categories.push_back(name);
    }
    if (!listed || categories.empty()) {
        Log::error("No categories found");
        return false;
    }
    return true;
}

bool CourseList::loadSortOrders() {
    for (const std::string& category : categories) {
        const std::string folder = categoryFolder(category);
        std::vector<std::string>& list = sortLists[category];
        const std::string sortFile = folder + kSortOrderFile;
        if (fileExists(sortFile, true)) {
            std::string content;
            tinyxml2::XMLDocument doc;
            if (!readFileWhole(sortFile, content) ||
                doc.Parse(content.data(), content.size()) != tinyxml2::XML_SUCCESS)
                return false;
            for (const tinyxml2::XMLElement* e = doc.FirstChildElement(); e; e = e->NextSiblingElement()) {
                if (std::string(e->Value()) != "Name") continue;
                const char* text = firstText(e);
                if (!text || !namesFileInFolder(text)) continue;
                if (fileExists(folder + text + ".crs", true)) list.push_back(text);
            }
        }
        std::vector<std::string> files;
        listFiles(folder + "*.crs", files);
        for (const std::string& entry : files) {
            const std::string base = fileBaseName(entryFileName(entry));
            if (std::find(list.begin(), list.end(), base) == list.end()) list.push_back(base);
        }
    }
    return true;
}

bool CourseList::selectCategoryIndex(int index) {
    if (index == currentCategory) return true;
    currentCategory = index;
    courses.clear();
    if (index < 0 || static_cast<size_t>(index) >= categories.size()) return false;
    const std::string& category = categories[static_cast<size_t>(index)];
    const std::string folder = categoryFolder(category);
    std::vector<std::string> files;
    if (!listFiles(folder + "*.crs", files)) return false;
    for (const std::string& entry : files) {
        auto item = CourseItem::create(folder + entryFileName(entry));
        if (!item) continue;
        item->category = category;
        const int order = sortIndexOf(category, item->baseName);
        item->order = order < 0 ? CourseItem::kUnlisted : order;
        courses.push_back(item);
    }
    std::stable_sort(courses.begin(), courses.end(),
                     [](const std::shared_ptr<CourseItem>& a, const std::shared_ptr<CourseItem>& b) {
                         return a->order < b->order;
                     });
    return true;
}

bool CourseList::selectCategory(const std::string& name) {
    auto it = std::find(categories.begin(), categories.end(), name);
    if (it == categories.end()) return false;
    return selectCategoryIndex(static_cast<int>(it - categories.begin()));
}

std::shared_ptr<CourseItem> CourseList::findCourse(const std::string& category, const std::string& name) const {
    for (const auto& item : courses)
        if (item->category == category && item->Name == name) return item;
    return nullptr;
}

int CourseList::sortIndexOf(const std::string& category, const std::string& baseName) {
    const std::vector<std::string>& list = sortLists[category];
    auto it = std::find(list.begin(), list.end(), baseName);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

bool CourseList::writeSortOrder() {
    for (const std::string& category : categories) {
        const std::vector<std::string>& list = sortLists[category];
        if (list.empty()) continue;
        std::string content;
        // Escaped: one "&" or "<" in a name would leave a file that no longer
        // parses, and with it no course list at all.
        for (const std::string& name : list) content += "<Name>" + escapeMarkup(name) + "</Name>\n";
        if (!writeFileWhole(categoryFolder(category) + kSortOrderFile, content)) return false;
    }
    return true;
}

}  // namespace player
