#pragma once
// Toggle button: a six-frame sprite of the Buttons atlas (normal, pressed,
// disabled, then the same for the toggled state) that flips on every click.
#include <memory>
#include <string>

#include "presentation/gui/GUISpriteButton.h"

namespace player {

class GUIToggleButton : public GUISpriteButton {
public:
    explicit GUIToggleButton(GUIElement* parent);
    ~GUIToggleButton() override;

    // The properties of a "ToggleButton" layout element.
    static GUIPropertyTable properties();
    // Sets up; false without a sprite or when it is not in the atlas.
    bool finishLoad() override;
    // Programmatic form (x, y relative to the parent); names the button first.
    static std::unique_ptr<GUIToggleButton> create(GUIElement* parent, float x, float y, const std::string& name,
                                                   const std::string& spriteName, bool enabled, bool toggled);

    // Only while enabled: stores the state and shows frame 0 or 3.
    void setToggled(bool value);
    bool isToggled() const { return toggled_; }

    void update(float elapsed) override;
    void draw(float elapsed) override;
    bool mouseDown(int x, int y) override;
    bool mouseUp(int x, int y) override;
    std::string getTypeName() const override { return "GUIToggleButton"; }
    void setEnabled(bool value) override;
    bool handleMessage(const GUIMessage& message) override;
    std::string getText() const override { return spriteName_; }
    void setText(const std::string& text) override { spriteName_ = text; }

    bool isPressed() const { return pressed_; }
    const GUIRect& getSource() const { return source_; }
    const GUIRect& getDestination() const { return destination_; }
    float getSpriteWidth() const { return spriteWidth_; }

private:
    bool setup();

    GUIRect source_;
    GUIRect destination_;
    float spriteWidth_ = 0.0f;
    bool pressed_ = false;
    bool toggled_ = false;
};

}  // namespace player
