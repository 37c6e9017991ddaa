#pragma once
// Push button: a three-frame sprite of the Buttons atlas (normal, pressed,
// disabled) with its label centred on it. A press posts Pressed, the release
// Released, each with the button's name.
#include <string>

#include "presentation/gui/GUISpriteButton.h"

namespace player {

class GUIButton : public GUISpriteButton {
public:
    explicit GUIButton(GUIElement* parent);
    ~GUIButton() override;

    // The properties of a "Button" layout element.
    static GUIPropertyTable properties();
    // False when the sprite is not in the atlas.
    bool finishLoad() override;
    // Code set-up; false when the sprite does not exist in the Buttons atlas.
    bool setup(float x, float y, const std::string& name, const std::string& textKey, const std::string& colorText,
               float pointSize, bool enabled, const std::string& spriteName, bool centerX, bool centerY);

    void update(float elapsed) override;
    void draw(float elapsed) override;
    bool mouseDown(int x, int y) override;
    bool mouseUp(int x, int y) override;
    std::string getTypeName() const override { return "GUIButton"; }
    void setEnabled(bool value) override;
    // Overrides the base's setText: the label becomes the key's translation.
    void setText(const std::string& key) override;

    bool isCenterX() const { return centerX_; }
    bool isCenterY() const { return centerY_; }
    bool isPressed() const { return pressed_; }
    const GUIRect& getSource() const { return source_; }
    const GUIRect& getDestination() const { return destination_; }

private:
    // Looks the sprite up and sets the frames; the centre flags move the
    // destination only for a button built in code.
    bool placeSprite(bool applyCentre);

    bool centerX_ = false;
    bool centerY_ = false;
    bool pressed_ = false;
    GUIRect source_;
    GUIRect destination_;
};

}  // namespace player
