// Entry points over the shared foundation's readers: INI files, the settings
// stores, media records and their legacy lists, range cards, translations.
#include <cmath>

#include "common/CardPrint.h"
#include "common/File.h"
#include "common/GlobalSettings.h"
#include "common/IniReader.h"
#include "common/LightingConditions.h"
#include "common/MediaCtrl.h"
#include "common/ProgramSettings.h"
#include "common/ScoreTokenList.h"
#include "common/Translations.h"
#include "tests/fuzz/FuzzTargets.h"
#include "tests/fuzz/Scratch.h"

namespace fuzz {

void iniReader(const uint8_t* data, size_t size) {
    const std::string text = asText(data, size);
    // A null result skips just that pass, so the text is still parsed with the other value of the
    // flag.
    for (bool lower : {true, false}) {
        std::shared_ptr<Settings> settings = Settings::createFromString(text, lower);
        if (!settings) continue;
        // Four sections by four keys make 16 pairs, and each pair is read as four types: 64 reads
        // for each parse that succeeds.
        for (const char* section : {"", "settings", "Settings", "Ammunition"}) {
            for (const char* key : {"a", "key", "name", "value"}) {
                (void)settings->getString(section, key, "d");
                (void)settings->getInt(section, key, 1);
                (void)settings->getFloat(section, key, 1.0f);
                (void)settings->getBool(section, key, true);
            }
        }
    }
}

void settingsStores(const uint8_t* data, size_t size) {
    enterScratch();
    // One input fills all three files, so the same bytes reach three readers in one run. The files
    // must be written before the create and load calls below.
    writeInput("Settings/Settings.ini", data, size);
    writeInput("ProgramSettings.ini", data, size);
    writeInput("Courses/LightingConditions.ini", data, size);
    (void)GlobalSettings::create("Settings/Settings.ini");
    std::shared_ptr<ProgramSettings> program = ProgramSettings::create();
    if (program) program->load();
    std::shared_ptr<LightingConditions> lighting = LightingConditions::create();
    if (lighting) lighting->load();
}

void mediaRecords(const uint8_t* data, size_t size) {
    enterScratch();
    writeInput("Targets/F.dat", data, size);
    TargetRecord target;
    if (CMediaCtrl::readTarget(u"Targets/F", target, false)) {
        // Reached only when the record was read, as the hit test needs a filled target. The 16
        // points take in the edges 0 and 1, and values outside them such as x -3 and y 7.
        int zone = 0, value = 0;
        for (float x : {0.0f, 0.5f, 1.0f, -3.0f}) {
            for (float y : {0.0f, 0.5f, 1.0f, 7.0f}) CMediaCtrl::hitTestZones(x, y, &target, zone, value);
        }
    }
    // Read from the same file whether or not the target read worked, so bytes refused as a target
    // are still tried as an object.
    ObjectRecord object;
    (void)CMediaCtrl::readObject(u"Targets/F", object, false);
}

void legacyLists(const uint8_t* data, size_t size) {
    enterScratch();
    static const char* const lists[] = {"Targets/TargetList.ini", "Backgrounds/BkgndList.ini",
                                        "Objects/ObjectList.ini", "Sounds/SoundList.ini"};
    // All four folders are emptied before anything is written, so a list or record from the run
    // before cannot change this one.
    for (const char* folder : {"Targets", "Backgrounds", "Objects", "Sounds"}) removeScratch(folder);
    // The first byte picks the list and the rest is its text: a 6 gives 6 % 4 = 2, the object
    // list. An empty input picks list 0 and writes an empty file.
    const size_t which = size > 0 ? data[0] % 4 : 0;
    writeInput(lists[which], size > 0 ? data + 1 : data, size > 0 ? size - 1 : 0);
    // An old record without its header, for the list to convert.
    const uint8_t old[16] = {0xD2, 0x04, 0, 0, 1, 0, 0, 0};
    // Eight bytes are spelled out and the language zeroes the other eight, so each record is 16
    // bytes long. Both folders get one whichever list was picked.
    writeInput("Targets/A.dat", old, sizeof old);
    writeInput("Objects/A.dat", old, sizeof old);
    (void)CMediaCtrl::create();
}

void rangeCards(const uint8_t* data, size_t size) {
    enterScratch();
    writeInput("RangeCards/F.rcf", data, size);
    RangeCardFile card;
    (void)card.load(u"RangeCards/F.rcf");
    std::vector<std::u16string> names;
    RangeCardFile again;
    (void)again.readPageNames(u"RangeCards/F.rcf", names);
    // The same bytes now serve as the token list. The load below is given the card's name, F.rcf,
    // not the name of this file.
    writeInput("RangeCards/F_TokenList.txt", data, size);
    std::shared_ptr<ScoreTokenList> tokens = ScoreTokenList::create();
    if (tokens) tokens->load("F.rcf");
}

void translations(const uint8_t* data, size_t size) {
    enterScratch();
    removeScratch("Translations");
    writeInput("Translations/English.ini", data, size);
    std::shared_ptr<Translations> t = Translations::create("Translations", "English");
    if (!t) return;
    // The empty string is looked up as well, as a key at the lower limit of length.
    for (const char* key : {"OK", "Cancel", "CourseImported", ""}) (void)t->translate(key);
}

}  // namespace fuzz
