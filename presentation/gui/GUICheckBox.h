#pragma once
// Check box: a label with a toggle button beside it (sprite "ToggleButton"),
// named after the check box with "Button" appended.
#include <memory>
#include <string>

#include "presentation/gui/GUISpriteButton.h"
#include "presentation/gui/GUIToggleButton.h"

namespace player {

class GUICheckBox : public GUISpriteButton {
public:
    explicit GUICheckBox(GUIElement* parent);
    ~GUICheckBox() override;

    // Reads a "CheckBox" layout element, then sets up.
    bool load(const tinyxml2::XMLElement* element);

    void update(float elapsed) override;
    void draw(float elapsed) override;
    bool charInput(int character) override;
    bool mouseDown(int x, int y) override;
    bool mouseUp(int x, int y) override;
    std::string getTypeName() const override { return "GUICheckBox"; }
    bool handleMessage(const GUIMessage& message) override;
    std::string getText() const override { return caption_; }
    void setText(const std::string& text) override { caption_ = text; }

    GUIToggleButton* getToggle() const { return toggle_.get(); }
    const GUIRect& getTextRect() const { return textRect_; }
    bool isCenterX() const { return centerX_; }

private:
    bool setup(bool checked);

    std::unique_ptr<GUIToggleButton> toggle_;
    GUIRect textRect_;
    bool centerX_ = false;
};

}  // namespace player
