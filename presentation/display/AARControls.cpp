/*
 * Builds, draws and runs the review bar. Creation loads the images and fixes every button's
 * rectangle in window pixels; after that a single visibility test, isDrawn, decides both what is
 * drawn and what can be pressed, so the two can't drift apart. A press goes either to the stage
 * arrows, which move the shared review stage, or to an action on the bottom row. Draw records
 * whether the review is up, and the actions consult that record. The target buttons' disabled
 * flags follow the stage's review target and are renewed by refresh, while the arrows' flags are
 * renewed on each draw and step.
 */
#include "presentation/display/AARControls.h"

#include "common/Log.h"
#include "engine/app/ProgramState.h"
#include "platform/gl/Window.h"
#include "engine/course/Course.h"
#include "engine/course/StageManager.h"
#include "platform/gl/Draw.h"
#include "platform/gl/Texture.h"
#include "presentation/resources/ResourceManager.h"

namespace player {

namespace {

struct ButtonFiles {
    const char* image;
    const char* disabled;
    const char* alternate;
    bool reviewOnly;
};

// The rows must stay in the order of the enum values 0 to 5, because create copies row i into
// button i. The two arrows have no row and are set up separately.
const ButtonFiles kButtons[6] = {
    {"res/Textures/TargetMinus.png", "res/Textures/TargetMinusDisabled.png", nullptr, true},
    {"res/Textures/ZoomIn.png", nullptr, "res/Textures/ZoomOut.png", false},
    {"res/Textures/Print.png", "res/Textures/PrintDisabled.png", nullptr, true},
    {"res/Textures/Continue.png", "res/Textures/ContinueDisabled.png", nullptr, true},
    {"res/Textures/Exit.png", "res/Textures/ExitDisabled.png", nullptr, false},
    {"res/Textures/TargetPlus.png", "res/Textures/TargetPlusDisabled.png", nullptr, true},
};

// All four edges count as inside.
bool inside(const platform::Rectf& r, int x, int y) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    return fx >= r.x1 && fx <= r.x2 && fy >= r.y1 && fy <= r.y2;
}

// The stage whose targets the review steps through.
std::shared_ptr<Stage> reviewedStage() {
    auto course = getCourse();
    if (!course) return nullptr;
    const int count = course->stageCount();
    // With three stages, a current index of 0 or 1 reviews the current stage; at index 2 the
    // shared review stage chooses, provided it is below 3.
    if (course->currentStageIndex() < count - 1) return course->currentStage();
    if (programState().reviewStage < count) return course->stage(programState().reviewStage);
    return nullptr;
}

}  // namespace

// Returns null when the resource manager, a main image of the bottom row or the Decrease texture
// is missing. Disabled and alternate images are not checked here, since drawButton falls back to
// the main image when their handle is -1.
std::shared_ptr<AARControls> AARControls::create() {
    std::shared_ptr<AARControls> controls(new AARControls());
    auto resources = getResourceManager();
    if (!resources) {
        Log::error("Unable to load button image");
        return nullptr;
    }
    float W = float(kVirtualWidth), H = float(kVirtualHeight);
    // Without an application the virtual size and a scale of 1 stand in for the window.
    if (applicationExists()) {
        W = static_cast<float>(getWindowWidth());
        H = static_cast<float>(getWindowHeight());
        controls->scaleX = W / float(kVirtualWidth);
        controls->scaleY = H / float(kVirtualHeight);
    }
    controls->windowWidth = W;
    controls->windowHeight = H;
    const float sx = controls->scaleX, sy = controls->scaleY;
    float w = 0.0f, c = 0.0f;
    for (int i = 0; i < 6; ++i) {
        AARButton& b = controls->buttons[i];
        b.image = resources->loadSpriteTexture(kButtons[i].image);
        if (b.image == -1) {
            Log::error("Unable to load button image");
            return nullptr;
        }
        auto texture = resources->getTexture(b.image);
        if (!texture) {
            Log::error("Unable to get button texture");
            return nullptr;
        }
        b.source[2] = texture->width();
        b.source[3] = texture->height();
        // The first image's width sets the width and spacing of the whole row. The variable c is a
        // button's horizontal centre: with W 1920, scale 1 and an image 100 wide it starts at 960
        // - 360 - 10 = 590, so the first button spans 540 to 640 and the next begins at 660.
        if (i == 0) {
            w = static_cast<float>(texture->width()) * sx;
            const float gap = 20.0f * sx;
            c = W / 2.0f - 3.0f * (w + gap) - gap / 2.0f;
        }
        const float th = static_cast<float>(texture->height());
        // The bottom edge sits 8 scaled pixels above the window's lower edge.
        b.destination = platform::Rectf(c - w / 2.0f, H - th - 8.0f * sy, c + w / 2.0f, H - 8.0f * sy);
        c = c + w + 20.0f;
        if (kButtons[i].disabled) b.disabledImage = resources->loadSpriteTexture(kButtons[i].disabled);
        if (kButtons[i].alternate) b.alternateImage = resources->loadSpriteTexture(kButtons[i].alternate);
        b.reviewOnly = kButtons[i].reviewOnly;
    }
    AARButton& dec = controls->buttons[Decrease];
    dec.disabledImage = resources->loadSpriteTexture("res/Textures/DecreaseDisabled.png");
    dec.image = resources->loadSpriteTexture("res/Textures/Decrease.png");
    auto decTexture = resources->getTexture(dec.image);
    if (!decTexture) {
        Log::error("Unable to get button texture");
        return nullptr;
    }
    const float dw = static_cast<float>(decTexture->width()), dh = static_cast<float>(decTexture->height());
    dec.source[2] = decTexture->width();
    dec.source[3] = decTexture->height();
    // The inner edges of the arrows lie 200 scaled pixels either side of the middle. With W 1920,
    // scale 1 and an image 64 wide, this one spans 696 to 760 and its partner 1160 to 1224.
    dec.destination = platform::Rectf(W / 2.0f - 200.0f * sx - dw * sx, 28.0f * sy, W / 2.0f - 200.0f * sx,
                                      (dh + 28.0f) * sy);
    AARButton& inc = controls->buttons[Increase];
    inc.disabledImage = resources->loadSpriteTexture("res/Textures/IncreaseDisabled.png");
    inc.image = resources->loadSpriteTexture("res/Textures/Increase.png");
    // Both arrows take their size from the Decrease texture, so the two images need equal
    // dimensions.
    inc.source[2] = decTexture->width();
    inc.source[3] = decTexture->height();
    inc.destination = platform::Rectf(W / 2.0f + 200.0f * sx, 28.0f * sy, W / 2.0f + 200.0f * sx + dw * sx,
                                      (dh + 28.0f) * sy);
    return controls;
}

bool AARControls::mouseDown(int x, int y) {
    // Only what the operator sees takes a press: a button that is not drawn
    // (continue or print while target zoom is on during shooting, say) leaves
    // the press to the targets.
    auto course = getCourse();
    // Asks the stage manager for the present state and does not use the flag stored by the last
    // draw.
    const bool shown = course && course->stageManager() && course->stageManager()->isReviewShown();
    for (int arrow : {Decrease, Increase}) {
        if (isDrawn(arrow, shown) && inside(buttons[arrow].destination, x, y)) {
            // The press counts as taken even if the arrow is at its end and nothing moves, so it
            // does not reach the targets behind.
            stepReviewStage(arrow);
            return true;
        }
    }
    for (int i = 0; i < 6; ++i) {
        if (isDrawn(i, shown) && inside(buttons[i].destination, x, y)) {
            doAction(i);
            return true;
        }
    }
    return false;
}

void AARControls::stepReviewStage(int arrow) {
    // The end test is chosen once and run twice: first to refuse a step beyond the end, then to
    // grey the arrow if the step has just reached it.
    bool (*atEnd)() = arrow == Decrease ? isReviewAtFirstStage : isReviewAtLastStage;
    AARButton& b = buttons[arrow];
    b.disabled = atEnd();
    if (b.disabled) return;
    const int r = programState().reviewStage + (arrow == Decrease ? -1 : 1);
    setReviewStage(r);
    b.disabled = atEnd();
    auto course = getCourse();
    if (course && r >= 0 && r < course->stageCount()) {
        // Rewinding to the first target must come before refresh, which sets the previous and next
        // buttons from this value.
        if (auto stage = course->stage(r)) stage->reviewTarget = 0;
        refresh();
    }
}

// Accepts only the bottom row; the arrows (6 and 7) go through stepReviewStage.
void AARControls::doAction(int i) {
    if (i < 0 || i > 5) return;
    const AARButton& b = buttons[i];
    if (b.disabled) return;
    // Review-only buttons work while the last draw showed the review, or while target zoom is on.
    if (b.reviewOnly && !reviewShown && !buttons[Zoom].alternate) return;
    auto course = getCourse();
    switch (i) {
        case PreviousTarget:
            if (auto stage = reviewedStage()) {
                if (stage->reviewTarget > 0) {
                    --stage->reviewTarget;
                    refresh();
                }
            }
            break;
        case Zoom:
            setTargetZoom(!programState().targetZoom);
            // Reads the state back after the change, so the button picture follows the shared
            // value and not an assumed toggle.
            buttons[Zoom].alternate = programState().targetZoom;
            break;
        case Print: {
            if (!course) break;
            // Success needs both a true return and no refused cards. If the call returns true with
            // 2 cards failed and 3 printed, the outcome is a failure, logged as 2 of 5 refused.
            // The missing-printer text is used only when the call itself returned false.
            const bool printed = course->printRangeCard();
            // Cards the printer refused are never reported as being printed; a
            // course with nothing to print still gets its message.
            const bool failed = !printed || course->cardsFailed() > 0;
            const auto& printer = course->printerInterface();
            std::string text;
            if (!printed && printer && printer->noPrinter()) text = translateOr("NoPrinter", "No printer is set up.");
            else if (failed) text = translateOr("PrintFailed", "Results could not be printed.");
            else text = translateOr("SentToPrinter", "Results are being printed.");
            const std::string caption = translateOr("PrintStatus", "Print Status.");
            if (!printed) {
                Log::error("Range cards not printed");
            } else if (failed) {
                Log::error("Range cards not printed: %d of %d refused", course->cardsFailed(),
                           course->cardsFailed() + course->cardsPrinted());
            }
            if (printStatus) printStatus(text, caption, failed);
            else if (failed) platform::showErrorBox(text, caption);
            else platform::showInformationBox(text, caption);
            break;
        }
        case Continue:
            if (course && course->stageManager()) course->stageManager()->nextStage();
            break;
        case Exit:
            if (course && course->stageManager()) {
                auto stages = course->stageManager();
                // Exit has two strengths: after a completed stage it aborts the course, otherwise
                // it stops just the current stage.
                if (stages->isStageComplete()) stages->abortCourse();
                else if (auto stage = stages->getCurrentStage()) stage->stop();
            }
            break;
        case NextTarget:
            if (auto stage = reviewedStage()) {
                // Targets count from 0, so the last is targetCount - 1; with no targets the test
                // is 0 < -1 and nothing moves.
                if (stage->reviewTarget < stage->targetCount - 1) {
                    ++stage->reviewTarget;
                    refresh();
                }
            }
            break;
    }
}

// Call this after changing the review target, the review stage or the zoom. With three targets,
// target 0 disables the previous button and target 2 the next one; a single target disables both.
// Without a reviewed stage those two flags keep their old values, but the zoom picture is still
// updated.
void AARControls::refresh() {
    if (auto stage = reviewedStage()) {
        buttons[PreviousTarget].disabled = stage->reviewTarget == 0;
        buttons[NextTarget].disabled = stage->reviewTarget == stage->targetCount - 1;
    }
    buttons[Zoom].alternate = programState().targetZoom;
}

bool AARControls::isDrawn(int i, bool shown) const {
    switch (i) {
        case PreviousTarget:
        case Zoom:
        case Exit:
        // Zoom and exit are not review-only, so they always pass; the target buttons need the
        // review or an active zoom.
        case NextTarget: return shown || buttons[Zoom].alternate || !buttons[i].reviewOnly;
        case Print:
        case Continue:
        case Decrease:
        case Increase: break;
        default: return false;
    }
    // Print, continue and the stage arrows belong to courses that name a range card.
    auto course = getCourse();
    if (!course || course->rangeCardName().empty() || !course->stageManager()) return false;
    // Print and continue exclude each other: in a course of three stages, continue can appear at
    // index 0 or 1 and print only at index 2, where the stage arrows appear too.
    const bool last = course->currentStageIndex() >= course->stageCount() - 1;
    if (i == Print) return course->stageManager()->isReviewShown() && last;
    if (i == Continue) return shown && !last;
    return shown && last;
}

void AARControls::draw(bool shown) {
    // Stored before anything is drawn because doAction uses it to gate the review-only buttons.
    reviewShown = shown;
    for (int i = 0; i < 6; ++i)
        if (isDrawn(i, shown)) drawButton(buttons[i]);
    // Both arrows share one visibility rule, so testing Decrease covers Increase as well.
    if (isDrawn(Decrease, shown)) {
        buttons[Decrease].disabled = isReviewAtFirstStage();
        drawButton(buttons[Decrease]);
        buttons[Increase].disabled = isReviewAtLastStage();
        drawButton(buttons[Increase]);
    }
}

void AARControls::drawButton(const AARButton& b) const {
    auto resources = getResourceManager();
    if (!resources) return;
    int handle = b.image;
    // Disabled takes precedence over alternate, and a state without its own image shows the main
    // one.
    if (b.disabled && b.disabledImage != -1) handle = b.disabledImage;
    else if (b.alternate && b.alternateImage != -1) handle = b.alternateImage;
    auto texture = resources->getTexture(handle);
    if (!texture) return;
    platform::drawTexture(*texture,
                          platform::Rectf(float(b.source[0]), float(b.source[1]), float(b.source[2]),
                                          float(b.source[3])),
                          b.destination);
}

}  // namespace player
