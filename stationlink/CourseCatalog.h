#pragma once
// The course catalogue the station browses: the categories under "Courses/"
// that hold course files, and the courses of one current category in the
// order of the category's "SortOrder.xml". The station only reads it.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/CourseFolders.h"

namespace player {

struct CatalogCourse {
    std::string category;
    std::string name;
    std::string description;
    std::string path;  // "Courses/" + category + "/" + file name
    int order = kUnlistedCourse;  // place in the sort list, kUnlistedCourse when not listed
};

class CourseCatalog {
public:
    virtual ~CourseCatalog() = default;
    virtual std::vector<std::string> categories() const = 0;
    // Makes the named category current (its courses are read again unless it
    // already is); false when there is no such category or it holds no course.
    virtual bool selectCategory(const std::string& name) = 0;
    // The courses of the current category, in order.
    virtual std::vector<CatalogCourse> courses() const = 0;
    // The course of the current category with this category and Name.
    virtual bool findCourse(const std::string& category, const std::string& name, CatalogCourse& out) const = 0;

    // The catalogue of the working folder; empty (after "No categories found")
    // when "Courses/" holds no category, or when a sort list does not parse.
    static std::shared_ptr<CourseCatalog> create();
};

}  // namespace player
