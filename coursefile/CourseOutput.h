#pragma once
// Where the course editor's element writers put their lines: the text of a
// course being rendered in memory, or an open file. A small handle passed by
// value; it owns neither.
#include <string>

class File;

namespace editor {

class CourseOutput {
public:
    // Both convert implicitly, so a writer is called with either end.
    CourseOutput(std::string& text) : text_(&text) {}
    CourseOutput(File& file) : file_(&file) {}

    // Appends the bytes; false when the file refused them.
    bool append(const std::string& bytes);

private:
    std::string* text_ = nullptr;
    File* file_ = nullptr;
};

}  // namespace editor
