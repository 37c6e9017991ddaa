#pragma once
// The working folder the fuzzing entry points read and write in: one per
// process, made on first use under the temporary folder, with the resource
// folders of a data tree. Every entry point starts from it.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Makes the scratch working folder the current one (created on first use).
void enterScratch();
// Writes the input to a file of the scratch folder (folders made as needed).
void writeInput(const std::string& relative, const uint8_t* data, size_t size);
// Removes a file or a folder tree of the scratch folder, if present.
void removeScratch(const std::string& relative);
// The input as text.
inline std::string asText(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzz
