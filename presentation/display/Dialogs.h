#pragma once
// The two overlay dialogs of the display, each built from a layout file of the
// GUI folder: the instruction dialog (eighteen line labels "TextValue1" to
// "TextValue18" and the panel "InstructionsDialog") and the text dialog (one
// label "TextValue").
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "presentation/gui/GUIMessage.h"

namespace player {

class GUIRoot;
class GUILayer;

class InstructionDialog {
public:
    static constexpr const char* kLayout = "GUI/InstructionDialog.xml";
    static constexpr int kLines = 18;

    static std::shared_ptr<InstructionDialog> create();

    void setLines(const std::vector<std::string>& lines);
    void clearText();
    void setDim(bool on);
    void setColor(float r, float g, float b) { (void)r; (void)g; (void)b; }
    void show(bool show);
    bool mouseDown(int x, int y);
    bool mouseUp(int x, int y);
    void draw();
    void update(float elapsed) { (void)elapsed; }
    // The layer's enabled flag: the display counts the dialog as shown while it is set.
    bool isLayerEnabled() const;
    // Runs the handler registered for the message's element name, if any.
    bool handleMessage(const GUIMessage& message);

    const std::shared_ptr<GUIRoot>& root() const { return root_; }
    const std::shared_ptr<GUILayer>& layer() const { return layer_; }
    bool shown = false;

private:
    InstructionDialog() = default;
    std::shared_ptr<GUIRoot> root_;
    std::shared_ptr<GUILayer> layer_;
    std::map<std::string, std::function<void(const GUIMessage&)>> handlers_;
};

class TextDialog {
public:
    static constexpr const char* kLayout = "GUI/TextDialog.xml";

    static std::shared_ptr<TextDialog> create();

    void setText(const std::string& text);
    void show(bool show);
    void draw();

    const std::shared_ptr<GUIRoot>& root() const { return root_; }
    const std::shared_ptr<GUILayer>& layer() const { return layer_; }
    bool shown = false;

private:
    TextDialog() = default;
    std::shared_ptr<GUIRoot> root_;
    std::shared_ptr<GUILayer> layer_;
};

// The first label (counted from 0) that carries line 0 of n instruction lines;
// negative when the first lines do not fit.
int instructionFirstLabel(int lineCount);

}  // namespace player
