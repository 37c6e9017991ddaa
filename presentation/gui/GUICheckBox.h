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

    // The properties of a "CheckBox" layout element.
    static GUIPropertyTable properties();
    // Sets up; false when the atlas has no "ToggleButton" sprite (logged).
    bool finishLoad() override;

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
    std::unique_ptr<GUIToggleButton> toggle_;
    GUIRect textRect_;
    bool centerX_ = false;
    // The layout's "Checked": the toggle's state when it is made.
    bool checked_ = false;
};

}  // namespace player
