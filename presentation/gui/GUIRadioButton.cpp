/*
 * Drives a radio button whose look is held in source_.x, the left edge of the atlas frame being
 * shown. finishLoad needs the layout properties set first, because it looks the sprite up by name
 * and fills the rectangles that hit testing and drawing use. A press enters through mouseDown,
 * which leaves the choice of selection to the parent group, and mouseUp completes it only if this
 * button took the press.
 */
#include "presentation/gui/GUIRadioButton.h"

#include <tinyxml2.h>

#include "presentation/gui/GUIElementRegistry.h"
#include "presentation/gui/GUILayoutReader.h"
#include "presentation/gui/GUIManager.h"
#include "presentation/gui/GUIRadioGroup.h"

namespace player {

namespace {
const bool kGUIRadioButtonRegistered =
    GUIElementRegistry::add("RadioButton", makeGUIElement<GUIRadioButton>, GUIRadioButton::properties());
}  // namespace

GUIRadioButton::GUIRadioButton(GUIElement* parentElement) : GUISpriteButton(parentElement, "RadioButton", 16.0f) {}
GUIRadioButton::~GUIRadioButton() = default;

void GUIRadioButton::update(float) {}

GUIPropertyTable GUIRadioButton::properties() {
    GUIPropertyTable table = captionProperties();
    addSpriteProperty(table, "Resource");
    layout::addProperties<GUIRadioButton>(table, {
        {"Selected", [](GUIRadioButton& b, GUIValue v) { b.selected_ = layout::toBool(v); }},
    });
    return table;
}

bool GUIRadioButton::finishLoad() {
    std::shared_ptr<GUIManager> manager = getGUIManager();
    if (!manager) return true;
    GUIRect sprite;
    if (!lookUpButtonFrames(*manager->getBackend(), 6, sprite, source_, destination_)) return false;
    spriteWidth_ = sprite.w;
    // A disabled button keeps frame 0 until setEnabled.
    if (enabled) source_.x = sprite.x + (selected_ ? spriteWidth_ / 2.0f : 0.0f);
    return true;
}

void GUIRadioButton::setSelected(bool value) {
    if (!enabled) return;
    selected_ = value;
    setSixFrameX(spriteName_, spriteWidth_, selected_, 0, source_.x);
}

// No sound for radio buttons.
void GUIRadioButton::setEnabled(bool value) {
    enabled = value;
    setSixFrameX(spriteName_, spriteWidth_, selected_, value ? 0 : 2, source_.x);
}

bool GUIRadioButton::mouseDown(int px, int py) {
    if (!takesPress(destination_, px, py)) return false;
    guiPlaySound("RadioClickSound");
    // The group selects before Pressed is posted, so whoever reads the message finds the new
    // selection. Outside a group the press leaves selected_ as it was.
    if (parent && parent->getTypeName() == "GUIRadioGroup")
        if (auto* group = dynamic_cast<GUIRadioGroup*>(parent)) group->select(this);
    guiPostMessage(name, GUIMessageType::Pressed);
    pressed_ = true;
    return true;
}

bool GUIRadioButton::mouseUp(int, int) {
    // The release point is ignored: a press that began here also ends here when the pointer has
    // moved away.
    if (!pressed_) return false;
    pressed_ = false;
    setSixFrameX(spriteName_, spriteWidth_, selected_, 1, source_.x);
    guiPostMessage(name, GUIMessageType::Released);
    return true;
}

bool GUIRadioButton::handleMessage(const GUIMessage& message) {
    if (baseHandleMessage(message)) return false;
    if (message.type == GUIMessageType::IsSelected) return selected_;
    return false;
}

void GUIRadioButton::draw(float) {
    if (hidden) return;
    drawFrameAndCaption(source_, destination_);
}

}  // namespace player
