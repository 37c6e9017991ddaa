/*
 * Gives widgets their shared behaviour: position, state flags, name registration, message handling
 * and creation from a layout element. createFromXml finds the tag's type, makes the widget,
 * applies its properties through setters such as setLayoutX and setName, then calls finishLoad.
 * Names go into the control map of the active root, and registeredIn_ remembers the entries so
 * that the destructor can take them back. Sounds, messages and sprites are reached through the GUI
 * manager; without one, the helpers do nothing or report failure.
 */
#include "presentation/gui/GUIElement.h"

#include <tinyxml2.h>

#include "common/Log.h"
#include "common/Strings.h"
#include "presentation/gui/GUIElementRegistry.h"
#include "presentation/gui/GUIEnvironment.h"
#include "presentation/gui/GUIManager.h"
#include "presentation/gui/GUIRoot.h"

namespace player {

void guiPlaySound(const std::string& soundName) {
    std::shared_ptr<GUIManager> manager = getGUIManager();
    if (!manager) return;
    std::shared_ptr<GUISoundManager> sounds = manager->getSoundManager();
    if (sounds) sounds->play(soundName);
}

void guiPostMessage(const std::string& name, int type) {
    std::shared_ptr<GUIManager> manager = getGUIManager();
    if (!manager) return;
    std::shared_ptr<GUIMessageQueue> queue = manager->getMessageQueue();
    if (queue) queue->post(name, type);
}

GUIDrawBackend* guiAtlasBackend(GUIAtlasKind atlas) {
    std::shared_ptr<GUIManager> manager = getGUIManager();
    if (!manager) return nullptr;
    GUIDrawBackend* backend = manager->getBackend();
    return backend->hasAtlas(atlas) ? backend : nullptr;
}

// False means the atlas is not there. A missing sprite name still returns true, with x at offset -
// 1, because getSpriteX answers -1.
bool setButtonFrameX(const std::string& spriteName, float offset, float& x) {
    GUIDrawBackend* backend = guiAtlasBackend(GUIAtlasKind::Buttons);
    if (!backend) return false;
    x = backend->getSpriteX(GUIAtlasKind::Buttons, spriteName) + offset;
    return true;
}

// spriteWidth spans all six frames. With width 120, secondHalf set and frame 2, x is the sprite's
// x + 60 + 40.
bool setSixFrameX(const std::string& spriteName, float spriteWidth, bool secondHalf, int frame, float& x) {
    GUIDrawBackend* backend = guiAtlasBackend(GUIAtlasKind::Buttons);
    if (!backend) return false;
    x = backend->getSpriteX(GUIAtlasKind::Buttons, spriteName) + (secondHalf ? spriteWidth / 2.0f : 0.0f);
    if (frame != 0) x += static_cast<float>(frame) * (spriteWidth / 6.0f);
    return true;
}

GUIElement::GUIElement(GUIElement* parentElement) : parent(parentElement) {}

GUIElement::~GUIElement() {
    // A registry must never hand out a destroyed widget: drop every name this
    // element registered that still points at it.
    for (const auto& [weak, registered] : registeredIn_) {
        // The map is held weakly because it may be gone before the widget; passing this keeps a
        // name that another widget has taken over.
        if (std::shared_ptr<GUIControlMap> map = weak.lock()) map->removeElement(registered, this);
    }
}

GUIPropertyTable GUIElement::commonProperties() {
    GUIPropertyTable table;
    // "X" and "Y" read the parent's absolute position, so the parent must be placed first.
    // "Enabled" writes the flag directly, so loading plays no DisableSound and bypasses overrides
    // of setEnabled.
    layout::addProperties<GUIElement>(table, {
        {"X", [](GUIElement& e, GUIValue v) { e.setLayoutX(layout::toFloat(v)); }},
        {"Y", [](GUIElement& e, GUIValue v) { e.setLayoutY(layout::toFloat(v)); }},
        {"Name", [](GUIElement& e, GUIValue v) { e.setName(layout::text(v)); }},
        {"Enabled", [](GUIElement& e, GUIValue v) { e.enabled = layout::toBool(v); }},
    });
    return table;
}

bool GUIElement::addChildElement(const std::string&, const tinyxml2::XMLElement*) { return true; }
bool GUIElement::finishLoad() { return true; }

bool GUIElement::charInput(int) { return false; }
bool GUIElement::keyDown(int) { return false; }
bool GUIElement::mouseDown(int, int) { return false; }
bool GUIElement::mouseUp(int, int) { return false; }
void GUIElement::setHidden(bool value) { hidden = value; }
bool GUIElement::isEnabled() const { return enabled; }

void GUIElement::setEnabled(bool value) {
    enabled = value;
    if (!value) guiPlaySound("DisableSound");
}

void GUIElement::setActive(bool value) { active = value; }
std::string GUIElement::getText() const { return std::string(); }
void GUIElement::setText(const std::string&) {}

bool GUIElement::handleMessage(const GUIMessage& message) { return baseHandleMessage(message); }

// Changes go through the virtual setters, so a widget's overrides run. Show, Hide and SetAlpha
// take effect yet return false, so false does not mean that the message was ignored.
bool GUIElement::baseHandleMessage(const GUIMessage& message) {
    switch (message.type) {
        case GUIMessageType::Enable:
            setEnabled(true);
            return true;
        case GUIMessageType::Disable:
            setEnabled(false);
            return true;
        case GUIMessageType::IsEnabled:
            return enabled;
        case GUIMessageType::Activate:
            setActive(true);
            return true;
        case GUIMessageType::Deactivate:
            setActive(false);
            return true;
        case GUIMessageType::IsActive:
            return active;
        case GUIMessageType::Show:
            setHidden(false);
            return false;
        case GUIMessageType::Hide:
            setHidden(true);
            return false;
        case GUIMessageType::SetAlpha:
            if (!message.arguments.empty()) alpha = convertStringToFloat(message.arguments[0], 0.0f);
            return false;
        default:
            return false;
    }
}

void GUIElement::setName(const std::string& newName) {
    std::shared_ptr<GUIManager> manager = getGUIManager();
    std::shared_ptr<GUIRoot> root = manager ? manager->getActiveRoot() : nullptr;
    // Without an active root the name is stored but registered nowhere.
    if (root) {
        const std::shared_ptr<GUIControlMap>& map = root->getControlMap();
        // The old name goes first: on a rename to the same name, the reverse order would remove
        // the entry just added.
        if (!name.empty()) map->remove(name);
        map->add(newName, this);
        // Forget maps that are gone and the old name in this one; keep the
        // names left in other roots, which still point here.
        for (auto it = registeredIn_.begin(); it != registeredIn_.end();) {
            std::shared_ptr<GUIControlMap> m = it->first.lock();
            if (!m || (m == map && (it->second == name || it->second == newName)))
                it = registeredIn_.erase(it);
            else
                ++it;
        }
        registeredIn_.emplace_back(map, newName);
    }
    name = newName;
}

// Copies the parent's absX as it is now; moving the parent later does not move the child.
void GUIElement::setLayoutX(float value) {
    x = value;
    absX = x + (parent ? parent->absX : 0.0f);
}

void GUIElement::setLayoutY(float value) {
    y = value;
    absY = y + (parent ? parent->absY : 0.0f);
}

// Needs the final width. For a parent at 100 with width 400, a widget 120 wide and x 10, "Center"
// gives 100 + 140 + 10 = 250 and "Right" gives 500 - 130 = 370, where x is an inset from the right
// edge. Another word leaves absX unchanged.
void GUIElement::alignX(const std::string& how) {
    float w = parent ? parent->width : static_cast<float>(guiWindowWidth());
    float p = parent ? parent->absX : 0.0f;
    if (how == "Left")
        absX = p + x;
    else if (how == "Center")
        absX = p + (w - width) * 0.5f + x;
    else if (how == "Right")
        absX = p + w - (width + x);
}

void GUIElement::alignY(const std::string& how) {
    float h = parent ? parent->height : static_cast<float>(guiWindowHeight());
    float p = parent ? parent->absY : 0.0f;
    if (how == "Top")
        absY = p + y;
    else if (how == "Center")
        absY = p + (h - height) * 0.5f + y;
    else if (how == "Bottom")
        absY = p + h - (height + y);
}

std::unique_ptr<GUIElement> GUIElement::createFromXml(GUIElement* parent, const tinyxml2::XMLElement* element,
                                                      const std::string& tag) {
    if (!element) return nullptr;
    const GUIElementType* type = GUIElementRegistry::find(tag);
    if (!type) {
        Log::error("Unknown GUI element \"%s\" (line %d)", tag.c_str(), element->GetLineNum());
        return nullptr;
    }
    std::unique_ptr<GUIElement> widget = type->make(parent);
    // Properties come before finishLoad, which may need the position and size they set. On failure
    // the unique_ptr destroys the widget, and its destructor withdraws a name that setName has
    // registered.
    if (!layout::readProperties(*widget, element, type->properties) || !widget->finishLoad()) return nullptr;
    return widget;
}

}  // namespace player
