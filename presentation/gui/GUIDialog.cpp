/*
 * A panel that draws a frame of nine sprites and then its child widgets on top. Its finishLoad
 * works out the frame from the final position and size and passes the enabled state down, which
 * reaches only the children added before it. Input goes through the container helpers. A hidden
 * panel is not drawn and refuses mouse events, while updates, characters and keys still reach its
 * children.
 */
#include "presentation/gui/GUIDialog.h"

#include <tinyxml2.h>

#include "common/Log.h"
#include "presentation/gui/GUIElementRegistry.h"
#include "presentation/gui/GUILayoutReader.h"
#include "presentation/gui/GUIManager.h"

namespace player {

namespace {
const bool kGUIDialogRegistered = GUIElementRegistry::add("Dialog", makeGUIElement<GUIDialog>, GUIDialog::properties());
}  // namespace

namespace {
const char* const kDialogSlices[9] = {"DialogUpperLeft", "DialogUpperCenter", "DialogUpperRight",
                                      "DialogLeft",      "DialogCenter",      "DialogRight",
                                      "DialogLowerLeft", "DialogLowerCenter", "DialogLowerRight"};
}  // namespace

// Fills s with the atlas rectangles and d with the screen rectangles, row by row from the upper
// left. Corners keep their sprite size, edges stretch in one direction and the centre in both.
// Without a manager it returns true with haveSlices false, so callers must test haveSlices before
// drawing; a missing sprite returns false and leaves s partly filled.
bool layoutNineSlices(GUIAtlasKind atlas, const char* const names[9], float X, float Y, float W, float H,
                      NineSlices& s, NineSlices& d, bool& haveSlices) {
    haveSlices = false;
    std::shared_ptr<GUIManager> manager = getGUIManager();
    if (!manager) return true;
    GUIDrawBackend* backend = manager->getBackend();
    for (int i = 0; i < 9; ++i) {
        if (!backend->getSprite(atlas, names[i], s[i])) {
            Log::error("Unable to find the GUI sprite \"%s\"", names[i]);
            return false;
        }
    }
    d[0] = {X, Y, s[0].w, s[0].h};
    // The top edge fills the space between the corners. With X = 100, W = 960 and corners 32 wide,
    // it starts at 132 and is 896 wide, ending at 1028, where the right corner begins.
    d[1] = {X + s[0].w, Y, W - (s[0].w + s[2].w), s[1].h};
    d[2] = {X + W - s[2].w, Y, s[2].w, s[2].h};
    float midY = Y + s[0].h;
    // The whole middle row takes its height from the upper left and lower right corners: H = 540
    // with corners 32 and 40 high leaves 468. W and H must be at least the corners' sum, or the
    // stretched parts get negative sizes.
    float midH = H - (s[8].h + s[0].h);
    d[3] = {X, midY, s[3].w, midH};
    d[4] = {X + s[3].w, midY, W - (s[3].w + s[5].w), midH};
    d[5] = {X + W - s[5].w, midY, s[5].w, midH};
    // The lower right sprite's height sets the top of the whole bottom row, so the other two
    // sprites must be equally high to end at the panel's lower edge.
    float lowY = Y + H - s[8].h;
    d[6] = {X, lowY, s[6].w, s[6].h};
    d[7] = {X + s[6].w, lowY, W - (s[6].w + s[8].w), s[7].h};
    d[8] = {X + W - s[8].w, lowY, s[8].w, s[8].h};
    haveSlices = true;
    return true;
}

void addEvenSizeProperties(GUIPropertyTable& table) {
    layout::addProperties<GUIElement>(table, {
        {"Width", [](GUIElement& e, GUIValue v) { e.width = layout::toEvenSize(v); }},
        {"Height", [](GUIElement& e, GUIValue v) { e.height = layout::toEvenSize(v); }},
    });
}

GUIDialog::GUIDialog(GUIElement* parentElement) : GUIElement(parentElement) {
    // The size that stays when the layout gives no Width or Height.
    width = 960.0f;
    height = 540.0f;
}

GUIDialog::~GUIDialog() { children_.clear(); }

GUIPropertyTable GUIDialog::properties() {
    GUIPropertyTable table = commonProperties();
    addEvenSizeProperties(table);
    layout::addProperties<GUIDialog>(table, {
        {"Alpha", [](GUIDialog& d, GUIValue v) { d.alpha = layout::toFloat(v); }},
        {"Hidden", [](GUIDialog& d, GUIValue v) { d.hidden = layout::toBool(v); }},
    });
    return table;
}

bool GUIDialog::addChildElement(const std::string& tag, const tinyxml2::XMLElement* child) {
    return container::addWidget(this, children_, child, tag);
}

bool GUIDialog::finishLoad() {
    if (!layoutNineSlices(GUIAtlasKind::Dialog, kDialogSlices, absX, absY, width, height, sources_, destinations_,
                          haveSlices_))
        return false;
    // A panel without Enabled true disables all its children.
    setEnabled(enabled);
    return true;
}

void GUIDialog::update(float elapsed) { container::updateAll(children_, elapsed); }

void GUIDialog::draw(float elapsed) {
    if (hidden) return;
    std::shared_ptr<GUIManager> manager = getGUIManager();
    if (manager && haveSlices_ && manager->getBackend()->hasAtlas(GUIAtlasKind::Dialog)) {
        // Alpha fades only the frame; the children are drawn afterwards without this tint.
        WidgetColor tint{1.0f, 1.0f, 1.0f, alpha};
        for (int i = 0; i < 9; ++i)
            manager->getBackend()->drawSprite(GUIAtlasKind::Dialog, destinations_[i], sources_[i], tint);
    }
    container::drawAll(children_, elapsed);
}

bool GUIDialog::charInput(int character) { return container::offerChar(children_, character); }
bool GUIDialog::keyDown(int keyCode) { return container::offerKey(children_, keyCode); }

bool GUIDialog::mouseDown(int px, int py) {
    if (hidden) return false;
    return container::press(children_, px, py);
}

bool GUIDialog::mouseUp(int px, int py) {
    if (hidden) return false;
    return container::releaseFirst(children_, px, py);
}

void GUIDialog::setEnabled(bool value) {
    enabled = value;
    container::enableAll(children_, value);
}

void GUIDialog::setActive(bool value) {
    active = value;
    // Only deactivation is passed down. When a press makes the panel active, container::press has
    // already chosen the active child inside it, and activating all of them here would undo that
    // choice.
    if (!value) container::deactivateAll(children_);
}

}  // namespace player
