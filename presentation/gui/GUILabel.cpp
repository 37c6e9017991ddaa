/*
 * Shows one text at the widget's absolute position, optionally centred on either axis and with a
 * drop shadow. The layout loader fills the fields through the property table, and later texts come
 * in through setText. Drawing goes through the back end of the program-wide GUI manager, which is
 * looked up on each draw, so a label may exist while there is no manager and then draws nothing.
 */
#include "presentation/gui/GUILabel.h"

#include <tinyxml2.h>

#include "presentation/gui/GUIElementRegistry.h"
#include "presentation/gui/GUIEnvironment.h"
#include "presentation/gui/GUILayoutReader.h"
#include "presentation/gui/GUIManager.h"

namespace player {

namespace {
// The constant exists for its initialiser, which registers the "Label" tag with its factory and
// properties during static initialisation, before any layout can ask for it.
const bool kGUILabelRegistered = GUIElementRegistry::add("Label", makeGUIElement<GUILabel>, GUILabel::properties());
}  // namespace

GUILabel::GUILabel(GUIElement* parentElement) : GUIElement(parentElement) {}
GUILabel::~GUILabel() = default;

void GUILabel::update(float) {}

// "Text" is translated whatever "TranslateInput" says: that setting is for
// texts set later.
GUIPropertyTable GUILabel::properties() {
    // The common rows go in first, so a label row with the same tag would replace the common one.
    GUIPropertyTable table = commonProperties();
    layout::addProperties<GUILabel>(table, {
        {"Text", [](GUILabel& l, GUIValue v) { l.text_ = layout::translatedText(v); }},
        {"TranslateInput", [](GUILabel& l, GUIValue v) { l.translateInput_ = layout::toBool(v); }},
        {"Color", [](GUILabel& l, GUIValue v) { l.color_ = layout::toColor(v); }},
        {"ShadowColor", [](GUILabel& l, GUIValue v) { l.shadowColor_ = layout::toColor(v); }},
        {"PointSize", [](GUILabel& l, GUIValue v) { l.pointSize_ = layout::toFloat(v); }},
        {"AlignX", [](GUILabel& l, GUIValue v) { if (layout::isCenter(v)) l.centerX_ = true; }},
        {"AlignY", [](GUILabel& l, GUIValue v) { if (layout::isCenter(v)) l.centerY_ = true; }},
        {"Shadow", [](GUILabel& l, GUIValue v) { l.shadow_ = layout::toBool(v); }},
        {"ShadowOffset", [](GUILabel& l, GUIValue v) { l.shadowOffset_ = layout::toInt(v); }},
    });
    return table;
}

// The setting is read at the moment of the call; changing it later does not translate a text
// already stored.
void GUILabel::setText(const std::string& value) { text_ = translateInput_ ? guiTranslate(value) : value; }

void GUILabel::draw(float) {
    if (hidden) return;
    std::shared_ptr<GUIManager> manager = getGUIManager();
    if (!manager) return;
    GUIDrawBackend* backend = manager->getBackend();
    if (!backend->hasFont()) return;
    bool aligned = centerX_ || centerY_;
    int flags = (centerY_ ? kAlignMiddle : kAlignTop) | (centerX_ ? kAlignCenter : 0);
    auto drawAt = [&](float px, float py, const WidgetColor& c) {
        if (aligned)
            backend->drawText(text_, px, py, c, pointSize_, flags);
        else
            backend->drawTextTopLeft(text_, px, py, c, pointSize_);
    };
    if (shadow_) {
        // The offset is split between the two, so the pair stays centred on the position: an
        // offset of 2 moves the shadow by +1 and the text by -1 on both axes. The halving is in
        // whole numbers, so 3 gives the same result as 2. The shadow is drawn first to lie under
        // the text.
        int d = shadowOffset_ / 2;
        drawAt(absX + d, absY + d, shadowColor_);
        drawAt(absX - d, absY - d, color_);
    } else {
        drawAt(absX, absY, color_);
    }
}

}  // namespace player
