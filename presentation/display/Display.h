#pragma once
// The player's one drawing surface for courses: a 1280 x 720 frame buffer that
// the course draws into in virtual-screen pixels and that is then stretched over
// the whole window. It owns the overlays drawn afterwards in window pixels (the
// instruction and text dialogs and the review controls) and decides which
// presses reach them before the course sees them.
#include <memory>
#include <string>
#include <vector>

#include "common/VirtualScreen.h"
#include "engine/app/Interfaces.h"

namespace platform {
class Framebuffer;
}

namespace player {

class AARControls;
class InstructionDialog;
class TextDialog;

class Display : public DisplayInterface {
public:

    static std::shared_ptr<Display> create(int windowWidth, int windowHeight);
    // Restores the power-management setting, then releases the text dialog, the
    // instruction dialog, the frame buffer and the review controls.
    ~Display() override;
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // The program-wide display as this class; empty when none is in place or
    // the one in place (a test's) is not one.
    static std::shared_ptr<Display> current();

    void beginFrame() override;
    void clear() override;
    void present() override;
    bool mouseDown(int x, int y) override;
    bool mouseUp(int x, int y) override;
    void drawOverlays(bool stageComplete) override;
    void update(float elapsed) override;
    void showInstructionDialog(bool show) override;
    void showTextDialog(bool show) override;
    void setInstructionLines(const std::vector<std::string>& lines) override;
    void setInstructionColor(float r, float g, float b) override;
    void clearInstructionText() override;
    void setInstructionDim(bool on) override;
    void setTextDialogText(const std::string& key) override;
    void refreshAARControls() override;

    bool isInstructionDialogShown() const override;
    bool isTextDialogShown() const override;
    const std::shared_ptr<InstructionDialog>& instructionDialog() const { return instructionDialog_; }
    const std::shared_ptr<TextDialog>& textDialog() const { return textDialog_; }
    const std::shared_ptr<AARControls>& aarControls() const { return aarControls_; }
    const std::shared_ptr<platform::Framebuffer>& frameBuffer() const { return frameBuffer_; }
    int windowWidth() const { return windowWidth_; }
    int windowHeight() const { return windowHeight_; }

private:
    Display() = default;
    // Fields in declaration order.
    std::shared_ptr<AARControls> aarControls_;
    int windowWidth_ = 0;
    int windowHeight_ = 0;
    std::shared_ptr<platform::Framebuffer> frameBuffer_;
    int sourceArea_[4] = {0, 0, kVirtualWidth, kVirtualHeight};
    float destination_[4] = {0, 0, 0, 0};
    std::shared_ptr<InstructionDialog> instructionDialog_;
    std::shared_ptr<TextDialog> textDialog_;
    bool savedPowerManagement_ = true;
    bool powerSaved_ = false;
};

}  // namespace player
