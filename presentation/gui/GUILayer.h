#pragma once
// The container of a GUI layout file and the loading of that file.
#include <memory>
#include <string>

#include "presentation/gui/GUIContainer.h"
#include "presentation/gui/GUIElement.h"
#include "presentation/gui/GUILayoutReader.h"

namespace tinyxml2 {
class XMLElement;
}

namespace player {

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

    const GUIChildren& getChildren() const { return children; }

    // The properties of a layout file's root element; every other child is a widget.
    static GUIPropertyTable properties();
    // False, and logged, when the factory makes nothing of the child.
    bool addChildElement(const std::string& tag, const tinyxml2::XMLElement* child) override;

protected:
    GUIChildren children;

private:
    // The layout file being read, for the log.
    std::string path_;
};

}  // namespace player
