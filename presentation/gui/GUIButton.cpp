#include "presentation/gui/GUIButton.h"

#include <tinyxml2.h>

#include "common/Strings.h"
#include "presentation/gui/GUIEnvironment.h"
#include "presentation/gui/GUIManager.h"

namespace player {

GUIButton::GUIButton(GUIElement* parentElement) : GUIElement(parentElement) {}
GUIButton::~GUIButton() = default;

void GUIButton::update(float) {}

bool GUIButton::load(const tinyxml2::XMLElement* element) {
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        if (!layout::hasContent(child)) continue;
        std::string tag = child->Name();
        if (tag == "X")
            setLayoutX(layout::toFloat(child));
        else if (tag == "Y")
            setLayoutY(layout::toFloat(child));
        else if (tag == "AlignX") {
            if (layout::text(child) == "Center") centerX_ = true;
        } else if (tag == "AlignY") {
            if (layout::text(child) == "Center") centerY_ = true;
        } else if (tag == "Name")
            setName(layout::text(child));
        else if (tag == "Text")
            text_ = guiTranslate(layout::text(child));
        else if (tag == "Color")
            textColor_ = layout::toColor(child);
        else if (tag == "PointSize")
            pointSize_ = layout::toFloat(child);
        else if (tag == "Enabled")
            enabled = layout::toBool(child);
        else if (tag == "Resource")
            spriteName_ = layout::text(child);
    }
    std::shared_ptr<GUIManager> manager = getGUIManager();
    if (!manager) return true;
    GUIRect sprite;
    if (!manager->getBackend()->getSprite(GUIAtlasKind::Buttons, spriteName_, sprite)) return false;
    float fw = sprite.w / 3.0f;
    source_ = {sprite.x, sprite.y, fw, sprite.h};
    // A layout button keeps its top-left corner at its position, whatever its
    // alignment settings say.
    destination_ = {absX, absY, fw, sprite.h};
    return true;
}

bool GUIButton::setup(float px, float py, const std::string& newName, const std::string& textKey,
                      const std::string& colorText, float size, bool isEnabled, const std::string& spriteName,
                      bool centerX, bool centerY) {
    centerX_ = centerX;
    centerY_ = centerY;
    setLayoutX(px);
    setLayoutY(py);
    setName(newName);
    text_ = guiTranslate(textKey);
    textColor_ = colorFromArgb(convertHexStringToUnsigned32(colorText, 0));
    pointSize_ = size;
    enabled = isEnabled;
    spriteName_ = spriteName;
    std::shared_ptr<GUIManager> manager = getGUIManager();
    if (!manager) return true;
    GUIRect sprite;
    if (!manager->getBackend()->getSprite(GUIAtlasKind::Buttons, spriteName_, sprite)) return false;
    float fw = sprite.w / 3.0f;
    source_ = {sprite.x, sprite.y, fw, sprite.h};
    destination_.x = centerX_ ? absX - fw / 2.0f : absX;
    destination_.y = centerY_ ? absY - sprite.h / 2.0f : absY;
    destination_.w = fw;
    destination_.h = sprite.h;
    return true;
}

void GUIButton::setText(const std::string& key) { text_ = guiTranslate(key); }

bool GUIButton::mouseDown(int px, int py) {
    if (hidden) return false;
    if (!rectContains(destination_, static_cast<float>(px), static_cast<float>(py))) return false;
    std::shared_ptr<GUIManager> manager = getGUIManager();
    if (!manager) return false;
    if (!enabled) {
        guiPlaySound("DisabledClickSound");
        return false;
    }
    guiPlaySound("ClickSound");
    GUIDrawBackend* backend = manager->getBackend();
    if (backend->hasAtlas(GUIAtlasKind::Buttons))
        source_.x = backend->getSpriteX(GUIAtlasKind::Buttons, spriteName_) + source_.w;
    guiPostMessage(name, GUIMessageType::Pressed);
    pressed_ = true;
    return true;
}

bool GUIButton::mouseUp(int, int) {
    if (!pressed_) return false;
    pressed_ = false;
    std::shared_ptr<GUIManager> manager = getGUIManager();
    if (manager) {
        GUIDrawBackend* backend = manager->getBackend();
        if (backend->hasAtlas(GUIAtlasKind::Buttons))
            source_.x = backend->getSpriteX(GUIAtlasKind::Buttons, spriteName_);
        guiPostMessage(name, GUIMessageType::Released);
    }
    return true;
}

void GUIButton::setEnabled(bool value) {
    enabled = value;
    std::shared_ptr<GUIManager> manager = getGUIManager();
    if (!manager) return;
    GUIDrawBackend* backend = manager->getBackend();
    if (!backend->hasAtlas(GUIAtlasKind::Buttons)) return;
    source_.x = backend->getSpriteX(GUIAtlasKind::Buttons, spriteName_) + (value ? 0.0f : 2.0f * source_.w);
}

void GUIButton::draw(float) {
    if (hidden) return;
    std::shared_ptr<GUIManager> manager = getGUIManager();
    if (!manager) return;
    GUIDrawBackend* backend = manager->getBackend();
    if (backend->hasAtlas(GUIAtlasKind::Buttons))
        backend->drawSprite(GUIAtlasKind::Buttons, destination_, source_, WidgetColor{1.0f, 1.0f, 1.0f, 1.0f});
    if (backend->hasFont())
        backend->drawTextInRect(text_, destination_, textColor_, pointSize_, kAlignCenter | kAlignMiddle);
}

}  // namespace player
