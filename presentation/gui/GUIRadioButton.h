#pragma once
// Radio button: a six-frame sprite (three frames unselected, three selected)
// with a label; a press in a radio group (GUIRadioGroup) selects it and
// deselects the others.
#include <string>

#include "presentation/gui/GUISpriteButton.h"

namespace player {

class GUIRadioButton : public GUISpriteButton {
public:
    explicit GUIRadioButton(GUIElement* parent);
    ~GUIRadioButton() override;

    // The properties of a "RadioButton" layout element.
    static GUIPropertyTable properties();
    // False when the sprite is not in the atlas.
    bool finishLoad() override;

    // A disabled button ignores the call.
    void setSelected(bool value);
    bool isSelected() const { return selected_; }

    void update(float elapsed) override;
    void draw(float elapsed) override;
    bool mouseDown(int x, int y) override;
    bool mouseUp(int x, int y) override;
    std::string getTypeName() const override { return "GUIRadioButton"; }
    void setEnabled(bool value) override;
    bool handleMessage(const GUIMessage& message) override;

    bool isPressed() const { return pressed_; }
    const GUIRect& getSource() const { return source_; }
    const GUIRect& getDestination() const { return destination_; }
    float getSpriteWidth() const { return spriteWidth_; }

private:
    GUIRect source_;
    GUIRect destination_;
    float spriteWidth_ = 0.0f;
    bool pressed_ = false;
    bool selected_ = false;
};

}  // namespace player
