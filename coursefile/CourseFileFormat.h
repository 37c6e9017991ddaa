#pragma once
// The course editor's element writers share these helpers. A writer puts its
// lines on a CourseOutput: the course text being rendered in memory (the course
// file is then written whole) or an open file. Inside a writer a failed write
// raises CourseWriteError; the same writer catches it, logs "Exception: %s" and
// reports false to its parent (see catchAndLog).
#include <cstdint>
#include <stdexcept>
#include <string>

#include "common/CourseXml.h"
#include "common/File.h"
#include "coursefile/CourseOutput.h"

namespace editor {

class CourseWriteError : public std::runtime_error {
public:
    explicit CourseWriteError(const std::string& message) : std::runtime_error(message) {}
};

// "Error writing to XML file"
extern const char* const kErrorWritingXml;

// Each writes one whole line; a short write raises CourseWriteError(kErrorWritingXml).
void writeCourseLine(CourseOutput out, const std::string& line);
void writeOpenTag(CourseOutput out, const std::string& indent, const char* tag);
void writeCloseTag(CourseOutput out, const std::string& indent, const char* tag);
void writeTextValue(CourseOutput out, const std::string& indent, const char* tag, const std::string& text);
void writeIntValue(CourseOutput out, const std::string& indent, const char* tag, int32_t value);
void writeRealValue(CourseOutput out, const std::string& indent, const char* tag, float value);
void writeBoolValue(CourseOutput out, const std::string& indent, const char* tag, bool value);
void writeColorValue(CourseOutput out, const std::string& indent, const char* tag, uint32_t rgb);

// Runs body; a CourseWriteError (or any std::exception) raised inside is logged as
// "Exception: %s" and gives false. Used as the catch block of every element writer:
//   return catchAndLog([&] { ...; if (!child.write(f, in)) throw CourseWriteError("..."); });
template <typename Body>
bool catchAndLog(Body&& body);

void logWriteException(const char* message);

template <typename Body>
bool catchAndLog(Body&& body) {
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        logWriteException(e.what());
        return false;
    }
}

}  // namespace editor
