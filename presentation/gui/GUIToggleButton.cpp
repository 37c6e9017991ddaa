#include "presentation/gui/GUIToggleButton.h"

#include <tinyxml2.h>

#include "presentation/gui/GUIManager.h"

namespace player {

namespace {
GUIDrawBackend* buttonsBackend() {
    std::shared_ptr<GUIManager> manager = getGUIManager();
    if (!manager) return nullptr;
    GUIDrawBackend* backend = manager->getBackend();
    return backend->hasAtlas(GUIAtlasKind::Buttons) ? backend : nullptr;
}
}  // namespace

GUIToggleButton::GUIToggleButton(GUIElement* parentElement) : GUIElement(parentElement) {}
GUIToggleButton::~GUIToggleButton() = default;

void GUIToggleButton::update(float) {}

bool GUIToggleButton::load(const tinyxml2::XMLElement* element) {
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        if (!layout::hasContent(child)) continue;
        std::string tag = child->Name();
        if (tag == "X")
            setLayoutX(layout::toFloat(child));
        else if (tag == "Y")
            setLayoutY(layout::toFloat(child));
        else if (tag == "Name")
            setName(layout::text(child));
        else if (tag == "Type")
            spriteName_ = layout::text(child);
        else if (tag == "Enabled")
            enabled = layout::toBool(child);
        else if (tag == "Toggled")
            toggled_ = layout::toBool(child);
    }
    return setup();
}

std::unique_ptr<GUIToggleButton> GUIToggleButton::create(GUIElement* parent, float px, float py,
                                                         const std::string& newName, const std::string& spriteName,
                                                         bool isEnabled, bool isToggled) {
    std::unique_ptr<GUIToggleButton> button(new GUIToggleButton(parent));
    button->setLayoutX(px);
    button->setLayoutY(py);
    button->setName(newName);
    button->spriteName_ = spriteName;
    button->enabled = isEnabled;
    button->toggled_ = isToggled;
    if (!button->setup()) return nullptr;
    return button;
}

float GUIToggleButton::spriteBaseX() const {
    GUIDrawBackend* backend = buttonsBackend();
    return backend ? backend->getSpriteX(GUIAtlasKind::Buttons, spriteName_) : 0.0f;
}

bool GUIToggleButton::setup() {
    if (spriteName_.empty()) return false;
    if (GUIDrawBackend* backend = buttonsBackend()) {
        GUIRect sprite;
        if (!backend->getSprite(GUIAtlasKind::Buttons, spriteName_, sprite)) return false;
        spriteWidth_ = sprite.w;
        source_ = {sprite.x, sprite.y, spriteWidth_ / 6.0f, sprite.h};
        destination_ = {absX, absY, spriteWidth_ / 6.0f, sprite.h};
    }
    setToggled(toggled_);
    return true;
}

void GUIToggleButton::setToggled(bool value) {
    if (!enabled) return;
    toggled_ = value;
    if (buttonsBackend()) source_.x = spriteBaseX() + (toggled_ ? spriteWidth_ / 2.0f : 0.0f);
}

void GUIToggleButton::setEnabled(bool value) {
    enabled = value;
    if (!buttonsBackend()) return;
    float f = spriteWidth_ / 6.0f;
    float x0 = spriteBaseX() + (toggled_ ? spriteWidth_ / 2.0f : 0.0f);
    source_.x = value ? x0 : x0 + 2.0f * f;
}

bool GUIToggleButton::mouseDown(int px, int py) {
    if (hidden) return false;
    if (!rectContains(destination_, static_cast<float>(px), static_cast<float>(py))) return false;
    if (!enabled) {
        guiPlaySound("DisabledClickSound");
        return false;
    }
    guiPlaySound("RadioClickSound");
    guiPostMessage(name, GUIMessageType::TogglePressed);
    pressed_ = true;
    if (buttonsBackend())
        source_.x = spriteBaseX() + (toggled_ ? spriteWidth_ / 2.0f : 0.0f) + spriteWidth_ / 6.0f;
    return true;
}

bool GUIToggleButton::mouseUp(int, int) {
    if (!pressed_) return false;
    pressed_ = false;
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
    if (GUIDrawBackend* backend = buttonsBackend())
        backend->drawSprite(GUIAtlasKind::Buttons, destination_, source_, WidgetColor{1.0f, 1.0f, 1.0f, 1.0f});
}

}  // namespace player
