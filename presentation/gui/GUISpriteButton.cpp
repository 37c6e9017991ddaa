/*
 * Supplies what the sprite buttons share: layout properties for the caption and sprite name, the
 * frame lookup, the press test and the drawing. The derived class keeps the source and destination
 * rectangles and passes them in, so no frame state is held here. The lookup has to come before
 * pressing and drawing, because it gives both rectangles their size and place.
 */
#include "presentation/gui/GUISpriteButton.h"

#include "presentation/gui/GUIManager.h"

namespace player {

GUISpriteButton::GUISpriteButton(GUIElement* parentElement, const std::string& spriteName, float pointSize)
    : GUIElement(parentElement), pointSize_(pointSize), spriteName_(spriteName) {}

GUIPropertyTable GUISpriteButton::captionProperties() {
    GUIPropertyTable table = commonProperties();
    layout::addProperties<GUISpriteButton>(table, {
        {"Text", [](GUISpriteButton& b, GUIValue v) { b.caption_ = layout::translatedText(v); }},
        {"Color", [](GUISpriteButton& b, GUIValue v) { b.textColor_ = layout::toColor(v); }},
        {"PointSize", [](GUISpriteButton& b, GUIValue v) { b.pointSize_ = layout::toFloat(v); }},
    });
    return table;
}

void GUISpriteButton::addSpriteProperty(GUIPropertyTable& table, const char* tag) {
    layout::addProperties<GUISpriteButton>(table, {
        {tag, [](GUISpriteButton& b, GUIValue v) { b.spriteName_ = layout::text(v); }},
    });
}

bool GUISpriteButton::lookUpButtonFrames(GUIDrawBackend& backend, int frames, GUIRect& sprite, GUIRect& source,
                                         GUIRect& destination) const {
    if (!backend.getSprite(GUIAtlasKind::Buttons, spriteName_, sprite)) return false;
    // frames must not be zero. A sprite 120 wide with 6 frames gives frames 20 wide.
    float frameWidth = sprite.w / static_cast<float>(frames);
    source = {sprite.x, sprite.y, frameWidth, sprite.h};
    // The position is copied, so an element that moves later needs its destination set again.
    destination = {absX, absY, frameWidth, sprite.h};
    return true;
}

bool GUISpriteButton::takesPress(const GUIRect& area, int px, int py) const {
    if (hidden) return false;
    if (!rectContains(area, static_cast<float>(px), static_cast<float>(py))) return false;
    // Tested after the area, so that the disabled sound is heard only for clicks on the button
    // itself.
    if (!enabled) {
        guiPlaySound("DisabledClickSound");
        return false;
    }
    return true;
}

void GUISpriteButton::drawFrameAndCaption(const GUIRect& source, const GUIRect& destination) const {
    std::shared_ptr<GUIManager> manager = getGUIManager();
    if (!manager) return;
    GUIDrawBackend* backend = manager->getBackend();
    if (backend->hasAtlas(GUIAtlasKind::Buttons))
        backend->drawSprite(GUIAtlasKind::Buttons, destination, source, WidgetColor{1.0f, 1.0f, 1.0f, 1.0f});
    if (backend->hasFont())
        backend->drawTextInRect(caption_, destination, textColor_, pointSize_, kAlignCenter | kAlignMiddle);
}

}  // namespace player
