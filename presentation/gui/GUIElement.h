#pragma once
// The widget base class of the player's GUI toolkit, the element factory that
// turns a layout tag into a widget, the container GUILayer and its layout file,
// and the small readers every widget uses for its settings.
//
// Coordinates are window pixels, origin top left. x and y are relative to the
// parent as written in the layout file; absX and absY are the absolute position
// everything is drawn and hit-tested at.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "presentation/gui/GUIMessage.h"
#include "presentation/gui/GUITypes.h"

namespace tinyxml2 {
class XMLElement;
}

namespace player {

class GUIControlMap;
class GUIManager;

class GUIElement {
public:
    explicit GUIElement(GUIElement* parent);
    virtual ~GUIElement();
    GUIElement(const GUIElement&) = delete;
    GUIElement& operator=(const GUIElement&) = delete;

    virtual void update(float elapsed) = 0;
    virtual void draw(float elapsed) = 0;
    // Answers whether the input was consumed.
    virtual bool charInput(int character);
    virtual bool keyDown(int keyCode);
    virtual bool mouseDown(int x, int y);
    virtual bool mouseUp(int x, int y);
    virtual std::string getTypeName() const = 0;
    virtual void setHidden(bool value);
    virtual bool isEnabled() const;
    // Disabling plays the UI sound "DisableSound".
    virtual void setEnabled(bool value);
    virtual void setActive(bool value);
    virtual bool handleMessage(const GUIMessage& message);
    virtual std::string getText() const;
    virtual void setText(const std::string& text);

    // Registers the name in the GUI manager's active root (removing the old one
    // from it), then stores it.
    void setName(const std::string& newName);
    const std::string& getName() const { return name; }
    GUIElement* getParent() const { return parent; }
    bool isHidden() const { return hidden; }
    bool isActive() const { return active; }

    // "Button", "CheckBox", "Dialog", "Edit", "Label", "RadioButton",
    // "RadioGroup" or "ToggleButton" (exact case): the widget made with the
    // parent and loaded from the element; none for another tag or a failed load.
    static std::unique_ptr<GUIElement> createFromXml(GUIElement* parent, const tinyxml2::XMLElement* element,
                                                     const std::string& tag);

    // Position rules of the layout files.
    void setLayoutX(float value);  // x; absX = x + parent's absX
    void setLayoutY(float value);
    // "Left", "Center" or "Right" ("Top", "Center", "Bottom"): recomputes absX
    // (absY) against the parent's size, or the window's without a parent.
    void alignX(const std::string& how);
    void alignY(const std::string& how);

    float x = 0.0f;
    float y = 0.0f;
    float absX = 0.0f;
    float absY = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float alpha = 1.0f;
    bool hidden = false;
    bool enabled = false;
    bool active = false;

protected:
    // The base handling of the message types 0 to 9.
    bool baseHandleMessage(const GUIMessage& message);

    std::string name;
    GUIElement* parent = nullptr;

private:
    std::vector<std::weak_ptr<GUIControlMap>> registeredIn_;
};

// The container of a layout file: children in document order.
class GUILayer : public GUIElement {
public:
    explicit GUILayer(GUIElement* parent) : GUIElement(parent) {}
    ~GUILayer() override;

    // The layer read from the layout file; empty when the file cannot be read or
    // parsed or any widget in it fails.
    static std::shared_ptr<GUILayer> create(GUIElement* parent, const std::string& path);

    void update(float elapsed) override;
    void draw(float elapsed) override;
    bool charInput(int character) override;
    bool keyDown(int keyCode) override;
    bool mouseDown(int x, int y) override;
    bool mouseUp(int x, int y) override;
    std::string getTypeName() const override { return "GUILayer"; }

    const std::vector<std::unique_ptr<GUIElement>>& getChildren() const { return children; }

protected:
    bool loadRoot(const tinyxml2::XMLElement* root, const std::string& path);
    std::vector<std::unique_ptr<GUIElement>> children;
};

// Helpers shared by the widgets' layout readers.
namespace layout {
// The element's text, empty when it has none.
std::string text(const tinyxml2::XMLElement* element);
// A child element without content is ignored by every reader.
bool hasContent(const tinyxml2::XMLElement* element);
float toFloat(const tinyxml2::XMLElement* element);
bool toBool(const tinyxml2::XMLElement* element);
int32_t toInt(const tinyxml2::XMLElement* element);
WidgetColor toColor(const tinyxml2::XMLElement* element);
// Truncated to an integer and rounded down to an even number.
float toEvenSize(const tinyxml2::XMLElement* element);
// A float cut to an int without overflow.
int truncateToInt(float value);
}  // namespace layout

// Sound and message helpers for widgets: nothing without a GUI manager.
void guiPlaySound(const std::string& soundName);
void guiPostMessage(const std::string& name, int type);

}  // namespace player
