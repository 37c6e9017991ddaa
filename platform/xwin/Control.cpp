/*
 * Creates the control class that fits a layout's kind and holds the behaviour the kinds share:
 * ignoring input, selecting, emptying the item list and choosing the text colour.
 */
#include "platform/xwin/Control.h"

#include "platform/xwin/ButtonControl.h"
#include "platform/xwin/CheckBoxControl.h"
#include "platform/xwin/ComboBoxControl.h"
#include "platform/xwin/DialogPainter.h"
#include "platform/xwin/LabelControl.h"
#include "platform/xwin/ListControl.h"

namespace xwin {

namespace {

template <typename Kind>
std::unique_ptr<Control> makeKind(const SkinControl& layout, int) {
    return std::make_unique<Kind>(layout);
}

std::unique_ptr<Control> makeComboBox(const SkinControl& layout, int windowHeight) {
    return std::make_unique<ComboBoxControl>(layout, windowHeight);
}

struct KindRow {
    ControlKind kind;
    std::unique_ptr<Control> (*make)(const SkinControl& layout, int windowHeight);
};

// The makers share one signature so that they fit in one table; only the combo box uses the
// window's height. A new kind needs a row here.
const KindRow kKinds[] = {
    {ControlKind::Label, makeKind<LabelControl>},
    {ControlKind::Button, makeKind<ButtonControl>},
    {ControlKind::CheckBox, makeKind<CheckBoxControl>},
    {ControlKind::ComboBox, makeComboBox},
    {ControlKind::List, makeKind<ListControl>},
};

}  // namespace

std::unique_ptr<Control> Control::make(const SkinControl& layout, int windowHeight) {
    for (const KindRow& row : kKinds)
        if (row.kind == layout.kind) return row.make(layout, windowHeight);
    // A kind without a row becomes a label, so the caller gets a control and never null.
    return makeKind<LabelControl>(layout, windowHeight);
}

Control::Press Control::press(int, int) { return Press::Ignored; }

bool Control::wheel(int) { return false; }

void Control::select(int index) { selected = (index >= 0 && index < static_cast<int>(items.size())) ? index : -1; }

// The selection and scroll position are indexes into items, so they are reset together with it.
void Control::clearItems() {
    items.clear();
    selected = -1;
    firstShown = 0;
}

const Colour& Control::textColour() const { return enabled ? kText : kDisabledText; }

}  // namespace xwin
