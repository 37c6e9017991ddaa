/*
 * Renders the course into an offscreen buffer of virtual size and stretches the result over the
 * window, with dialogs and the review bar handled as overlays. A frame runs from beginFrame
 * through clear and the scene's drawing to present, which switches back to the window. Mouse input
 * meets the instruction dialog first and the review bar second, and an untaken press is reported
 * back to the caller. The display also holds power management off while it exists. Most other
 * methods forward to a dialog if it is there.
 */
#include "presentation/display/Display.h"

#include "common/Log.h"
#include "common/Translations.h"
#include "engine/app/ProgramState.h"
#include "platform/gl/Window.h"
#include "engine/course/Course.h"
#include "engine/course/StageManager.h"
#include "platform/gl/Draw.h"
#include "platform/gl/Framebuffer.h"
#include "presentation/display/AARControls.h"
#include "presentation/display/Dialogs.h"

namespace player {

// Null when no display is registered or the registered one is of another type.
std::shared_ptr<Display> Display::current() { return std::dynamic_pointer_cast<Display>(getDisplay()); }

std::shared_ptr<Display> Display::create(int windowWidth, int windowHeight) {
    std::shared_ptr<Display> display(new Display());
    display->windowWidth_ = windowWidth;
    display->windowHeight_ = windowHeight;
    if (applicationExists()) {
        display->savedPowerManagement_ = platform::getPowerManagement();
        // Set before the steps that can fail: when create returns null, the destructor still runs
        // on the half-built display and restores the saved setting.
        display->powerSaved_ = true;
        platform::setPowerManagement(false);
    }
    platform::FramebufferFormat format;
    format.alpha = true;
    format.depth = true;
    format.stencil = false;
    // The buffer keeps the virtual size whatever the window measures; only present deals with
    // window pixels.
    display->frameBuffer_ = platform::Framebuffer::create(kVirtualWidth, kVirtualHeight, format);
    if (!display->frameBuffer_) {
        Log::error("Unable to create frame buffer");
        return nullptr;
    }
    display->frameBuffer_->setLabel("FrameBuffer");
    display->instructionDialog_ = InstructionDialog::create();
    if (!display->instructionDialog_) {
        Log::error("Unable to create instruction dialog");
        return nullptr;
    }
    display->textDialog_ = TextDialog::create();
    if (!display->textDialog_) {
        Log::error("Unable to create text dialog");
        return nullptr;
    }
    display->destination_[2] = static_cast<float>(windowWidth);
    display->destination_[3] = static_cast<float>(windowHeight);
    display->aarControls_ = AARControls::create();
    if (!display->aarControls_) return nullptr;
    return display;
}

Display::~Display() {
    // Restores only what create saved, and only while the application still exists.
    if (powerSaved_ && applicationExists()) platform::setPowerManagement(savedPowerManagement_);
    textDialog_.reset();
    instructionDialog_.reset();
    frameBuffer_.reset();
    aarControls_.reset();
}

void Display::beginFrame() {
    if (!frameBuffer_) return;
    frameBuffer_->bind();
    // The viewport covers the source area, the same rectangle present later copies to the window.
    platform::setViewport(0, 0, sourceArea_[2] - sourceArea_[0], sourceArea_[3] - sourceArea_[1]);
    platform::setMatricesWindow(frameBuffer_->width(), frameBuffer_->height(), true);
}

void Display::clear() { platform::clear(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), true); }

void Display::present() {
    if (!frameBuffer_) return;
    // Must come before the viewport and matrices, which are meant for the window; the buffer can't
    // be drawn from while it is still the target.
    platform::Framebuffer::bindWindow();
    const int w = static_cast<int>(destination_[2] - destination_[0]);
    const int h = static_cast<int>(destination_[3] - destination_[1]);
    platform::setViewport(0, 0, w, h);
    platform::setMatricesWindow(w, h, true);
    platform::clear(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), true);
    const auto& texture = frameBuffer_->colorTexture();
    if (!texture) return;
    // White leaves the texture's colours untinted, and the scope puts the former colour back
    // afterwards.
    platform::ScopedColor white(glm::vec4(1.0f));
    platform::drawTexture(*texture,
                          platform::Rectf(float(sourceArea_[0]), float(sourceArea_[1]), float(sourceArea_[2]),
                                          float(sourceArea_[3])),
                          platform::Rectf(destination_[0], destination_[1], destination_[2], destination_[3]));
}

bool Display::isInstructionDialogShown() const {
    return instructionDialog_ && instructionDialog_->isLayerEnabled();
}

bool Display::isTextDialogShown() const { return textDialog_ && textDialog_->shown; }

namespace {

// The current course's stage manager, outside network mode only (the review
// controls belong to stand-alone runs).
std::shared_ptr<StageManager> reviewStageManager() {
    if (isNetworkMode()) return nullptr;
    auto course = getCourse();
    return course ? course->stageManager() : nullptr;
}

}  // namespace

bool Display::mouseDown(int x, int y) {
    // A shown instruction dialog ends the search: in network mode the press is swallowed,
    // otherwise the dialog's own answer is returned, and the review bar is not tried in either
    // case.
    if (isInstructionDialogShown()) {
        if (isNetworkMode()) return true;
        return instructionDialog_->mouseDown(x, y);
    }
    if (aarControls_) {
        if (auto stages = reviewStageManager()) {
            auto stage = stages->getCurrentStage();
            // The same condition decides in drawOverlays whether the bar is drawn, so change both
            // together.
            if (stages->isReviewShown() || (stage && stage->isAnyShooterActive()))
                return aarControls_->mouseDown(x, y);
        }
    }
    return false;
}

// The review bar acts on the press alone, so a release concerns only the dialog.
bool Display::mouseUp(int x, int y) {
    if (isInstructionDialogShown()) {
        if (isNetworkMode()) return true;
        return instructionDialog_->mouseUp(x, y);
    }
    return false;
}

void Display::drawOverlays(bool stageComplete) {
    // A completed stage suppresses both dialogs but not the review bar, which is drawn last and so
    // lies on top.
    if (!stageComplete) {
        if (isInstructionDialogShown()) instructionDialog_->draw();
        if (isTextDialogShown()) textDialog_->draw();
    }
    if (aarControls_) {
        if (auto stages = reviewStageManager()) {
            auto stage = stages->getCurrentStage();
            // The review wins when shooters are active as well, since the argument decides which
            // buttons appear.
            if (stages->isReviewShown()) aarControls_->draw(true);
            else if (stage && stage->isAnyShooterActive()) aarControls_->draw(false);
        }
    }
}

void Display::update(float elapsed) {
    if (instructionDialog_) instructionDialog_->update(elapsed);
}

void Display::showInstructionDialog(bool show) {
    if (instructionDialog_) instructionDialog_->show(show);
}

void Display::showTextDialog(bool show) {
    if (textDialog_) textDialog_->show(show);
}

void Display::setInstructionLines(const std::vector<std::string>& lines) {
    if (instructionDialog_) instructionDialog_->setLines(lines);
}

void Display::setInstructionColor(float r, float g, float b) {
    if (instructionDialog_) instructionDialog_->setColor(r, g, b);
}

void Display::clearInstructionText() {
    if (instructionDialog_) instructionDialog_->clearText();
}

void Display::setInstructionDim(bool on) {
    if (instructionDialog_) instructionDialog_->setDim(on);
}

void Display::setTextDialogText(const std::string& key) {
    if (!textDialog_) return;
    auto translations = getTranslations();
    // Without translations the key itself is displayed.
    textDialog_->setText(translations ? translations->translate(key) : key);
}

void Display::refreshAARControls() {
    if (aarControls_) aarControls_->refresh();
}

}  // namespace player
