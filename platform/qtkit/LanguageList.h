#pragma once
// The user-interface languages of an editor: one entry per translation
// dictionary uiFolder + "/Translations/Translations-<name>.qml".
#include <memory>
#include <string>

#include "platform/qtkit/Language.h"
#include "platform/qtkit/ObservableCollection.h"

namespace kit {

using LanguageCollection = ObservableCollection<Language>;

// Makes a new list in `list` from the dictionaries and returns the entry named
// `wanted`, else the first one, else null. Without any dictionary the list is
// empty and "Unable to find any langauges" is logged; `found` says which.
Language* loadLanguages(const std::string& uiFolder, const std::string& wanted,
                        std::unique_ptr<LanguageCollection>& list, bool& found);

// Adds the language of one dictionary file ("Translations-English.qml" adds
// "English"); false for a name without the marker, logged "Unable to add
// translation" when the entry cannot be added.
bool addLanguage(LanguageCollection* list, const std::string& fileName);

}  // namespace kit
