/*
 * Holds the table that pairs each target name with its entry point. The libFuzzer driver picks one
 * entry through findTarget and the replay test runs the whole table, so an entry point missing
 * here is run by neither.
 */
#include "tests/fuzz/FuzzTargets.h"

namespace fuzz {

const std::vector<Target>& targets() {
    // Each name is also the folder name under corpus and crashes, so renaming a target means
    // renaming its folders.
    static const std::vector<Target> all = {
        {"ini", iniReader},
        {"settings", settingsStores},
        {"course-editor", courseEditorReader},
        {"course-player", coursePlayerReader},
        {"media-records", mediaRecords},
        {"legacy-lists", legacyLists},
        {"range-cards", rangeCards},
        {"archive-import", archiveImport},
        {"archive-names", archiveEntryNames},
        {"sort-lists", sortLists},
        {"stock-lists", stockLists},
        {"gui-layouts", guiLayouts},
        {"atlases", atlases},
        {"fonts", fonts},
        {"ammunition", ammunition},
        {"translations", translations},
        {"camera-ring", cameraRing},
        {"images", images},
        // The control-station link.
        {"station-frames", stationFrames},
        {"discovery-datagrams", discoveryDatagrams},
        // The editors' own inputs.
        {"qbl-import", qblImport},
        {"editor-images", editorImages},
    };
    return all;
}

// The result points into the static table and stays valid until the process exits.
const Target* findTarget(const std::string& name) {
    for (const Target& t : targets()) {
        if (name == t.name) return &t;
    }
    return nullptr;
}

}  // namespace fuzz
