#include "presentation/gui/GUIRadioButton.h"

#include <tinyxml2.h>

#include "presentation/gui/GUIEnvironment.h"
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

// GUIRadioButton ---------------------------------------------------------------

GUIRadioButton::GUIRadioButton(GUIElement* parentElement) : GUIElement(parentElement) {}
GUIRadioButton::~GUIRadioButton() = default;

void GUIRadioButton::update(float) {}

float GUIRadioButton::spriteBaseX() const {
    GUIDrawBackend* backend = buttonsBackend();
    return backend ? backend->getSpriteX(GUIAtlasKind::Buttons, spriteName_) : 0.0f;
}

bool GUIRadioButton::load(const tinyxml2::XMLElement* element) {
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
        else if (tag == "Text")
            text_ = guiTranslate(layout::text(child));
        else if (tag == "Color")
            textColor_ = layout::toColor(child);
        else if (tag == "PointSize")
            pointSize_ = layout::toFloat(child);
        else if (tag == "Enabled")
            enabled = layout::toBool(child);
        else if (tag == "Selected")
            selected_ = layout::toBool(child);
        else if (tag == "Resource")
            spriteName_ = layout::text(child);
    }
    std::shared_ptr<GUIManager> manager = getGUIManager();
    if (!manager) return true;
    GUIRect sprite;
    if (!manager->getBackend()->getSprite(GUIAtlasKind::Buttons, spriteName_, sprite)) return false;
    spriteWidth_ = sprite.w;
    float fw = spriteWidth_ / 6.0f;
    source_ = {sprite.x, sprite.y, fw, sprite.h};
    destination_ = {absX, absY, fw, sprite.h};
    if (enabled) source_.x = sprite.x + (selected_ ? spriteWidth_ / 2.0f : 0.0f);
    return true;
}

void GUIRadioButton::setSelected(bool value) {
    if (!enabled) return;
    selected_ = value;
    if (buttonsBackend()) source_.x = spriteBaseX() + (selected_ ? spriteWidth_ / 2.0f : 0.0f);
}

void GUIRadioButton::setEnabled(bool value) {
    enabled = value;
    if (!buttonsBackend()) return;
    float half = spriteBaseX() + (selected_ ? spriteWidth_ / 2.0f : 0.0f);
    source_.x = value ? half : half + 2.0f * (spriteWidth_ / 6.0f);
}

bool GUIRadioButton::mouseDown(int px, int py) {
    if (hidden) return false;
    if (!rectContains(destination_, static_cast<float>(px), static_cast<float>(py))) return false;
    if (!enabled) {
        guiPlaySound("DisabledClickSound");
        return false;
    }
    guiPlaySound("RadioClickSound");
    if (parent && parent->getTypeName() == "GUIRadioGroup")
        if (auto* group = dynamic_cast<GUIRadioGroup*>(parent)) group->select(this);
    guiPostMessage(name, GUIMessageType::Pressed);
    pressed_ = true;
    return true;
}

bool GUIRadioButton::mouseUp(int, int) {
    if (!pressed_) return false;
    pressed_ = false;
    if (buttonsBackend())
        source_.x = spriteBaseX() + spriteWidth_ / 6.0f + (selected_ ? spriteWidth_ / 2.0f : 0.0f);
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
    std::shared_ptr<GUIManager> manager = getGUIManager();
    if (!manager) return;
    GUIDrawBackend* backend = manager->getBackend();
    if (backend->hasAtlas(GUIAtlasKind::Buttons))
        backend->drawSprite(GUIAtlasKind::Buttons, destination_, source_, WidgetColor{1.0f, 1.0f, 1.0f, 1.0f});
    if (backend->hasFont())
        backend->drawTextInRect(text_, destination_, textColor_, pointSize_, kAlignCenter | kAlignMiddle);
}

// GUIRadioGroup ------------------------------------------------------------------

GUIRadioGroup::GUIRadioGroup(GUIElement* parentElement) : GUIElement(parentElement) {}
GUIRadioGroup::~GUIRadioGroup() { children_.clear(); }

bool GUIRadioGroup::load(const tinyxml2::XMLElement* element) {
    // The children are placed relative to the group's parent.
    x = absX = parent ? parent->absX : 0.0f;
    y = absY = parent ? parent->absY : 0.0f;
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        if (!layout::hasContent(child)) continue;
        std::string tag = child->Name();
        if (tag == "Name") {
            setName(layout::text(child));
        } else {
            std::unique_ptr<GUIElement> widget = GUIElement::createFromXml(this, child, tag);
            if (!widget) return false;
            children_.push_back(std::move(widget));
        }
    }
    return true;
}

void GUIRadioGroup::select(GUIRadioButton* button) {
    for (auto& child : children_)
        if (child->getTypeName() == "GUIRadioButton")
            static_cast<GUIRadioButton*>(child.get())->setSelected(child.get() == button);
}

void GUIRadioGroup::update(float elapsed) {
    for (auto& child : children_) child->update(elapsed);
}

void GUIRadioGroup::draw(float elapsed) {
    if (hidden) return;
    for (auto& child : children_) child->draw(elapsed);
}

bool GUIRadioGroup::charInput(int character) {
    if (hidden) return false;
    for (auto& child : children_)
        if (child->charInput(character)) return true;
    return false;
}

bool GUIRadioGroup::keyDown(int keyCode) {
    if (hidden) return false;
    for (auto& child : children_)
        if (child->keyDown(keyCode)) return true;
    return false;
}

bool GUIRadioGroup::mouseDown(int px, int py) {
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

bool GUIRadioGroup::mouseUp(int px, int py) {
    if (hidden) return false;
    bool any = false;
    for (auto& child : children_)
        if (child->mouseUp(px, py)) any = true;
    return any;
}

void GUIRadioGroup::setEnabled(bool value) {
    enabled = value;
    for (auto& child : children_) child->setEnabled(value);
}

void GUIRadioGroup::setActive(bool value) {
    active = value;
    if (!value)
        for (auto& child : children_) child->setActive(false);
}

}  // namespace player
