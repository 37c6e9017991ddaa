/*
 * Keeps one table from tag name to maker and properties, filled by add and searched by find.
 */
#include "presentation/gui/GUIElementRegistry.h"

#include <map>
#include <utility>

namespace player {

namespace {
// Built on the first call, so registrations made during static initialisation of other source
// files find a constructed map.
std::map<std::string, GUIElementType>& elementTypes() {
    static std::map<std::string, GUIElementType> types;
    return types;
}
}  // namespace

bool GUIElementRegistry::add(const std::string& name, GUIElementMaker maker, GUIPropertyTable properties) {
    return maker && elementTypes().emplace(name, GUIElementType{maker, std::move(properties)}).second;
}

const GUIElementType* GUIElementRegistry::find(const std::string& name) {
    auto& types = elementTypes();
    auto it = types.find(name);
    return it == types.end() ? nullptr : &it->second;
}

}  // namespace player
