#include "presentation/gui/GUILabel.h"

#include <tinyxml2.h>

#include "presentation/gui/GUIElementRegistry.h"
#include "presentation/gui/GUIEnvironment.h"
#include "presentation/gui/GUILayoutReader.h"
#include "presentation/gui/GUIManager.h"

namespace player {

namespace {
const bool kGUILabelRegistered = GUIElementRegistry::add("Label", makeGUIElement<GUILabel>);
}  // namespace

GUILabel::GUILabel(GUIElement* parentElement) : GUIElement(parentElement) {}
GUILabel::~GUILabel() = default;

void GUILabel::update(float) {}

bool GUILabel::load(const tinyxml2::XMLElement* element) {
    layout::readSettings(element, [this](const std::string& tag, const tinyxml2::XMLElement* child) {
        if (readCommonSetting(tag, child)) return true;
        if (tag == "Text")
            text_ = guiTranslate(layout::text(child));
        else if (tag == "TranslateInput")
            translateInput_ = layout::toBool(child);
        else if (tag == "Color")
            color_ = layout::toColor(child);
        else if (tag == "ShadowColor")
            shadowColor_ = layout::toColor(child);
        else if (tag == "PointSize")
            pointSize_ = layout::toFloat(child);
        else if (tag == "AlignX") {
            if (layout::isCenter(child)) centerX_ = true;
        } else if (tag == "AlignY") {
            if (layout::isCenter(child)) centerY_ = true;
        } else if (tag == "Shadow")
            shadow_ = layout::toBool(child);
        else if (tag == "ShadowOffset")
            shadowOffset_ = layout::toInt(child);
        return true;
    });
    return true;
}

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
        int d = shadowOffset_ / 2;
        drawAt(absX + d, absY + d, shadowColor_);
        drawAt(absX - d, absY - d, color_);
    } else {
        drawAt(absX, absY, color_);
    }
}

}  // namespace player
