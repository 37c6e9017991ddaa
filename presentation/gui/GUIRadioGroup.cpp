/*
 * Passes updates, drawing and input on to its child widgets and coordinates the radio buttons
 * among them. A pressed button calls select on its parent group, which then sets the choice on the
 * radio children in turn. The group has no area of its own, so hits are left to the children.
 * While hidden it neither draws nor takes input, but update still runs.
 */
#include "presentation/gui/GUIRadioGroup.h"

#include <tinyxml2.h>

#include "presentation/gui/GUIElementRegistry.h"
#include "presentation/gui/GUILayoutReader.h"
#include "presentation/gui/GUIRadioButton.h"

namespace player {

namespace {
const bool kGUIRadioGroupRegistered =
    GUIElementRegistry::add("RadioGroup", makeGUIElement<GUIRadioGroup>, GUIRadioGroup::properties());
}  // namespace

GUIRadioGroup::GUIRadioGroup(GUIElement* parentElement) : GUIElement(parentElement) {
    // The children are placed relative to the group's parent.
    x = absX = parent ? parent->absX : 0.0f;
    y = absY = parent ? parent->absY : 0.0f;
}

GUIRadioGroup::~GUIRadioGroup() { children_.clear(); }

GUIPropertyTable GUIRadioGroup::properties() {
    GUIPropertyTable table;
    table["Name"] = commonProperties().at("Name");
    return table;
}

bool GUIRadioGroup::addChildElement(const std::string& tag, const tinyxml2::XMLElement* child) {
    return container::addWidget(this, children_, child, tag);
}

void GUIRadioGroup::select(GUIRadioButton* button) {
    // Only direct children are looked at. With buttons A, B and C and B given, they receive false,
    // true, false; a null button matches none and so deselects. Disabled buttons ignore
    // setSelected and keep their state. The type name is what makes the static_cast valid, so no
    // unrelated class may return it.
    for (auto& child : children_)
        if (child->getTypeName() == "GUIRadioButton")
            static_cast<GUIRadioButton*>(child.get())->setSelected(child.get() == button);
}

void GUIRadioGroup::update(float elapsed) { container::updateAll(children_, elapsed); }

void GUIRadioGroup::draw(float elapsed) {
    if (hidden) return;
    container::drawAll(children_, elapsed);
}

bool GUIRadioGroup::charInput(int character) {
    if (hidden) return false;
    return container::offerChar(children_, character);
}

bool GUIRadioGroup::keyDown(int keyCode) {
    if (hidden) return false;
    return container::offerKey(children_, keyCode);
}

bool GUIRadioGroup::mouseDown(int px, int py) {
    if (hidden) return false;
    return container::press(children_, px, py);
}

bool GUIRadioGroup::mouseUp(int px, int py) {
    if (hidden) return false;
    return container::releaseAll(children_, px, py);
}

void GUIRadioGroup::setEnabled(bool value) {
    enabled = value;
    container::enableAll(children_, value);
}

void GUIRadioGroup::setActive(bool value) {
    active = value;
    // Only deactivation is passed down; activating the group leaves the children's own active
    // flags alone.
    if (!value) container::deactivateAll(children_);
}

}  // namespace player
