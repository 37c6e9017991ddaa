/*
 * Keeps what a test wants to check in public fields and lets every other call do nothing. The two
 * dialog flags are also read back through the interface, so the code under test sees the state it
 * last set. Counters and texts grow for the life of the object, while instructionLines holds only
 * the latest set.
 */
#pragma once
// A screen that draws nothing and remembers what the course asked it to show.
#include <string>
#include <vector>

#include "engine/app/Interfaces.h"

namespace enginetest {

class RecordingDisplay : public player::DisplayInterface {
public:
    void beginFrame() override { ++frames; }
    void clear() override {}
    void present() override {}
    bool mouseDown(int, int) override { return false; }
    bool mouseUp(int, int) override { return false; }
    void drawOverlays(bool) override {}
    void update(float) override {}
    void showInstructionDialog(bool show) override { instructionShown = show; }
    void showTextDialog(bool show) override { textShown = show; }
    void setInstructionLines(const std::vector<std::string>& lines) override { instructionLines = lines; }
    void setInstructionColor(float, float, float) override {}
    // Empties the lines only; the dialog's shown flag stays as it was.
    void clearInstructionText() override { instructionLines.clear(); }
    void setInstructionDim(bool) override {}
    // Keeps each key as it was passed, repeats included, in call order.
    void setTextDialogText(const std::string& key) override { texts.push_back(key); }
    void refreshAARControls() override { ++refreshes; }
    bool isInstructionDialogShown() const override { return instructionShown; }
    bool isTextDialogShown() const override { return textShown; }

    int frames = 0;
    int refreshes = 0;
    bool instructionShown = false;
    bool textShown = false;
    std::vector<std::string> instructionLines;
    std::vector<std::string> texts;
};

}  // namespace enginetest
