#pragma once
// Radio group: the container of radio buttons; a press on one of them selects
// it and deselects the others.
#include <string>

#include "presentation/gui/GUIContainer.h"
#include "presentation/gui/GUIElement.h"

namespace tinyxml2 {
class XMLElement;
}

namespace player {

class GUIRadioButton;

class GUIRadioGroup : public GUIElement {
public:
    explicit GUIRadioGroup(GUIElement* parent);
    ~GUIRadioGroup() override;

    // The properties of a "RadioGroup" layout element: its "Name" only (no
    // position or size); every other child is a widget.
    static GUIPropertyTable properties();
    bool addChildElement(const std::string& tag, const tinyxml2::XMLElement* child) override;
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
