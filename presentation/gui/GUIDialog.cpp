#include "presentation/gui/GUIDialog.h"

#include <tinyxml2.h>

#include "common/Log.h"
#include "presentation/gui/GUIManager.h"

namespace player {

namespace {
const char* const kDialogSlices[9] = {"DialogUpperLeft", "DialogUpperCenter", "DialogUpperRight",
                                      "DialogLeft",      "DialogCenter",      "DialogRight",
                                      "DialogLowerLeft", "DialogLowerCenter", "DialogLowerRight"};
}  // namespace

bool layoutNineSlices(GUIAtlasKind atlas, const char* const names[9], float X, float Y, float W, float H,
                      NineSlices& s, NineSlices& d, bool& haveSlices) {
    haveSlices = false;
    std::shared_ptr<GUIManager> manager = getGUIManager();
    if (!manager) return true;
    GUIDrawBackend* backend = manager->getBackend();
    for (int i = 0; i < 9; ++i) {
        if (!backend->getSprite(atlas, names[i], s[i])) {
            Log::error("Unable to find the GUI sprite \"%s\"", names[i]);
            return false;
        }
    }
    d[0] = {X, Y, s[0].w, s[0].h};
    d[1] = {X + s[0].w, Y, W - (s[0].w + s[2].w), s[1].h};
    d[2] = {X + W - s[2].w, Y, s[2].w, s[2].h};
    float midY = Y + s[0].h;
    float midH = H - (s[8].h + s[0].h);
    d[3] = {X, midY, s[3].w, midH};
    d[4] = {X + s[3].w, midY, W - (s[3].w + s[5].w), midH};
    d[5] = {X + W - s[5].w, midY, s[5].w, midH};
    float lowY = Y + H - s[8].h;
    d[6] = {X, lowY, s[6].w, s[6].h};
    d[7] = {X + s[6].w, lowY, W - (s[6].w + s[8].w), s[7].h};
    d[8] = {X + W - s[8].w, lowY, s[8].w, s[8].h};
    haveSlices = true;
    return true;
}

GUIDialog::GUIDialog(GUIElement* parentElement) : GUIElement(parentElement) {
    width = 960.0f;
    height = 540.0f;
}

GUIDialog::~GUIDialog() { children_.clear(); }

bool GUIDialog::load(const tinyxml2::XMLElement* element) {
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        if (!layout::hasContent(child)) continue;
        std::string tag = child->Name();
        if (tag == "Name")
            setName(layout::text(child));
        else if (tag == "X")
            setLayoutX(layout::toFloat(child));
        else if (tag == "Y")
            setLayoutY(layout::toFloat(child));
        else if (tag == "Width")
            width = layout::toEvenSize(child);
        else if (tag == "Height")
            height = layout::toEvenSize(child);
        else if (tag == "Alpha")
            alpha = layout::toFloat(child);
        else if (tag == "Hidden")
            hidden = layout::toBool(child);
        else if (tag == "Enabled")
            enabled = layout::toBool(child);
        else {
            std::unique_ptr<GUIElement> widget = GUIElement::createFromXml(this, child, tag);
            if (!widget) return false;
            children_.push_back(std::move(widget));
        }
    }
    if (!layoutNineSlices(GUIAtlasKind::Dialog, kDialogSlices, absX, absY, width, height, sources_, destinations_,
                          haveSlices_))
        return false;
    setEnabled(enabled);
    return true;
}

void GUIDialog::update(float elapsed) {
    for (auto& child : children_) child->update(elapsed);
}

void GUIDialog::draw(float elapsed) {
    if (hidden) return;
    std::shared_ptr<GUIManager> manager = getGUIManager();
    if (manager && haveSlices_ && manager->getBackend()->hasAtlas(GUIAtlasKind::Dialog)) {
        WidgetColor tint{1.0f, 1.0f, 1.0f, alpha};
        for (int i = 0; i < 9; ++i)
            manager->getBackend()->drawSprite(GUIAtlasKind::Dialog, destinations_[i], sources_[i], tint);
    }
    for (auto& child : children_) child->draw(elapsed);
}

bool GUIDialog::charInput(int character) {
    for (auto& child : children_)
        if (child->charInput(character)) return true;
    return false;
}

bool GUIDialog::keyDown(int keyCode) {
    for (auto& child : children_)
        if (child->keyDown(keyCode)) return true;
    return false;
}

bool GUIDialog::mouseDown(int px, int py) {
    if (hidden) return false;
    GUIElement* taker = nullptr;
    for (auto& child : children_) {
        if (child->mouseDown(px, py)) {
            taker = child.get();
            break;
        }
    }
    for (auto& child : children_) child->setActive(child.get() == taker);
    return taker != nullptr;
}

bool GUIDialog::mouseUp(int px, int py) {
    if (hidden) return false;
    for (auto& child : children_)
        if (child->mouseUp(px, py)) return true;
    return false;
}

void GUIDialog::setEnabled(bool value) {
    enabled = value;
    for (auto& child : children_) child->setEnabled(value);
}

void GUIDialog::setActive(bool value) {
    active = value;
    if (!value)
        for (auto& child : children_) child->setActive(false);
}

}  // namespace player
