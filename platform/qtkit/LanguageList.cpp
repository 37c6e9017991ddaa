/*
 * Builds the language list by scanning the translation folder and loading each file found through
 * the application's engine. loadLanguages passes every name to addLanguage, ignores its result,
 * and then picks from whatever was added. A file that yields no dictionary still becomes a
 * language, with null resources.
 */
#include "platform/qtkit/LanguageList.h"

#include "common/File.h"
#include "common/Log.h"
#include "platform/qtkit/Application.h"
#include "platform/qtkit/ResourceDictionary.h"
#include "platform/qtkit/UiLoader.h"

#include <vector>

namespace kit {

Language* loadLanguages(const std::string& uiFolder, const std::string& wanted,
                        std::unique_ptr<LanguageCollection>& list, bool& found) {
    list = std::make_unique<LanguageCollection>();
    std::vector<std::string> files;
    found = listFiles(uiFolder + "/Translations/*.qml", files);
    if (!found) {
        Log::error("Unable to find any langauges");
        return nullptr;
    }
    for (const std::string& file : files) addLanguage(list.get(), file);

    const QString name = QString::fromStdString(wanted);
    for (int i = 0; i < list->count(); ++i) {
        // The first match wins when two entries share a name; the comparison is case-sensitive.
        if (list->item(i)->name() == name) return list->item(i);
    }
    return list->count() > 0 ? list->item(0) : nullptr;
}

bool addLanguage(LanguageCollection* list, const std::string& fileName) {
    std::string base = fileBaseName(fileName);
    const std::string marker = "Translations-";
    const size_t at = base.find(marker);
    if (at == std::string::npos) return false;
    // For "Translations-English" the marker is found at 0 and its 13 characters are erased,
    // leaving "English".
    base.erase(at, marker.size());
    if (base.empty()) return false;

    Application* application = Application::instance();
    const QString relative = QString::fromStdString("Translations/" + fileName);
    QObject* root = application ? loadUiFile(application->engine(), nullptr, relative, nullptr) : nullptr;
    auto* dictionary = qobject_cast<ResourceDictionary*>(root);
    if (!dictionary) {
        if (root) Log::error("LoadXaml('%s'): invalid requested root type", relative.toUtf8().constData());
        // A root of another type is dropped here; deleting null does nothing.
        delete root;
    }
    if (!list || list->add(new Language(QString::fromStdString(base), dictionary)) < 0) {
        Log::error("Unable to add translation");
        return false;
    }
    return true;
}

}  // namespace kit
