#include "stationlink/CourseCatalog.h"

#include <tinyxml2.h>

#include <algorithm>

#include "common/CourseXml.h"
#include "common/File.h"
#include "common/Log.h"

namespace player {

namespace {

const char* const kCourses = "Courses/";

std::string leafName(const std::string& entry) {
    std::string e = entry;
    while (!e.empty() && (e.back() == '/' || e.back() == '\\')) e.pop_back();
    size_t slash = e.find_last_of("/\\");
    return slash == std::string::npos ? e : e.substr(slash + 1);
}

std::vector<std::string> courseFiles(const std::string& category) {
    std::vector<std::string> files;
    listFiles(std::string(kCourses) + category + "/*.crs", files);
    for (auto& f : files) f = leafName(f);
    return files;
}

bool readCourse(const std::string& path, CatalogCourse& course) {
    tinyxml2::XMLDocument doc;
    if (loadCourseXml(path, doc) != CourseXmlStatus::Ok) return false;
    const tinyxml2::XMLElement* root = courseRootElement(doc);
    if (!root) return false;
    for (const tinyxml2::XMLElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const tinyxml2::XMLNode* first = child->FirstChild();
        if (!first || !first->ToText()) continue;
        const std::string tag = child->Value();
        if (tag == "Name") course.name = first->Value();
        else if (tag == "Description") course.description = first->Value();
    }
    course.path = path;
    return true;
}

class FolderCatalog : public CourseCatalog {
public:
    bool load() {
        std::vector<std::string> folders;
        listSubdirectories(kCourses, folders);
        for (const auto& folder : folders) {
            const std::string name = leafName(folder);
            if (name.empty() || name == "." || name == "..") continue;
            if (!courseFiles(name).empty()) categories_.push_back(name);
        }
        if (categories_.empty()) {
            Log::error("No categories found");
            return false;
        }
        for (const auto& category : categories_)
            if (!loadSortOrder(category)) return false;
        selectIndex(0);
        return true;
    }

    std::vector<std::string> categories() const override { return categories_; }

    bool selectCategory(const std::string& name) override {
        auto it = std::find(categories_.begin(), categories_.end(), name);
        if (it == categories_.end()) return false;
        return selectIndex(static_cast<int>(it - categories_.begin()));
    }

    std::vector<CatalogCourse> courses() const override { return courses_; }

    bool findCourse(const std::string& category, const std::string& name, CatalogCourse& out) const override {
        for (const auto& c : courses_) {
            if (c.category == category && c.name == name) {
                out = c;
                return true;
            }
        }
        return false;
    }

private:
    bool loadSortOrder(const std::string& category) {
        const std::string folder = std::string(kCourses) + category + "/";
        std::vector<std::string>& list = sortLists_[category];
        const std::string sortFile = folder + "SortOrder.xml";
        if (fileExists(sortFile, true)) {
            std::string text;
            tinyxml2::XMLDocument doc;
            if (!readFileWhole(sortFile, text) || doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS)
                return false;
            for (const tinyxml2::XMLElement* e = doc.FirstChildElement("Name"); e; e = e->NextSiblingElement("Name")) {
                const tinyxml2::XMLNode* first = e->FirstChild();
                if (!first || !first->ToText()) continue;
                const std::string base = first->Value();
                // Only a file of this very folder is one of its courses.
                if (base.find_first_of("/\\") != std::string::npos) continue;
                if (fileExists(folder + base + ".crs", true)) list.push_back(base);
            }
        }
        for (const auto& file : courseFiles(category)) {
            const std::string base = fileBaseName(file);
            if (std::find(list.begin(), list.end(), base) == list.end()) list.push_back(base);
        }
        return true;
    }

    bool selectIndex(int index) {
        if (index == current_) return true;
        current_ = index;
        courses_.clear();
        const std::string& category = categories_[static_cast<size_t>(index)];
        const auto files = courseFiles(category);
        const auto& list = sortLists_[category];
        for (const auto& file : files) {
            CatalogCourse course;
            if (!readCourse(std::string(kCourses) + category + "/" + file, course)) continue;
            course.category = category;
            auto at = std::find(list.begin(), list.end(), fileBaseName(file));
            course.order = at == list.end() ? 1000 : static_cast<int>(at - list.begin());
            courses_.push_back(std::move(course));
        }
        std::stable_sort(courses_.begin(), courses_.end(),
                         [](const CatalogCourse& a, const CatalogCourse& b) { return a.order < b.order; });
        return !files.empty();
    }

    std::vector<std::string> categories_;
    std::map<std::string, std::vector<std::string>> sortLists_;
    std::vector<CatalogCourse> courses_;
    int current_ = -1;
};

}  // namespace

std::shared_ptr<CourseCatalog> CourseCatalog::create() {
    auto catalog = std::make_shared<FolderCatalog>();
    if (!catalog->load()) return nullptr;
    return catalog;
}

}  // namespace player
