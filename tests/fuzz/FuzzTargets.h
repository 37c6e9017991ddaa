#pragma once
// The fuzzing entry points: one per parser that reads outside input. Each takes
// one input as a file or a buffer would hand it over and must never crash,
// leak or read outside its memory, whatever the bytes. The same functions are
// run by libFuzzer in the clang build (tools/fuzz.sh) and replayed over every
// kept input by the ordinary test build.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

using Entry = void (*)(const uint8_t* data, size_t size);

struct Target {
    const char* name;
    Entry run;
};

// Every target, by name.
const std::vector<Target>& targets();
// The target of that name; null when there is none.
const Target* findTarget(const std::string& name);

// The entry points (tests/fuzz/targets/).
void iniReader(const uint8_t* data, size_t size);
void settingsStores(const uint8_t* data, size_t size);
void courseEditorReader(const uint8_t* data, size_t size);
void coursePlayerReader(const uint8_t* data, size_t size);
void mediaRecords(const uint8_t* data, size_t size);
void legacyLists(const uint8_t* data, size_t size);
void rangeCards(const uint8_t* data, size_t size);
void archiveImport(const uint8_t* data, size_t size);
void archiveEntryNames(const uint8_t* data, size_t size);
void sortLists(const uint8_t* data, size_t size);
void stockLists(const uint8_t* data, size_t size);
void guiLayouts(const uint8_t* data, size_t size);
void atlases(const uint8_t* data, size_t size);
void fonts(const uint8_t* data, size_t size);
void ammunition(const uint8_t* data, size_t size);
void translations(const uint8_t* data, size_t size);
void cameraRing(const uint8_t* data, size_t size);
void images(const uint8_t* data, size_t size);
// The control-station link (targets/Station.cpp).
void stationFrames(const uint8_t* data, size_t size);
void discoveryDatagrams(const uint8_t* data, size_t size);
// The editors' own inputs (targets/Editors.cpp).
void qblImport(const uint8_t* data, size_t size);
void editorImages(const uint8_t* data, size_t size);

}  // namespace fuzz
