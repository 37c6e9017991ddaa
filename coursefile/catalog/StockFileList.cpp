/*
 * Reads the XML list of files that belong to a resource folder and checks each name against the
 * disk. Catalogues call readIncludedFiles() once while being created; the names and the presence
 * flag then answer later queries.
 */
#include "coursefile/catalog/StockFileList.h"

#include <tinyxml2.h>

#include <algorithm>

#include "common/File.h"
#include "common/Log.h"

namespace editor {

bool StockFileList::isIncluded(const std::string& name) const {
    return std::find(includedFiles_.begin(), includedFiles_.end(), name) != includedFiles_.end();
}

bool StockFileList::readIncludedFiles(const std::string& folder, const char* loadMessage,
                                      const char* emptyMessage) {
    std::string content;
    // Whitespace is preserved so that a name keeps any spaces around it, as the exact comparison
    // in isIncluded() requires.
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (!readFileWhole(folder + kFileName, content) ||
        doc.Parse(content.data(), content.size()) != tinyxml2::XML_SUCCESS) {
        if (loadMessage) Log::error("%s", loadMessage);
        return false;
    }
    const tinyxml2::XMLNode* root = doc.FirstChild();
    if (!root) {
        if (emptyMessage) Log::error("%s", emptyMessage);
        return false;
    }
    // Starts true and drops at the first missing file. A failed read returns earlier and leaves
    // the flag as it was, false on a new list.
    allPresent_ = true;
    for (const tinyxml2::XMLNode* node = root->FirstChild(); node; node = node->NextSibling()) {
        const tinyxml2::XMLNode* first = node->FirstChild();
        // An element with nothing between its tags names no file and is skipped.
        if (!first) continue;
        const tinyxml2::XMLElement* element = node->ToElement();
        if (!element || std::string(element->Name()) != "File") continue;
        // The value of the first child, whatever it is: normally the element's text.
        const std::string name = first->Value() ? first->Value() : "";
        includedFiles_.push_back(name);
        // A missing file still stays in the list; only the flag records its absence.
        if (!fileExists(folder + name, true)) allPresent_ = false;
    }
    return true;
}

}  // namespace editor
