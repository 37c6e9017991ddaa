/*
 * Appends to the text if there is one, otherwise to the file, where a refused write gives false.
 */
#include "coursefile/CourseOutput.h"

#include "common/File.h"

namespace editor {

bool CourseOutput::append(const std::string& bytes) {
    if (text_) {
        text_->append(bytes);
        return true;
    }
    return file_ && file_->write(bytes.data(), bytes.size());
}

}  // namespace editor
