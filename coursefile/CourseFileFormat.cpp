/*
 * Turns typed values into course-file lines and puts each line on a CourseOutput. The typed
 * helpers format their value, build the line and hand it to writeCourseLine, the one place where a
 * refused append becomes a CourseWriteError. The exception ends the calling writer's body at the
 * first failed line, so nothing after it is written.
 */
#include "coursefile/CourseFileFormat.h"

#include "common/Log.h"

namespace editor {

const char* const kErrorWritingXml = "Error writing to XML file";

// catchAndLog, a template in the header, logs through this function, so the header itself needs no
// Log.h.
void logWriteException(const char* message) { Log::error("Exception: %s", message); }

void writeCourseLine(CourseOutput out, const std::string& line) {
    if (!out.append(line)) throw CourseWriteError(kErrorWritingXml);
}

void writeOpenTag(CourseOutput out, const std::string& indent, const char* tag) {
    writeCourseLine(out, courseOpenLine(indent, tag));
}

void writeCloseTag(CourseOutput out, const std::string& indent, const char* tag) {
    writeCourseLine(out, courseCloseLine(indent, tag));
}

void writeTextValue(CourseOutput out, const std::string& indent, const char* tag, const std::string& text) {
    writeCourseLine(out, courseValueLine(indent, tag, text));
}

void writeIntValue(CourseOutput out, const std::string& indent, const char* tag, int32_t value) {
    writeCourseLine(out, courseValueLine(indent, tag, formatCourseInt(value)));
}

void writeRealValue(CourseOutput out, const std::string& indent, const char* tag, float value) {
    writeCourseLine(out, courseValueLine(indent, tag, formatCourseReal(value)));
}

void writeBoolValue(CourseOutput out, const std::string& indent, const char* tag, bool value) {
    writeCourseLine(out, courseValueLine(indent, tag, formatCourseBool(value)));
}

void writeColorValue(CourseOutput out, const std::string& indent, const char* tag, uint32_t rgb) {
    writeCourseLine(out, courseValueLine(indent, tag, formatCourseColor(rgb)));
}

}  // namespace editor
