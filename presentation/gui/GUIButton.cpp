/*
 * A push button whose states are frames lying side by side in one atlas sprite. Loading or setup
 * looks the sprite up and fills the source and destination rectangles; after that a press, a
 * release or a change of the enabled state only selects another frame through source_.x, and draw
 * shows the one selected. The pressed_ flag ties a release to an earlier press on the same button.
 */
#include "presentation/gui/GUIButton.h"

#include <tinyxml2.h>

#include "common/Strings.h"
#include "presentation/gui/GUIElementRegistry.h"
#include "presentation/gui/GUIEnvironment.h"
#include "presentation/gui/GUILayoutReader.h"
#include "presentation/gui/GUIManager.h"

namespace player {

namespace {
const bool kGUIButtonRegistered =
    GUIElementRegistry::add("Button", makeGUIElement<GUIButton>, GUIButton::properties());
}  // namespace

GUIButton::GUIButton(GUIElement* parentElement) : GUISpriteButton(parentElement, "Button", 16.0f) {}
GUIButton::~GUIButton() = default;

void GUIButton::update(float) {}

GUIPropertyTable GUIButton::properties() {
    GUIPropertyTable table = captionProperties();
    addSpriteProperty(table, "Resource");
    // Only a centre value changes these flags; another value leaves them false, their initial
    // state.
    layout::addProperties<GUIButton>(table, {
        {"AlignX", [](GUIButton& b, GUIValue v) { if (layout::isCenter(v)) b.centerX_ = true; }},
        {"AlignY", [](GUIButton& b, GUIValue v) { if (layout::isCenter(v)) b.centerY_ = true; }},
    });
    return table;
}

// A layout button keeps its top-left corner at its position, whatever its
// alignment settings say.
bool GUIButton::finishLoad() { return placeSprite(false); }

bool GUIButton::setup(float px, float py, const std::string& newName, const std::string& textKey,
                      const std::string& colorText, float size, bool isEnabled, const std::string& spriteName,
                      bool centerX, bool centerY) {
    centerX_ = centerX;
    centerY_ = centerY;
    setLayoutX(px);
    setLayoutY(py);
    setName(newName);
    caption_ = guiTranslate(textKey);
    textColor_ = colorFromArgb(convertHexStringToUnsigned32(colorText, 0));
    pointSize_ = size;
    enabled = isEnabled;
    spriteName_ = spriteName;
    // Comes last, because the lookup depends on the sprite name and position set above.
    return placeSprite(true);
}

bool GUIButton::placeSprite(bool applyCentre) {
    std::shared_ptr<GUIManager> manager = getGUIManager();
    // Having no manager counts as success and leaves both rectangles untouched, so a button can be
    // built without any graphics.
    if (!manager) return true;
    GUIRect sprite;
    if (!lookUpButtonFrames(*manager->getBackend(), 3, sprite, source_, destination_)) return false;
    // Moves the button left by half its width: a destination at x = 400 that is 120 wide starts at
    // 340 instead.
    if (applyCentre && centerX_) destination_.x -= destination_.w / 2.0f;
    if (applyCentre && centerY_) destination_.y -= sprite.h / 2.0f;
    return true;
}

void GUIButton::setText(const std::string& key) { caption_ = guiTranslate(key); }

bool GUIButton::mouseDown(int px, int py) {
    // Without a GUI manager no press is taken.
    if (!getGUIManager() || !takesPress(destination_, px, py)) return false;
    guiPlaySound("ClickSound");
    setButtonFrameX(spriteName_, source_.w, source_.x);
    guiPostMessage(name, GUIMessageType::Pressed);
    pressed_ = true;
    return true;
}

bool GUIButton::mouseUp(int, int) {
    // The position is ignored: once pressed, the button accepts a release anywhere, so Released is
    // still posted when the pointer has slid off it.
    if (!pressed_) return false;
    pressed_ = false;
    setButtonFrameX(spriteName_, 0.0f, source_.x);
    guiPostMessage(name, GUIMessageType::Released);
    return true;
}

// No "DisableSound" for buttons.
void GUIButton::setEnabled(bool value) {
    enabled = value;
    // The disabled frame is the third, two frame widths into the sprite: with frames 60 wide the
    // offset is 120.
    setButtonFrameX(spriteName_, value ? 0.0f : 2.0f * source_.w, source_.x);
}

void GUIButton::draw(float) {
    if (hidden) return;
    drawFrameAndCaption(source_, destination_);
}

}  // namespace player
