#pragma once
// A course element's read rules as a table: one row per child element name,
// saying which member the child fills and by which conversion, or, for a child
// that is a list of its own or needs a check, which reader takes it. The course
// models of both programs read their elements through such tables, each with
// its own rows.
#include <cstring>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include <tinyxml2.h>

#include "common/CourseXml.h"

template <typename Owner>
class CourseElementTable {
public:
    // Reads one child into the owner; false ends the reading as failed.
    using Reader = std::function<bool(Owner&, const tinyxml2::XMLElement*)>;
    struct Row {
        const char* element;
        Reader read;
    };

    CourseElementTable(std::initializer_list<Row> rows) : rows_(rows) {}

    // The row that stores convert(child) in member.
    template <typename Value, typename Convert>
    static Row field(const char* element, Value Owner::*member, Convert convert) {
        return Row{element, [member, convert](Owner& owner, const tinyxml2::XMLElement* child) {
                       owner.*member = convert(child);
                       return true;
                   }};
    }
    // The row whose reader takes the child itself.
    static Row custom(const char* element, Reader read) { return Row{element, std::move(read)}; }

    // Reads the parent's children with content in their order, each by the row
    // of its name (exact, case-sensitive); a child without a row is skipped.
    // False as soon as a row's reader fails.
    bool read(Owner& owner, const tinyxml2::XMLElement* parent) const {
        for (const tinyxml2::XMLElement* child = firstCourseChild(parent); child; child = nextCourseChild(child)) {
            const Row* row = find(child->Name());
            if (row && !row->read(owner, child)) return false;
        }
        return true;
    }

private:
    const Row* find(const char* name) const {
        if (!name) return nullptr;
        for (const Row& row : rows_) {
            if (std::strcmp(row.element, name) == 0) return &row;
        }
        return nullptr;
    }

    std::vector<Row> rows_;
};
