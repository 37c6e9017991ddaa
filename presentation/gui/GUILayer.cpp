#include "presentation/gui/GUILayer.h"

#include <tinyxml2.h>

#include "common/File.h"
#include "common/Log.h"
#include "presentation/gui/GUILayoutReader.h"

namespace player {

GUILayer::~GUILayer() { children.clear(); }

void GUILayer::update(float elapsed) { container::updateAll(children, elapsed); }

void GUILayer::draw(float elapsed) {
    if (hidden) return;
    container::drawAll(children, elapsed);
}

// Characters and keys reach the children of a hidden layer too.
bool GUILayer::charInput(int character) { return container::offerChar(children, character); }
bool GUILayer::keyDown(int keyCode) { return container::offerKey(children, keyCode); }

bool GUILayer::mouseDown(int px, int py) {
    if (hidden) return false;
    return container::press(children, px, py);
}

// Releases reach the children of a hidden layer too.
bool GUILayer::mouseUp(int px, int py) { return container::releaseAll(children, px, py); }

std::shared_ptr<GUILayer> GUILayer::create(GUIElement* parent, const std::string& path) {
    std::shared_ptr<GUILayer> layer(new GUILayer(parent));
    std::string content;
    if (!readFileWhole(path, content)) {
        Log::error("Unable to read GUI layout %s", path.c_str());
        return nullptr;
    }
    tinyxml2::XMLDocument document;
    if (document.Parse(content.data(), content.size()) != tinyxml2::XML_SUCCESS) {
        Log::error("GUI layout %s is not well-formed XML: %s", path.c_str(), document.ErrorStr());
        return nullptr;
    }
    // The first node is the root. A declaration or comment in its place has no
    // settings or widgets, so the layer stays empty.
    const tinyxml2::XMLNode* first = document.FirstChild();
    const tinyxml2::XMLElement* root = first ? first->ToElement() : nullptr;
    if (!root) {
        Log::error("GUI layout %s does not begin with its root element (a declaration or comment stands before it): "
                   "the layout is empty",
                   path.c_str());
        return layer;
    }
    static const GUIPropertyTable kProperties = properties();
    layer->path_ = path;
    if (!layout::readProperties(*layer, root, kProperties)) return nullptr;
    return layer;
}

GUIPropertyTable GUILayer::properties() {
    GUIPropertyTable table = commonProperties();
    layout::addProperties<GUILayer>(table, {
        {"Width", [](GUILayer& l, GUIValue v) { l.width = layout::toFloat(v); }},
        {"Height", [](GUILayer& l, GUIValue v) { l.height = layout::toFloat(v); }},
        {"AlignX", [](GUILayer& l, GUIValue v) { l.alignX(layout::text(v)); }},
        {"AlignY", [](GUILayer& l, GUIValue v) { l.alignY(layout::text(v)); }},
    });
    return table;
}

bool GUILayer::addChildElement(const std::string& tag, const tinyxml2::XMLElement* child) {
    if (container::addWidget(this, children, child, tag)) return true;
    // A toggle button without a sprite fails its layout quietly; the dialog
    // that asked for the layout reports it.
    if (tag == "ToggleButton") return false;
    Log::error("Unable to load GUI layout %s: element \"%s\" on line %d failed", path_.c_str(), tag.c_str(),
               child->GetLineNum());
    return false;
}

}  // namespace player
