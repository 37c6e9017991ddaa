#pragma once
// The shipped sample course "Training Tour" of the category "Samples": four
// stages with every target motion, timelines, instructions and ratings, built
// with the course editor's own document classes and written by its writer.
#include <memory>
#include <string>

namespace editor {
class CourseEditor;
}

namespace samplecourse {

constexpr const char* kCategory = "Samples";
constexpr const char* kName = "Training Tour";

// Builds the course in memory; needs the working folder's target, object and
// background pictures (and the editor's renderer and texture cache installed).
// Empty when a picture cannot be loaded.
std::shared_ptr<editor::CourseEditor> build();

// Builds the course and saves it to "Courses/Samples/Training Tour.crs" in the
// current working folder; false when building or saving fails.
bool write();

}  // namespace samplecourse
