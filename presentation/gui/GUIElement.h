#pragma once
// The widget base class of the player's GUI toolkit, and the helpers widgets
// reach the GUI manager's sounds, message queue and Buttons atlas through.
//
// Coordinates are window pixels, origin top left. x and y are relative to the
// parent as written in the layout file; absX and absY are the absolute position
// everything is drawn and hit-tested at.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "presentation/gui/GUIDrawBackend.h"
#include "presentation/gui/GUILayoutReader.h"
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

    // The widget of the type registered under the tag (exact case: "Button",
    // "CheckBox", "Dialog", "Edit", "Label", "RadioButton", "RadioGroup",
    // "ToggleButton"), made with the parent and loaded from the element; none
    // for another tag (logged) or a failed load.
    static std::unique_ptr<GUIElement> createFromXml(GUIElement* parent, const tinyxml2::XMLElement* element,
                                                     const std::string& tag);

    // The properties every widget reads alike: "X" and "Y" (placed against the
    // parent), "Name" and "Enabled". A widget type's table starts from these.
    static GUIPropertyTable commonProperties();
    // A child of the layout element that is none of its type's properties:
    // containers make a widget of it and answer false when the factory makes
    // nothing; every other widget ignores it.
    virtual bool addChildElement(const std::string& tag, const tinyxml2::XMLElement* child);
    // Once every property is read: sprites are looked up and frames laid out.
    // False fails the load.
    virtual bool finishLoad();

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
    // Every (map, name) this element registered, so that it can leave them all
    // when it is destroyed.
    std::vector<std::pair<std::weak_ptr<GUIControlMap>, std::string>> registeredIn_;
};

// Sound and message helpers for widgets: nothing without a GUI manager.
void guiPlaySound(const std::string& soundName);
void guiPostMessage(const std::string& name, int type);

// The GUI manager's draw back end when there is a manager and it has the
// atlas, else null.
GUIDrawBackend* guiAtlasBackend(GUIAtlasKind atlas);
// Sets x to the sprite's x in the Buttons atlas plus the offset; nothing (and
// false) without the atlas.
bool setButtonFrameX(const std::string& spriteName, float offset, float& x);
// Six-frame sprites (toggle and radio buttons): the first half for the normal
// state, the second for the toggled or selected one; within a half, frame 0
// normal, 1 pressed or released, 2 disabled. Sets x as setButtonFrameX does.
bool setSixFrameX(const std::string& spriteName, float spriteWidth, bool secondHalf, int frame, float& x);

}  // namespace player
