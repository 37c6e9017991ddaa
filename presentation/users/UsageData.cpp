/*
 * Keeps up to five users in fixed slots, filled from an XML file and written back to it.
 * UsageData::create makes the settings and loads them at once; the write comes from the
 * destructor, so it happens when the last shared owner lets go. An Index of -1 marks an empty
 * slot, which counting and saving both skip.
 */
#include "presentation/users/UsageData.h"

#include <tinyxml2.h>

#include "common/File.h"
#include "common/Log.h"
#include "common/Strings.h"

namespace player {

namespace {

std::string escapeXml(const std::string& text) {
    return escapeMarkup(text);
}

}  // namespace

std::shared_ptr<UsageData> UsageData::create(const std::string& folder) {
    std::shared_ptr<UsageData> data(new UsageData());
    data->userSettings_ = UserSettings::create(folder, true);
    if (!data->userSettings_) {
        Log::error("Unable to create user settings.");
        return nullptr;
    }
    return data;
}

std::shared_ptr<UserSettings> UserSettings::create(const std::string& folder, bool load) {
    std::shared_ptr<UserSettings> settings(new UserSettings(folder));
    // The result is not needed: a file that cannot be read or parsed leaves every slot empty, and
    // save() then writes nothing, so that file stays as it is.
    if (load) settings->load();
    return settings;
}

UserSettings::~UserSettings() { save(); }

std::string UserSettings::path() const {
    std::string p = folder_;
    appendPathSeparator(p);
    return p + kFileName;
}

int UserSettings::userCount() const {
    int n = 0;
    for (const auto& u : users_)
        if (u.Index != -1) ++n;
    return n;
}

bool UserSettings::load() {
    const std::string p = path();
    if (!fileExists(p, true)) return true;
    std::string text;
    if (!readFileWhole(p, text)) return false;
    // Entities are decoded here, the counterpart of the escaping in save(), and spaces around a
    // name survive the round trip.
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) return false;
    const tinyxml2::XMLNode* list = doc.FirstChild();
    if (!list) return false;
    // Counts complete users only, so the slots fill without gaps: if the second of three is
    // incomplete, the third goes into slot 1.
    int number = 0;
    for (const tinyxml2::XMLNode* child = list->FirstChild(); child; child = child->NextSibling()) {
        const tinyxml2::XMLElement* element = child->ToElement();
        if (!element || !element->FirstChild()) continue;
        if (std::string(element->Name()) != "User") continue;
        if (readUser(element, number)) ++number;
    }
    return true;
}

bool UserSettings::readUser(const tinyxml2::XMLElement* element, int number) {
    UserEntry entry;
    for (const tinyxml2::XMLElement* e = element->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const tinyxml2::XMLNode* first = e->FirstChild();
        // An empty element leaves its field at the default, and the check at the end then refuses
        // the user.
        if (!first) continue;
        std::string name = e->Name();
        std::string value = first->Value() ? first->Value() : "";
        if (name == "Name") {
            entry.Name = value;
        } else if (name == "Image") {
            entry.Image = value;
        } else if (name == "Index") {
            int32_t index = -1;
            ParseError err = parseLong32(value, index);
            if (err != ParseError::None) {
                Log::error("UserSettings: Conversion error: %s",
                           err == ParseError::Range ? "stoi argument out of range" : "invalid stoi argument");
                return false;
            }
            entry.Index = index;
        }
    }
    if (entry.Name.empty() || entry.Image.empty() || entry.Index == -1) return false;
    if (number >= 0 && number < kSlots) users_[static_cast<size_t>(number)] = entry;
    return true;
}

bool UserSettings::save() {
    // With no users the file is not touched, so a missing one is not created either.
    if (userCount() == 0) return true;
    std::string out = "<Users>\n";
    for (const auto& u : users_) {
        if (u.Index == -1) continue;
        out += "\t<User>\n";
        out += "\t\t<Index>" + std::to_string(u.Index) + "</Index>\n";
        out += "\t\t<Name>" + escapeXml(u.Name) + "</Name>\n";
        out += "\t\t<Image>" + escapeXml(u.Image) + "</Image>\n";
        out += "\t</User>\n";
    }
    out += "</Users>\n";
    return writeFileWhole(path(), out);
}

}  // namespace player
