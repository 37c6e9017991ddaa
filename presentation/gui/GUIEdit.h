#pragma once
// One-line text or number input drawn from the Edit atlas's nine slices, with a
// blinking caret. The caret counts code points from the end of the text.
#include <string>

#include "presentation/gui/GUIDialog.h"

namespace player {

class GUIEdit : public GUIElement {
public:
    explicit GUIEdit(GUIElement* parent);
    ~GUIEdit() override;

    // The properties of an "Edit" layout element.
    static GUIPropertyTable properties();
    // Lays out the slices and the hit and text rectangles; false when a slice
    // sprite is missing.
    bool finishLoad() override;

    void update(float elapsed) override;
    void draw(float elapsed) override;
    bool charInput(int character) override;
    bool keyDown(int keyCode) override;
    bool mouseDown(int x, int y) override;
    bool mouseUp(int x, int y) override;
    std::string getTypeName() const override { return "GUIEdit"; }
    std::string getText() const override { return text_; }
    // Stores the text, then checks the value.
    void setText(const std::string& text) override;

    int getCaret() const { return caret_; }
    bool isCaretVisible() const { return caretVisible_; }
    bool isShowingDefault() const { return showingDefault_; }
    const GUIRect& getHitRect() const { return hitRect_; }
    const GUIRect& getTextRect() const { return textRect_; }
    const WidgetColor& getTextColor() const { return textColor_; }
    float getPointSize() const { return pointSize_; }
    const NineSlices& getSliceSources() const { return sources_; }
    const NineSlices& getSliceDestinations() const { return destinations_; }

private:
    void checkValue();

    std::string text_;
    WidgetColor textColor_{0.0f, 0.0f, 0.0f, 1.0f};
    float pointSize_ = 0.0f;
    NineSlices sources_{};
    NineSlices destinations_{};
    GUIRect hitRect_;
    GUIRect textRect_;
    float minimum_ = 0.0f;
    float maximum_ = 10000.0f;
    float blinkTime_ = 0.5f;
    int caret_ = 0;
    bool showingDefault_ = true;
    bool centered_ = false;
    bool clearDefault_ = false;
    bool decimal_ = false;
    bool wholeNumber_ = false;
    bool hasMinimum_ = false;
    bool hasMaximum_ = false;
    bool caretVisible_ = true;
    bool haveSlices_ = false;
};

}  // namespace player
