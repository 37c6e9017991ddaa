/*
 * Builds the list of courses the station can browse from the course folders and sort lists on
 * disk. Loading gathers the categories with their sort lists once and reads the courses of the
 * first; selecting another category replaces the courses held. Listing and searching see only the
 * category selected last, so a caller selects first. The object has no lock, so calls to it must
 * not overlap.
 */
#include "stationlink/CourseCatalog.h"

#include <algorithm>
#include <map>

#include "common/CourseFolders.h"
#include "common/Log.h"

namespace player {

namespace {

// Reads the course folders as the player's course list does, but never writes
// a sort list back: the station only browses.
class FolderCatalog : public CourseCatalog {
public:
    bool load() {
        if (!listCourseCategories(categories_, true) || categories_.empty()) {
            Log::error("No categories found");
            return false;
        }
        for (const auto& category : categories_) {
            std::vector<std::string>& list = sortLists_[category];
            // A single unreadable sort list fails the whole load, and create then returns null.
            if (readSortList(category, list) == SortListStatus::Unreadable) return false;
            // Extends only the list in memory.
            appendUnlistedCourses(category, list);
        }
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
    bool selectIndex(int index) {
        // The index starts at -1, so the first selection does read the folder.
        if (index == current_) return true;
        current_ = index;
        // Emptied before the read, so a failed one cannot leave another category's courses under
        // the new index.
        courses_.clear();
        const std::string& category = categories_[static_cast<size_t>(index)];
        const std::string folder = courseCategoryFolder(category);
        std::vector<CategoryCourse> found;
        if (!readCategoryCourses(folder, sortLists_[category], found)) return false;
        for (CategoryCourse& c : found) {
            CatalogCourse course;
            course.category = category;
            course.name = std::move(c.name);
            course.description = std::move(c.description);
            // No slash is added here, so the folder string must already end with one.
            course.path = folder + c.fileName;
            course.order = c.order;
            courses_.push_back(std::move(course));
        }
        return true;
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
