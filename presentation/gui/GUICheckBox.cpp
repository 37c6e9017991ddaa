/*
 * Draws a caption and leaves the box itself to a child toggle button made in finishLoad. From then
 * on the toggle holds the checked state, and checked_ serves only as its starting value. Updates,
 * input and messages are handed to the toggle, and each of these paths copes with its absence,
 * which is the normal result of loading without a GUI manager or a Buttons atlas.
 */
#include "presentation/gui/GUICheckBox.h"

#include <tinyxml2.h>

#include "common/Log.h"
#include "presentation/gui/GUIElementRegistry.h"
#include "presentation/gui/GUIEnvironment.h"
#include "presentation/gui/GUILayoutReader.h"
#include "presentation/gui/GUIManager.h"

namespace player {

namespace {
const bool kGUICheckBoxRegistered =
    GUIElementRegistry::add("CheckBox", makeGUIElement<GUICheckBox>, GUICheckBox::properties());
}  // namespace

GUICheckBox::GUICheckBox(GUIElement* parentElement) : GUISpriteButton(parentElement, "ToggleButton", 0.0f) {}
GUICheckBox::~GUICheckBox() { toggle_.reset(); }

// AlignY is accepted and has no effect, as every tag the table does not hold.
GUIPropertyTable GUICheckBox::properties() {
    GUIPropertyTable table = captionProperties();
    layout::addProperties<GUICheckBox>(table, {
        {"AlignX", [](GUICheckBox& b, GUIValue v) { if (layout::isCenter(v)) b.centerX_ = true; }},
        {"Checked", [](GUICheckBox& b, GUIValue v) { b.checked_ = layout::toBool(v); }},
    });
    return table;
}

bool GUICheckBox::finishLoad() {
    std::shared_ptr<GUIManager> manager = getGUIManager();
    if (!manager) return true;
    GUIDrawBackend* backend = manager->getBackend();
    if (!backend->hasAtlas(GUIAtlasKind::Buttons)) return true;
    GUIRect sprite;
    if (!backend->getSprite(GUIAtlasKind::Buttons, spriteName_, sprite)) {
        Log::error("Unable to load button image");
        return false;
    }
    float t = 0.0f, th = 0.0f;
    // Without a font the caption counts as zero wide, and the toggle is placed as if there were no
    // text.
    if (backend->hasFont()) backend->measureText(caption_, pointSize_, t, th);
    float w = sprite.w;
    float hs = sprite.h;
    float f = w / 6.0f;
    float offset = 0.0f;
    float textStart = absX;
    if (centerX_) {
        float parentX = parent ? parent->absX : 0.0f;
        float parentW = parent ? parent->width : static_cast<float>(guiWindowWidth());
        // The toggle's x below is built from offset and contains no absX, and offset is counted
        // from the parent's left edge, so this element's own origin moves to that edge.
        absX = parentX;
        // Caption, a gap of 10 and f are centred as one block. With a parent 400 wide, a caption
        // of 84 and a sprite 36 wide, f is 6, the block is 100 and the offset is 150.
        offset = (parentW - (t + 10.0f + f)) * 0.5f;
        textStart = parentX + offset;
    }
    textRect_ = {textStart, absY - hs / 2.0f, t, hs};
    // The toggle sits half of f beyond the gap; in the example above that is 150 + 84 + 10 + 3 =
    // 247. Both it and the text rectangle are raised by half the sprite height, which centres them
    // on absY.
    toggle_ = GUIToggleButton::create(this, offset + t + 10.0f + f / 2.0f, -hs / 2.0f, name + "Button",
                                      spriteName_, enabled, checked_);
    return static_cast<bool>(toggle_);
}

void GUICheckBox::update(float elapsed) {
    if (toggle_) toggle_->update(elapsed);
}

void GUICheckBox::draw(float elapsed) {
    if (hidden) return;
    std::shared_ptr<GUIManager> manager = getGUIManager();
    if (manager && manager->getBackend()->hasFont())
        manager->getBackend()->drawTextInRect(caption_, textRect_, textColor_, pointSize_,
                                              kAlignMiddle | (centerX_ ? kAlignCenter : 0));
    if (toggle_) toggle_->draw(elapsed);
}

bool GUICheckBox::charInput(int character) { return toggle_ ? toggle_->charInput(character) : false; }

bool GUICheckBox::mouseDown(int px, int py) {
    if (hidden || !toggle_) return false;
    bool taken = toggle_->mouseDown(px, py);
    // Set from the outcome either way, so a press that misses the toggle also makes it inactive.
    toggle_->setActive(taken);
    return taken;
}

bool GUICheckBox::mouseUp(int px, int py) {
    if (hidden || !toggle_) return false;
    return toggle_->mouseUp(px, py);
}

bool GUICheckBox::handleMessage(const GUIMessage& message) {
    // The base class sees every message first, and one it handles is answered with false here.
    if (baseHandleMessage(message)) return false;
    switch (message.type) {
        case GUIMessageType::IsChecked:
            // The return value is the answer itself: false means unchecked or no toggle, not that
            // the message was unknown. Check and Uncheck return true even when there is no toggle
            // to change.
            return toggle_ ? toggle_->isToggled() : false;
        case GUIMessageType::Check:
            if (toggle_) toggle_->setToggled(true);
            return true;
        case GUIMessageType::Uncheck:
            if (toggle_) toggle_->setToggled(false);
            return true;
        default:
            return false;
    }
}

}  // namespace player
