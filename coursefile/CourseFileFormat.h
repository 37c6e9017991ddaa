#pragma once
// The course editor's element writers share these helpers. Inside a writer a
// failed write raises CourseWriteError; the same writer catches it, logs
// "Exception: %s" and reports false to its parent (see catchAndLog).
#include <cstdint>
#include <stdexcept>
#include <string>

#include "common/CourseXml.h"
#include "common/File.h"

namespace editor {

class CourseWriteError : public std::runtime_error {
public:
    explicit CourseWriteError(const std::string& message) : std::runtime_error(message) {}
};

// "Error writing to XML file"
extern const char* const kErrorWritingXml;

// Each writes one whole line; a short write raises CourseWriteError(kErrorWritingXml).
void writeCourseLine(File& file, const std::string& line);
void writeOpenTag(File& file, const std::string& indent, const char* tag);
void writeCloseTag(File& file, const std::string& indent, const char* tag);
void writeTextValue(File& file, const std::string& indent, const char* tag, const std::string& text);
void writeIntValue(File& file, const std::string& indent, const char* tag, int32_t value);
void writeRealValue(File& file, const std::string& indent, const char* tag, float value);
void writeBoolValue(File& file, const std::string& indent, const char* tag, bool value);
void writeColorValue(File& file, const std::string& indent, const char* tag, uint32_t rgb);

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
