#pragma once
// The common ground of the widgets built on a sprite of the Buttons atlas (push,
// radio and toggle buttons, and the check box with its toggle): the caption
// with its colour and point size, the sprite's name, how they press and how
// they draw their frame.
#include <string>

#include "presentation/gui/GUIDrawBackend.h"
#include "presentation/gui/GUIElement.h"
#include "presentation/gui/GUILayoutReader.h"
#include "presentation/gui/GUITypes.h"

namespace player {

class GUISpriteButton : public GUIElement {
public:
    const std::string& getLabel() const { return caption_; }
    const std::string& getSpriteName() const { return spriteName_; }
    const WidgetColor& getTextColor() const { return textColor_; }
    float getPointSize() const { return pointSize_; }

protected:
    GUISpriteButton(GUIElement* parent, const std::string& spriteName, float pointSize);

    // The common properties and the caption's: "Text" (translated), "Color"
    // (0xAARRGGBB) and "PointSize".
    static GUIPropertyTable captionProperties();
    // The property that names the sprite: "Resource" for push and radio
    // buttons, "Type" for toggle buttons.
    static void addSpriteProperty(GUIPropertyTable& table, const char* tag);

    // The button's sprite, `frames` equal frames side by side in the Buttons
    // atlas: its rectangle, its first frame as the source and the frame's size
    // at (absX, absY) as the destination. False when the atlas has no such
    // sprite.
    bool lookUpButtonFrames(GUIDrawBackend& backend, int frames, GUIRect& sprite, GUIRect& source,
                            GUIRect& destination) const;

    // The press rule of the sprite buttons: a hidden button, or a point outside
    // the area (left and top edges inside, right and bottom outside), answers
    // false; a disabled button plays "DisabledClickSound" and answers false.
    // True when an enabled button was hit.
    bool takesPress(const GUIRect& area, int x, int y) const;

    // With a GUI manager: the frame in white when the Buttons atlas is there,
    // then the caption centred on the destination when the font is.
    void drawFrameAndCaption(const GUIRect& source, const GUIRect& destination) const;

    std::string caption_;
    WidgetColor textColor_{0.0f, 0.0f, 0.0f, 1.0f};
    float pointSize_ = 0.0f;
    std::string spriteName_;
};

}  // namespace player
