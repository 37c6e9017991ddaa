#pragma once
// Radio button: a six-frame sprite (three frames unselected, three selected)
// with a label; a press in a radio group selects it and deselects the others.
#include <string>

#include "presentation/gui/GUIElement.h"

namespace player {

class GUIRadioButton : public GUIElement {
public:
    explicit GUIRadioButton(GUIElement* parent);
    ~GUIRadioButton() override;

    // Reads a "RadioButton" layout element.
    bool load(const tinyxml2::XMLElement* element);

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

    const std::string& getLabel() const { return text_; }
    bool isPressed() const { return pressed_; }
    const GUIRect& getSource() const { return source_; }
    const GUIRect& getDestination() const { return destination_; }
    float getSpriteWidth() const { return spriteWidth_; }

private:
    std::string text_;
    std::string spriteName_ = "RadioButton";
    GUIRect source_;
    GUIRect destination_;
    float spriteWidth_ = 0.0f;
    WidgetColor textColor_{0.0f, 0.0f, 0.0f, 1.0f};
    float pointSize_ = 16.0f;
    bool pressed_ = false;
    bool selected_ = false;
};

class GUIRadioGroup : public GUIElement {
public:
    explicit GUIRadioGroup(GUIElement* parent);
    ~GUIRadioGroup() override;

    // Reads a "RadioGroup" layout element and its widgets.
    bool load(const tinyxml2::XMLElement* element);
    // Every radio button child: selected when it is the given one, else not.
    void select(GUIRadioButton* button);

    void update(float elapsed) override;
    void draw(float elapsed) override;
    bool charInput(int character) override;
    bool keyDown(int keyCode) override;
    bool mouseDown(int x, int y) override;
    bool mouseUp(int x, int y) override;
    std::string getTypeName() const override { return "GUIRadioGroup"; }
    void setEnabled(bool value) override;
    void setActive(bool value) override;

    const GUIChildren& getChildren() const { return children_; }

private:
    GUIChildren children_;
};

}  // namespace player
