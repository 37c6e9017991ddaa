#pragma once
// Text widget of the layout files: text at a position, optionally centred, with
// an optional drop shadow.
#include <string>

#include "presentation/gui/GUIElement.h"

namespace player {

class GUILabel : public GUIElement {
public:
    explicit GUILabel(GUIElement* parent);
    ~GUILabel() override;

    // The properties of a "Label" layout element; loading a label never fails.
    static GUIPropertyTable properties();

    void update(float elapsed) override;
    void draw(float elapsed) override;
    std::string getTypeName() const override { return "GUILabel"; }
    std::string getText() const override { return text_; }
    // Passed through the translations when TranslateInput is set.
    void setText(const std::string& text) override;

    const WidgetColor& getColor() const { return color_; }
    const WidgetColor& getShadowColor() const { return shadowColor_; }
    float getPointSize() const { return pointSize_; }
    int getShadowOffset() const { return shadowOffset_; }
    bool isTranslateInput() const { return translateInput_; }
    bool isCenterX() const { return centerX_; }
    bool isCenterY() const { return centerY_; }
    bool hasShadow() const { return shadow_; }

private:
    std::string text_;
    WidgetColor color_{0.0f, 0.0f, 0.0f, 1.0f};
    WidgetColor shadowColor_{0.0f, 0.0f, 0.0f, 1.0f};
    float pointSize_ = 0.0f;
    int shadowOffset_ = 2;
    bool translateInput_ = false;
    bool centerX_ = false;
    bool centerY_ = false;
    bool shadow_ = false;
};

}  // namespace player
