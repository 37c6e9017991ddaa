#include "presentation/gui/GUIElementRegistry.h"

#include <map>

namespace player {

namespace {
std::map<std::string, GUIElementMaker>& elementTypes() {
    static std::map<std::string, GUIElementMaker> types;
    return types;
}
}  // namespace

bool GUIElementRegistry::add(const std::string& name, GUIElementMaker maker) {
    return maker && elementTypes().emplace(name, maker).second;
}

GUIElementMaker GUIElementRegistry::find(const std::string& name) {
    auto& types = elementTypes();
    auto it = types.find(name);
    return it == types.end() ? nullptr : it->second;
}

}  // namespace player
