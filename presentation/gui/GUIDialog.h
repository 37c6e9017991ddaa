#pragma once
// Dialog panel: a nine-slice frame from the Dialog atlas that contains widgets.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "presentation/gui/GUIContainer.h"
#include "presentation/gui/GUIDrawBackend.h"
#include "presentation/gui/GUIElement.h"
#include "presentation/gui/GUILayoutReader.h"

namespace player {

// The nine slices in order: upper left, upper centre, upper right, left,
// centre, right, lower left, lower centre, lower right.
using NineSlices = std::array<GUIRect, 9>;

// Looks the nine names up in the atlas and lays the slices out over
// (x, y, w, h); false at the first missing name (without a GUI manager there
// are no slices and the answer is true).
bool layoutNineSlices(GUIAtlasKind atlas, const char* const names[9], float x, float y, float w, float h,
                      NineSlices& sources, NineSlices& destinations, bool& haveSlices);

// "Width" and "Height" as even whole numbers (dialog panels and edit fields).
void addEvenSizeProperties(GUIPropertyTable& table);

class GUIDialog : public GUIElement {
public:
    explicit GUIDialog(GUIElement* parent);
    ~GUIDialog() override;

    // The properties of a "Dialog" layout element; every other child is a widget.
    static GUIPropertyTable properties();
    bool addChildElement(const std::string& tag, const tinyxml2::XMLElement* child) override;
    // Lays out the slices, then hands the panel's enabled flag to the children;
    // false when a slice sprite is missing.
    bool finishLoad() override;

    void update(float elapsed) override;
    void draw(float elapsed) override;
    bool charInput(int character) override;
    bool keyDown(int keyCode) override;
    bool mouseDown(int x, int y) override;
    bool mouseUp(int x, int y) override;
    std::string getTypeName() const override { return "GUIDialog"; }
    void setEnabled(bool value) override;
    void setActive(bool value) override;

    const GUIChildren& getChildren() const { return children_; }
    const NineSlices& getSliceSources() const { return sources_; }
    const NineSlices& getSliceDestinations() const { return destinations_; }

private:
    GUIChildren children_;
    NineSlices sources_{};
    NineSlices destinations_{};
    bool haveSlices_ = false;
};

}  // namespace player
