#include "coursefile/CourseFileFormat.h"

#include "common/Log.h"

namespace editor {

const char* const kErrorWritingXml = "Error writing to XML file";

void logWriteException(const char* message) { Log::error("Exception: %s", message); }

void writeCourseLine(File& file, const std::string& line) {
    if (!file.write(line.data(), line.size())) throw CourseWriteError(kErrorWritingXml);
}

void writeOpenTag(File& file, const std::string& indent, const char* tag) {
    writeCourseLine(file, courseOpenLine(indent, tag));
}

void writeCloseTag(File& file, const std::string& indent, const char* tag) {
    writeCourseLine(file, courseCloseLine(indent, tag));
}

void writeTextValue(File& file, const std::string& indent, const char* tag, const std::string& text) {
    writeCourseLine(file, courseValueLine(indent, tag, text));
}

void writeIntValue(File& file, const std::string& indent, const char* tag, int32_t value) {
    writeCourseLine(file, courseValueLine(indent, tag, formatCourseInt(value)));
}

void writeRealValue(File& file, const std::string& indent, const char* tag, float value) {
    writeCourseLine(file, courseValueLine(indent, tag, formatCourseReal(value)));
}

void writeBoolValue(File& file, const std::string& indent, const char* tag, bool value) {
    writeCourseLine(file, courseValueLine(indent, tag, formatCourseBool(value)));
}

void writeColorValue(File& file, const std::string& indent, const char* tag, uint32_t rgb) {
    writeCourseLine(file, courseValueLine(indent, tag, formatCourseColor(rgb)));
}

}  // namespace editor
