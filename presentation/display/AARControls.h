#pragma once
// The after-action review bar: six image buttons along the bottom of the window
// (previous target, zoom, print, continue, exit, next target) and two stage
// arrows near the top, drawn in window pixels over the course and pressed with
// the mouse or a shot while a stand-alone stage runs or its review is up.
#include <functional>
#include <memory>
#include <string>

#include "common/VirtualScreen.h"
#include "platform/gl/GL.h"

namespace player {

struct AARButton {
    int image = -1;
    int disabledImage = -1;
    int alternateImage = -1;
    int source[4] = {0, 0, 0, 0};
    platform::Rectf destination;
    bool disabled = false;
    bool alternate = false;
    bool reviewOnly = false;
};

class AARControls {
public:
    enum { PreviousTarget = 0, Zoom = 1, Print = 2, Continue = 3, Exit = 4, NextTarget = 5, Decrease = 6, Increase = 7 };

    static std::shared_ptr<AARControls> create();

    // A press on a drawn button runs it (a disabled one only takes the press);
    // a press anywhere else, a button's empty place included, is not taken.
    bool mouseDown(int x, int y);
    void draw(bool reviewShown);
    // Whether button i is drawn while the review is shown or not.
    bool isDrawn(int i, bool reviewShown) const;
    void refresh();
    void doAction(int index);

    AARButton buttons[8];
    float scaleX = 1.0f, scaleY = 1.0f;
    float windowWidth = float(kVirtualWidth), windowHeight = float(kVirtualHeight);
    bool reviewShown = false;
    // Tells the outcome of the print action; the application's message box
    // unless replaced (tests do).
    std::function<void(const std::string& text, const std::string& caption, bool failed)> printStatus;

private:
    AARControls() = default;
    void stepReviewStage(int arrow);
    void drawButton(const AARButton& button) const;
};

}  // namespace player
