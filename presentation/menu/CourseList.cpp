/*
 * Reads the course categories, their stored sort lists and the course summaries, and keeps the
 * courses of one category as the current list. create() depends on its order: the categories name
 * the sort lists to read, and selecting a category needs its sort list. The lists stay in
 * sortLists while the object lives and are written back when it is destroyed.
 */
#include "presentation/menu/CourseList.h"

#include <algorithm>

#include "common/File.h"
#include "common/Log.h"

namespace player {

// CourseItem ----------------------------------------------------------------------

std::shared_ptr<CourseItem> CourseItem::create(const std::string& path) {
    auto item = std::make_shared<CourseItem>();
    if (!item->load(path)) return nullptr;
    return item;
}

bool CourseItem::load(const std::string& coursePath) {
    CourseSummary summary = readCourseSummary(coursePath);
    // Nothing is assigned before this test, so a failed load leaves the item as it was. category
    // and order are not set by load().
    if (summary.status != CourseXmlStatus::Ok) return false;
    Name = summary.name;
    Description = summary.description;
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

// The result is lost here; a caller that must know whether the lists were written has to call
// writeSortOrder() itself beforehand.
CourseList::~CourseList() { writeSortOrder(); }

bool CourseList::loadCategories() {
    categories.clear();
    // The listing is sorted by name: the stored category is an index into it.
    if (!listCourseCategories(categories, true) || categories.empty()) {
        Log::error("No categories found");
        return false;
    }
    return true;
}

bool CourseList::loadSortOrders() {
    for (const std::string& category : categories) {
        // The reference points into the map, so both calls below fill the stored list in place.
        std::vector<std::string>& list = sortLists[category];
        // A list that does not parse fails the course list; left empty, it is
        // not written over when the list is released.
        if (readSortList(category, list) == SortListStatus::Unreadable) return false;
        appendUnlistedCourses(category, list);
    }
    return true;
}

bool CourseList::selectCategoryIndex(int index) {
    if (index == currentCategory) return true;
    // The index and the course list change before the range check, so a failed selection does not
    // leave the previous category's courses behind.
    currentCategory = index;
    courses.clear();
    if (index < 0 || static_cast<size_t>(index) >= categories.size()) return false;
    const std::string& category = categories[static_cast<size_t>(index)];
    const std::string folder = courseCategoryFolder(category);
    std::vector<CategoryCourse> found;
    if (!readCategoryCourses(folder, sortLists[category], found)) return false;
    for (CategoryCourse& course : found) {
        auto item = std::make_shared<CourseItem>();
        // No separator is added, so the folder must already end in one.
        item->path = folder + course.fileName;
        item->baseName = course.baseName;
        item->Name = std::move(course.name);
        item->Description = std::move(course.description);
        item->category = category;
        item->order = course.order;
        courses.push_back(item);
    }
    return true;
}

bool CourseList::selectCategory(const std::string& name) {
    auto it = std::find(categories.begin(), categories.end(), name);
    // An unknown name leaves the current category and its courses untouched, unlike an index out
    // of range, which empties the list.
    if (it == categories.end()) return false;
    return selectCategoryIndex(static_cast<int>(it - categories.begin()));
}

std::shared_ptr<CourseItem> CourseList::findCourse(const std::string& category, const std::string& name) const {
    // Only the current category's courses are held here, so a course of another category is found
    // only after that category has been selected.
    for (const auto& item : courses)
        if (item->category == category && item->Name == name) return item;
    return nullptr;
}

int CourseList::sortIndexOf(const std::string& category, const std::string& baseName) {
    // The lookup adds an empty list for an unknown category, which is why the method is not const.
    // writeSortOrder() goes through categories, so such an entry is not written.
    return sortListIndex(sortLists[category], baseName);
}

bool CourseList::writeSortOrder() {
    for (const std::string& category : categories)
        if (!writeSortList(category, sortLists[category])) return false;
    return true;
}

}  // namespace player
