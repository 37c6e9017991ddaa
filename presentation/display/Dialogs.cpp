/*
 * Builds the instruction and text dialogs from their layouts and puts text into them by label name
 * through each dialog's GUI root. Showing a dialog enables its layer and makes its root the active
 * one; hiding reverses both. Messages for the instruction dialog are dispatched by element name
 * through a handler map filled at creation.
 */
#include "presentation/display/Dialogs.h"

#include <cstdio>

#include "engine/app/ProgramState.h"
#include "engine/course/Course.h"
#include "engine/course/StageManager.h"
#include "presentation/gui/GUIElement.h"
#include "presentation/gui/GUILayer.h"
#include "presentation/gui/GUIManager.h"
#include "presentation/gui/GUIRoot.h"

namespace player {

namespace {

std::string labelName(int k) {
    char name[32];
    std::snprintf(name, sizeof name, "TextValue%d", k);
    return name;
}

void makeRootActive(const std::shared_ptr<GUIRoot>& root) {
    if (auto gui = getGUIManager()) gui->setActiveRoot(root);
}

}  // namespace

// Places the block around label index 8. Three lines give 8 - 1 = 7, filling TextValue8 to
// TextValue10; four give 8 - 2 - 1 = 5, filling TextValue6 to TextValue9.
int instructionFirstLabel(int n) { return 8 - n / 2 - ((n % 2 == 0) ? 1 : 0); }

std::shared_ptr<InstructionDialog> InstructionDialog::create() {
    std::shared_ptr<InstructionDialog> dialog(new InstructionDialog());
    dialog->root_ = GUIRoot::create();
    if (!dialog->root_) return nullptr;
    makeRootActive(dialog->root_);
    dialog->layer_ = GUILayer::create(nullptr, kLayout);
    if (!dialog->layer_) return nullptr;
    dialog->handlers_["ViewMedia"] = [](const GUIMessage& message) {
        // Reacts to the release alone, so one click does not trigger the handler's work more than
        // once.
        if (message.type != GUIMessageType::Released) return;
        guiPlaySound("ClickSound");
        auto course = getCourse();
        if (!course || !course->stageManager()) return;
        if (auto stage = course->stageManager()->getCurrentStage()) stage->setState(3);
    };
    return dialog;
}

void InstructionDialog::setLines(const std::vector<std::string>& lines) {
    const int n = static_cast<int>(lines.size());
    const int s = instructionFirstLabel(n);
    // Writes every label, blank where no line falls, so text from an earlier, longer set can't
    // linger. Lines that land outside the eighteen labels are dropped.
    for (int i = 0; i < kLines; ++i) {
        std::string text;
        if (i >= s && i < s + n) text = lines[static_cast<size_t>(i - s)];
        root_->setText(labelName(i + 1), text);
    }
}

void InstructionDialog::clearText() {
    for (int k = 1; k <= kLines; ++k) root_->setText(labelName(k), "");
}

void InstructionDialog::setDim(bool on) {
    root_->sendMessage("InstructionDialog", "InstructionsDialog", GUIMessageType::SetAlpha, {on ? "0.5" : "0.0"});
}

void InstructionDialog::show(bool show) {
    layer_->setEnabled(show);
    // Hiding passes a null root whichever dialog was activated last, so hiding one dialog after
    // showing the other also deactivates the other's root.
    if (auto gui = getGUIManager()) gui->setActiveRoot(show ? root_ : nullptr);
    shown = show;
}

bool InstructionDialog::mouseDown(int x, int y) { return layer_->mouseDown(x, y); }
bool InstructionDialog::mouseUp(int x, int y) { return layer_->mouseUp(x, y); }
void InstructionDialog::draw() { layer_->draw(0.0f); }
bool InstructionDialog::isLayerEnabled() const { return layer_->isEnabled(); }

// True means a handler exists for the name, even if it ignored the message type.
bool InstructionDialog::handleMessage(const GUIMessage& message) {
    auto it = handlers_.find(message.name);
    if (it == handlers_.end()) return false;
    it->second(message);
    return true;
}

std::shared_ptr<TextDialog> TextDialog::create() {
    std::shared_ptr<TextDialog> dialog(new TextDialog());
    dialog->root_ = GUIRoot::create();
    if (!dialog->root_) return nullptr;
    makeRootActive(dialog->root_);
    dialog->layer_ = GUILayer::create(nullptr, kLayout);
    if (!dialog->layer_) return nullptr;
    return dialog;
}

void TextDialog::setText(const std::string& text) { root_->setText("TextValue", text); }

// The shown flag matters here: the display goes by it for this dialog, but by the layer's enabled
// flag for the instruction dialog.
void TextDialog::show(bool show) {
    layer_->setEnabled(show);
    if (auto gui = getGUIManager()) gui->setActiveRoot(show ? root_ : nullptr);
    shown = show;
}

void TextDialog::draw() { layer_->draw(0.0f); }

}  // namespace player
