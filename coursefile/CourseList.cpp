/*
 * Keeps the categories, the courses of the current one and a sort list of file base names per
 * category. At creation every category's sort list is read and completed with courses it lacks;
 * selecting a category loads its files and orders them by position in that list. Moving and
 * deleting change courses and the sort list together, which works by index only while both have
 * the same length. The sort lists stay in memory until writeSortOrder runs, at the latest in the
 * destructor.
 */
#include "coursefile/CourseList.h"

#include "common/CourseFolders.h"
#include "common/File.h"
#include "common/Log.h"
#include "coursefile/CourseNames.h"

#include <algorithm>

namespace editor {

// CourseItem ------------------------------------------------------------------

std::shared_ptr<CourseItem> CourseItem::create(const std::string& path) {
    auto item = std::make_shared<CourseItem>();
    // A course that cannot be read yields no item, so selectCategory leaves it out of courses.
    if (!item->load(path)) return nullptr;
    return item;
}

bool CourseItem::load(const std::string& coursePath) {
    // Read like the course reader reads a course file (size limit, byte-order
    // mark); the course element is the root element, and a declaration or
    // comments before it are passed over.
    CourseSummary summary = readCourseSummary(coursePath);
    if (summary.status == CourseXmlStatus::Unreadable) {
        Log::error("Unable to load sort list");
        return false;
    }
    if (summary.status != CourseXmlStatus::Ok) {
        Log::error("Unable to find children nodes");
        return false;
    }
    // The members are set only after both checks, so a failed load leaves the item as it was.
    Name = summary.name;
    Description = summary.description;
    path = coursePath;
    file = fileBaseName(coursePath);
    return true;
}

// CourseList ------------------------------------------------------------------

std::shared_ptr<CourseList> CourseList::create() {
    std::vector<std::string> categories;
    if (!listCourseCategories(categories, false) || categories.empty()) {
        Log::error("No categories found");
        return nullptr;
    }
    // The constructor is private, so std::make_shared cannot be used here.
    std::shared_ptr<CourseList> list(new CourseList());
    list->categories = categories;
    list->readSortLists();
    return list;
}

// The result is dropped: a failed write at this point is not reported to the caller.
CourseList::~CourseList() { writeSortOrder(); }

std::string CourseList::categoryFolder(const std::string& category) const { return courseCategoryFolder(category); }

void CourseList::readSortLists() {
    for (const std::string& category : categories) {
        std::vector<std::string> names;
        // A sort list that cannot be read orders nothing: the category is listed
        // by file name, and the list is written afresh when the editor ends.
        if (readSortList(category, names) == SortListStatus::Unreadable)
            Log::error("Unable to read sort list %s", (categoryFolder(category) + kSortOrderFile).c_str());
        appendUnlistedCourses(category, names);
        // A category without courses gets no entry here; sortIndexOf then answers -1 and
        // sortListOf creates the entry on demand.
        if (!names.empty()) sortLists[category] = names;
    }
}

bool CourseList::selectCategory(int index) {
    if (index == -1) index = current;
    // Also covers -1 while no category is current. The courses are not read again, so files added
    // to the current category since then do not show up.
    if (index == current) return true;
    courses.clear();
    if (index < 0 || static_cast<size_t>(index) >= categories.size()) {
        // An index outside the categories deselects: courses is already empty and no category is
        // current.
        current = -1;
        return true;
    }
    current = index;
    const std::string& category = categories[index];
    const std::string folder = categoryFolder(category);

    std::vector<std::string> files;
    // A course file that appeared since start-up (a newly saved course) joins
    // the end of the sort list, so that the author's order of the listed
    // courses survives later moves and deletions.
    if (listCourseFiles(folder, files)) appendUnlistedCourses(files, sortListOf(category));
    for (const std::string& fileName : files) {
        std::shared_ptr<CourseItem> item = CourseItem::create(folder + fileName);
        if (!item) continue;
        item->category = category;
        // Looks up the base name, not the displayed Name. With the list b, a, c the file a gets
        // order 1.
        int order = sortIndexOf(category, item->file);
        item->order = order < 0 ? CourseItem::kUnlisted : order;
        courses.push_back(item);
    }
    // Stable, so courses with equal order, such as several unlisted ones, keep the order in which
    // listCourseFiles gave them.
    std::stable_sort(courses.begin(), courses.end(),
                     [](const std::shared_ptr<CourseItem>& a, const std::shared_ptr<CourseItem>& b) {
                         return a->order < b->order;
                     });
    return true;
}

// Requires a valid current, since categories is indexed unchecked. Only the lengths are compared:
// an unreadable course file, for example, has a sort entry but no item, giving 3 against 2.
bool CourseList::sortListMatchesCourses() {
    return sortListOf(categories[current]).size() == courses.size();
}

bool CourseList::deleteCourse(int index) {
    if (current < 0 || static_cast<size_t>(current) >= categories.size()) return false;
    if (index < 0 || static_cast<size_t>(index) >= courses.size()) return false;
    // Must be taken before the erase below: with 3 courses and 3 entries, a later comparison would
    // see 2 against 3.
    const bool countsEqual = sortListMatchesCourses();
    // This copy keeps the item alive after it leaves courses; its path is still needed for the
    // sort file.
    std::shared_ptr<CourseItem> item = courses[index];

    // A failed delete counts as an error only if the file is still there; a file that is already
    // gone just loses its entries.
    if (!deleteFile(item->path) && fileExists(item->path, false)) {
        Log::error("Unable to delete course %s", item->path.c_str());
        return false;
    }
    courses.erase(courses.begin() + index);

    std::vector<std::string>& list = sortListOf(categories[current]);
    if (countsEqual) {
        list.erase(list.begin() + index);
    } else {
        // Without matching lengths, index does not identify the list entry, so the whole saved
        // order of the category is dropped along with its file.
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
    // The swap uses the same index in both lists, so nothing moves unless their lengths agree.
    // This check indexes categories and must follow the range check on current.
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
    // Both lists swap the same pair: index 2 with direction -1 exchanges positions 2 and 1. The
    // items' order fields keep their old values until the category is loaded again.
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
    // Sorting can shift the positions of existing categories, so current would no longer be
    // reliable and is reset below. The sort lists are keyed by name and stay valid.
    std::sort(categories.begin(), categories.end());
    courses.clear();
    current = -1;
    auto it = std::find(categories.begin(), categories.end(), name);
    return static_cast<int>(it - categories.begin());
}

int CourseList::sortIndexOf(const std::string& category, const std::string& file) const {
    auto found = sortLists.find(category);
    if (found == sortLists.end()) return -1;
    return sortListIndex(found->second, file);
}

std::vector<std::string>& CourseList::sortListOf(const std::string& category) { return sortLists[category]; }

bool CourseList::writeSortOrder() {
    // Each written whole through a temporary file: a failure leaves the old file.
    for (const std::string& category : categories)
        if (!writeSortList(category, sortListOf(category))) return false;
    return true;
}

}  // namespace editor
