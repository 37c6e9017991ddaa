/*
 * Runs a two-state button that flips when a press is released. It is made either from a layout,
 * ending in finishLoad, or in code through create; both end in setup, which needs the sprite name,
 * position and flags in place. From then on the mouse methods and setters change pressed_,
 * toggled_ and enabled, and setSixFrameX turns the state into the source frame that draw shows.
 */
#include "presentation/gui/GUIToggleButton.h"

#include <tinyxml2.h>

#include "presentation/gui/GUIElementRegistry.h"
#include "presentation/gui/GUILayoutReader.h"
#include "presentation/gui/GUIManager.h"

namespace player {

namespace {
const bool kGUIToggleButtonRegistered =
    GUIElementRegistry::add("ToggleButton", makeGUIElement<GUIToggleButton>, GUIToggleButton::properties());
}  // namespace

// There is no default sprite: while the name stays empty, setup fails.
GUIToggleButton::GUIToggleButton(GUIElement* parentElement) : GUISpriteButton(parentElement, std::string(), 0.0f) {}
GUIToggleButton::~GUIToggleButton() = default;

void GUIToggleButton::update(float) {}

GUIPropertyTable GUIToggleButton::properties() {
    // Starts from the common properties without the caption's, since draw shows the sprite alone.
    GUIPropertyTable table = commonProperties();
    addSpriteProperty(table, "Type");
    layout::addProperties<GUIToggleButton>(table, {
        {"Toggled", [](GUIToggleButton& b, GUIValue v) { b.toggled_ = layout::toBool(v); }},
    });
    return table;
}

bool GUIToggleButton::finishLoad() { return setup(); }

std::unique_ptr<GUIToggleButton> GUIToggleButton::create(GUIElement* parent, float px, float py,
                                                         const std::string& newName, const std::string& spriteName,
                                                         bool isEnabled, bool isToggled) {
    std::unique_ptr<GUIToggleButton> button(new GUIToggleButton(parent));
    // The position has to be set before setup, which copies absX and absY into the destination.
    button->setLayoutX(px);
    button->setLayoutY(py);
    button->setName(newName);
    button->spriteName_ = spriteName;
    button->enabled = isEnabled;
    button->toggled_ = isToggled;
    if (!button->setup()) return nullptr;
    return button;
}

bool GUIToggleButton::setup() {
    if (spriteName_.empty()) return false;
    // Without a backend for the Buttons atlas setup still succeeds, but the rectangles keep their
    // zero size.
    if (GUIDrawBackend* backend = guiAtlasBackend(GUIAtlasKind::Buttons)) {
        GUIRect sprite;
        if (!lookUpButtonFrames(*backend, 6, sprite, source_, destination_)) return false;
        spriteWidth_ = sprite.w;
    }
    // Passing the flag back in picks the matching frame. For a disabled button the call returns at
    // once, so the first frame stays until setEnabled.
    setToggled(toggled_);
    return true;
}

void GUIToggleButton::setToggled(bool value) {
    if (!enabled) return;
    toggled_ = value;
    setSixFrameX(spriteName_, spriteWidth_, toggled_, 0, source_.x);
}

// No "DisableSound" for toggle buttons.
void GUIToggleButton::setEnabled(bool value) {
    enabled = value;
    setSixFrameX(spriteName_, spriteWidth_, toggled_, value ? 0 : 2, source_.x);
}

bool GUIToggleButton::mouseDown(int px, int py) {
    if (!takesPress(destination_, px, py)) return false;
    guiPlaySound("RadioClickSound");
    guiPostMessage(name, GUIMessageType::TogglePressed);
    pressed_ = true;
    // Only the look changes on the press; toggled_ waits for the release.
    setSixFrameX(spriteName_, spriteWidth_, toggled_, 1, source_.x);
    return true;
}

bool GUIToggleButton::mouseUp(int, int) {
    if (!pressed_) return false;
    pressed_ = false;
    // The flip comes before the message, so whoever reads ToggleReleased finds the new value. A
    // button disabled while held down keeps its old value, because setToggled then ignores the
    // call.
    setToggled(!toggled_);
    guiPostMessage(name, GUIMessageType::ToggleReleased);
    return true;
}

bool GUIToggleButton::handleMessage(const GUIMessage& message) {
    if (baseHandleMessage(message)) return false;
    if (message.type == GUIMessageType::IsToggled) return toggled_;
    return false;
}

void GUIToggleButton::draw(float) {
    if (hidden) return;
    if (GUIDrawBackend* backend = guiAtlasBackend(GUIAtlasKind::Buttons))
        backend->drawSprite(GUIAtlasKind::Buttons, destination_, source_, WidgetColor{1.0f, 1.0f, 1.0f, 1.0f});
}

}  // namespace player
