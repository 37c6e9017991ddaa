/*
 * Loads the colour tints from an ini file into a list and answers lookups on it by name or index.
 * create() fills the list through load(), which falls back to a single white "Normal" when the
 * file has no reader. An index from indexOf() goes into colour() or record(), and both accept its
 * -1 and give white.
 */
#include "common/LightingConditions.h"

#include "common/IniReader.h"

std::shared_ptr<LightingConditions> LightingConditions::create() {
    std::shared_ptr<LightingConditions> list(new LightingConditions());
    list->load();
    return list;
}

bool LightingConditions::load() {
    conditions_.clear();
    std::shared_ptr<Settings> settings = Settings::create(kFileName, true);
    if (settings && settings->reader()) {
        for (const std::string& section : settings->sections()) {
            LightingCondition record;
            record.name = section;
            // Maps 0..255 to 0..1, so 51 becomes 0.2 and a missing key becomes 1.0.
            record.red = static_cast<float>(settings->getInt(section, "Red", 255)) / 255.0f;
            record.green = static_cast<float>(settings->getInt(section, "Green", 255)) / 255.0f;
            record.blue = static_cast<float>(settings->getInt(section, "Blue", 255)) / 255.0f;
            conditions_.push_back(record);
        }
    } else {
        LightingCondition normal;
        normal.name = "Normal";
        conditions_.push_back(normal);
    }
    return true;
}

int LightingConditions::indexOf(const std::string& name) const {
    for (size_t i = 0; i < conditions_.size(); ++i) {
        if (conditions_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

LightingColour LightingConditions::colour(int index) const {
    LightingColour result;
    // The negative test has to come first, because the cast would turn -1 into a huge size_t.
    if (index < 0 || static_cast<size_t>(index) >= conditions_.size()) return result;
    result.red = conditions_[index].red;
    result.green = conditions_[index].green;
    result.blue = conditions_[index].blue;
    return result;
}

LightingCondition LightingConditions::record(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= conditions_.size()) {
        LightingCondition normal;
        normal.name = "Normal";
        return normal;
    }
    return conditions_[index];
}
