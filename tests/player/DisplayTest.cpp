// The display frame and its routing, the instruction and text dialogs, the
// instruction list, the resource manager and the sound system, on a headless
// GL context with the engine started.
#include <tinyxml2.h>

#include "common/File.h"
#include "player/app/AppCore.h"
#include "player/app/Main.h"
#include "platform/gl/Draw.h"
#include "platform/gl/Framebuffer.h"
#include "platform/gl/Image.h"
#include "platform/gl/Texture.h"
#include "platform/print/Print.h"
#include "common/GlobalSettings.h"
#include "common/Strings.h"
#include "presentation/printing/PrinterInterface.h"
#include "presentation/display/Dialogs.h"
#include "presentation/display/Display.h"
#include "presentation/display/Instructions.h"
#include "presentation/gui/GUIElement.h"
#include "presentation/media/MediaViewer.h"
#include "presentation/gui/GUIManager.h"
#include "presentation/gui/GUIRoot.h"
#include "presentation/resources/ResourceManager.h"
#include "presentation/resources/SoundSystem.h"
#include "tests/player/EngineFixture.h"

using namespace player;

namespace {

class Presentation : public StartedEngineFixture {
protected:
    // A missing widget gives "<missing>", so it cannot pass for a label with empty text.
    std::string label(int k) {
        GUIElement* e = display->instructionDialog()->root()->find("TextValue" + std::to_string(k));
        return e ? e->getText() : "<missing>";
    }
};

// The document is static so that its elements outlive the call. The next call clears it, so finish
// with one list's XML before parsing another.
std::shared_ptr<Instructions> parseInstructions(const std::string& xml) {
    static tinyxml2::XMLDocument doc;
    doc.Clear();
    doc.Parse(xml.c_str());
    return Instructions::create(doc.RootElement());
}

}  // namespace

TEST_F(Presentation, InstructionLinesArePlacedAroundTheMiddleLabel) {
    struct Case {
        int lines;
        int firstLabel;  // 1-based label of line 0 (or of the first shown line)
        int firstShownLine;
    };
    for (Case c : {Case{1, 9, 0}, Case{2, 7, 0}, Case{3, 8, 0}, Case{4, 6, 0}, Case{15, 2, 0}, Case{16, 1, 1},
                   Case{18, 1, 2}}) {
        SCOPED_TRACE(c.lines);
        std::vector<std::string> lines;
        for (int i = 0; i < c.lines; ++i) lines.push_back("line " + std::to_string(i));
        display->setInstructionLines(lines);
        int shown = 0;
        // All 18 labels are checked, the unused ones too, because the lines of the case before are
        // still there: 3 lines fill labels 8 to 10, and the 4 lines after them, in 6 to 9, must
        // leave label 10 empty.
        for (int k = 1; k <= 18; ++k) {
            const int line = k - c.firstLabel + c.firstShownLine;
            if (k >= c.firstLabel && line < c.lines) {
                EXPECT_EQ(label(k), "line " + std::to_string(line)) << k;
                ++shown;
            } else {
                EXPECT_EQ(label(k), "") << k;
            }
        }
        EXPECT_EQ(shown, std::min(c.lines - c.firstShownLine, 18));
    }
    display->clearInstructionText();
    for (int k = 1; k <= 18; ++k) EXPECT_EQ(label(k), "");
}

// There is one active root, and the dialog shown last takes it. Hiding the instruction dialog
// clears it even though the text dialog is still shown and held it.
TEST_F(Presentation, ShowingAndHidingDialogsSwitchesTheActiveRoot) {
    auto gui = getGUIManager();
    ASSERT_TRUE(gui);
    EXPECT_FALSE(display->isTextDialogShown());
    display->showInstructionDialog(true);
    EXPECT_TRUE(display->isInstructionDialogShown());
    EXPECT_EQ(gui->getActiveRoot(), display->instructionDialog()->root());
    display->showTextDialog(true);
    EXPECT_EQ(gui->getActiveRoot(), display->textDialog()->root());
    display->showInstructionDialog(false);
    EXPECT_FALSE(gui->getActiveRoot());
    EXPECT_TRUE(display->isTextDialogShown());
    // A text that is not a known string key is shown as it stands.
    display->setTextDialogText("NoSuchKeyAnywhere");
    GUIElement* text = display->textDialog()->root()->find("TextValue");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->getText(), "NoSuchKeyAnywhere");
}

TEST_F(Presentation, DimmingSetsThePanelsAlpha) {
    GUIElement* panel = display->instructionDialog()->root()->find("InstructionsDialog");
    ASSERT_TRUE(panel);
    display->setInstructionDim(true);
    EXPECT_FLOAT_EQ(panel->alpha, 0.5f);
    display->setInstructionDim(false);
    EXPECT_FLOAT_EQ(panel->alpha, 0.0f);
}

// A result of false means that the dialog did not use the press and it may count as a shot.
TEST_F(Presentation, PressesReachTheInstructionDialogOnlyWhileItIsShown) {
    display->showInstructionDialog(false);
    EXPECT_FALSE(display->mouseDown(640, 360));
    EXPECT_FALSE(display->mouseUp(640, 360));
    display->showInstructionDialog(true);
    EXPECT_FALSE(display->mouseDown(640, 360));  // no widget of the dialog there: the shot goes on
    // The flags are changed while the dialog is open, so the mode is looked up at the press and
    // not when the dialog is shown.
    setSharedValue(&SharedValues::programFlags, kFlagTestMode | kFlagNetworkMode);
    EXPECT_TRUE(display->mouseDown(640, 360));  // network mode swallows every press
    EXPECT_TRUE(display->mouseUp(640, 360));
    display->showInstructionDialog(false);
    // Network mode is still on here: a hidden dialog swallows nothing even then.
    EXPECT_FALSE(display->mouseDown(640, 360));
    setSharedValue(&SharedValues::programFlags, kFlagTestMode);
}

TEST_F(Presentation, TheFrameIsStretchedOverTheWindowTheRightWayUp) {
    display->beginFrame();
    display->clear();
    platform::setColor(1.0f, 0.0f, 0.0f, 1.0f);
    platform::drawSolidRect(platform::Rectf(0, 0, 640, 360));  // top-left quarter of the frame
    // The drawing colour stays in force until it is changed, so white is set again before present
    // to keep the red out of what follows.
    platform::setColor(1.0f, 1.0f, 1.0f, 1.0f);
    display->present();
    platform::Image window;
    ASSERT_TRUE(context->readWindow(window));
    ASSERT_EQ(window.width, 1280);
    // Image rows count from the top. With the frame upside down the red quarter would be at the
    // bottom left, and this pixel would be dark.
    const uint8_t* topLeft = window.pixel(100, 100);
    const uint8_t* bottomRight = window.pixel(1100, 600);
    EXPECT_GT(topLeft[0], 200);
    EXPECT_LT(topLeft[1], 50);
    EXPECT_LT(bottomRight[0], 50);
    display->drawOverlays(false);  // nothing shown: draws nothing, no crash
}

TEST_F(Presentation, ResourceHandlesAreStableAndPathTextsAreKeys) {
    auto resources = getResourceManager();
    ASSERT_TRUE(resources);
    // Textures loaded at start-up are counted already, so the check below compares against this
    // number and not against 0.
    const size_t before = resources->textureCount();
    // The zeroing screen loaded "res/Textures/Shot.png" at start-up: a path text
    // of the same file that nobody used yet.
    int a = resources->loadTexture("./res/Textures/Shot.png");
    ASSERT_GE(a, 0);
    EXPECT_EQ(resources->loadTexture("./res/Textures/Shot.png"), a);
    EXPECT_EQ(resources->textureCount(), before + 1);
    int b = resources->loadTexture("res\\Textures\\Shot.png");  // same file, other text: another entry
    EXPECT_NE(b, a);
    ASSERT_TRUE(resources->getTexture(a));
    EXPECT_EQ(resources->getTexture(a)->width(), 12);
    // Handles run from 0 to textureCount() - 1. The values just outside either end give null, and
    // the last one inside gives a texture.
    EXPECT_FALSE(resources->getTexture(-1));
    EXPECT_FALSE(resources->getTexture(static_cast<int>(resources->textureCount())));
    EXPECT_TRUE(resources->getTexture(static_cast<int>(resources->textureCount()) - 1));
    EXPECT_EQ(resources->loadTexture("res/Textures/Nothing.png"), -1);
    EXPECT_EQ(resources->loadTexture("res/Textures/Nothing.png"), -1);  // tried again, still nothing

    // The path exists but is no picture file, so being there is not enough. The failed load adds
    // no entry, as the count below shows.
    EXPECT_EQ(resources->loadImage("res/Textures"), -1);  // a folder
    EXPECT_EQ(resources->imageCount(), 0u);
    int img = resources->loadImage("res/Textures/Target.png");
    ASSERT_GE(img, 0);
    EXPECT_EQ(resources->loadImage("res/Textures/Target.png"), img);
    auto image = resources->getImage(img);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 200);
    EXPECT_EQ(image->alphaOffset, 3);
    // With the alpha at offset 3, pixels[3] is the alpha of the very first pixel.
    EXPECT_EQ(image->pixels[3], 0);  // the corner of the round target is transparent
    EXPECT_FALSE(resources->getImage(1));
}

TEST_F(Presentation, SoundSlots) {
    auto sounds = getSoundSystem();
    ASSERT_TRUE(sounds);
    EXPECT_EQ(sounds->size(), 4u);
    // -1 and 4 lie just outside the four slots 0 to 3; playing them must be harmless.
    sounds->play(-1);
    sounds->play(4);
    sounds->play(SoundSystem::Shot);
    sounds->play(SoundSystem::Shot);  // restarts, never a second copy
    // One missing sound file is enough to make the creation of the whole sound system fail.
    EXPECT_TRUE(deleteFile("Sounds/ParSound.wav"));
    EXPECT_FALSE(SoundSystem::create());
}

TEST_F(Presentation, InstructionListsFromTheStagesElement) {
    auto list = parseInstructions(
        "<Instructions><Instruction>One</Instruction><Instruction></Instruction><Instruction>Two</Instruction>"
        "<InstructionDelay>2.5</InstructionDelay><InstructionColor>FF8000</InstructionColor><Other>x</Other>"
        "</Instructions>");
    ASSERT_TRUE(list);
    // The empty Instruction element is dropped and does not become a blank line, so two lines
    // remain.
    EXPECT_EQ(list->texts(), (std::vector<std::string>{"One", "Two"}));
    EXPECT_FLOAT_EQ(list->delay, 2.5f);
    EXPECT_FLOAT_EQ(list->colour[0], 1.0f);
    // The colour is read as two hexadecimal digits per channel: FF is 255/255 = 1, 80 is 128/255
    // and 00 is 0.
    EXPECT_FLOAT_EQ(list->colour[1], 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(list->colour[2], 0.0f);
    EXPECT_TRUE(list->visible);

    list->show(true);
    EXPECT_TRUE(display->isInstructionDialogShown());
    // Two lines start at label 7, as in the placement table above.
    EXPECT_EQ(label(7), "One");
    EXPECT_EQ(label(8), "Two");
    list->restartDelay();
    // The delay of 2.5 less 2.0 leaves 0.5, so the list stays. The next 0.5 brings the countdown
    // to exactly 0 and hides both list and dialog.
    list->update(2.0f);
    EXPECT_TRUE(list->visible);
    list->update(0.5f);
    EXPECT_FALSE(list->visible);
    EXPECT_FALSE(display->isInstructionDialogShown());
    EXPECT_FLOAT_EQ(list->countdown, 0.0f);

    auto none = parseInstructions("<Instructions><Instruction></Instruction></Instructions>");
    ASSERT_TRUE(none);
    // A list without lines starts out invisible, unlike the one above.
    EXPECT_FALSE(none->visible);
    none->show(true);
    EXPECT_FALSE(display->isInstructionDialogShown());
    EXPECT_TRUE(none->visible);  // the flag is recorded; the dialog stays hidden without lines
    none->update(10.0f);         // a delay of 0 never runs out
    EXPECT_TRUE(none->visible);

    auto black = parseInstructions("<Instructions><InstructionColor>zz</InstructionColor></Instructions>");
    ASSERT_TRUE(black);
    EXPECT_FLOAT_EQ(black->colour[0], 0.0f);  // malformed colour text: black
    EXPECT_FLOAT_EQ(black->colour[1], 0.0f);
}

TEST_F(Presentation, ALoadedCourseHidesBothDialogs) {
    // Both are shown first, so that loading the course has something to hide.
    display->showInstructionDialog(true);
    display->showTextDialog(true);
    ASSERT_TRUE(loadDefaultCourse());
    EXPECT_FALSE(display->isInstructionDialogShown());
    EXPECT_FALSE(display->isTextDialogShown());
}

TEST_F(Presentation, MediaViewersOfTheCourse) {
    struct Case {
        const char* ext;
        int type;
    };
    // The extension is compared without regard to case: 1 is a picture, 0 a video, and -1 an
    // unknown or missing extension.
    for (Case c : {Case{".jpg", 1}, Case{".PNG", 1}, Case{".mp4", 0}, Case{".avi", -1}, Case{"", -1}})
        EXPECT_EQ(mediaTypeFromPath(c.ext), c.type) << c.ext;
    createDirectory("Media");
    createDirectory("Media/Slides");
    ASSERT_TRUE(copyFileWhole("res/Textures/Shot.png", "Media/One.png"));
    ASSERT_TRUE(copyFileWhole("res/Textures/Shot.png", "Media/Slides/a.png"));
    ASSERT_TRUE(copyFileWhole("res/Textures/Bar.png", "Media/Slides/b.png"));
    testsupport::writeText("Media/Clip.mp4", "not really a video");
    // Has to come before the first createCourseMediaViewer, which gets its viewers through the
    // installed factory. The last line of the test takes the factory out again so that later tests
    // start without one.
    installMediaViewers();
    EXPECT_FALSE(createCourseMediaViewer(CourseMediaViewer::Image, "Missing.png"));
    auto image = createCourseMediaViewer(CourseMediaViewer::Image, "One.png");
    ASSERT_TRUE(image);
    display->beginFrame();
    image->update(0.016f);
    // The single picture stays open on key 0x22 and closes on 0xBE.
    image->keyDown(0x22);
    EXPECT_FALSE(image->isDone());
    image->keyDown(0xBE);
    EXPECT_TRUE(image->isDone());
    auto slides = createCourseMediaViewer(CourseMediaViewer::ImageSequence, "Slides");
    ASSERT_TRUE(slides);
    // The folder holds two pictures. The first next moves to the second, the other one finds no
    // more and closes the sequence, and previous does not open it again.
    slides->next();
    slides->next();
    slides->previous();
    slides->update(0.016f);
    EXPECT_TRUE(slides->isDone()) << "next at the last picture closes the sequence";
    // Empties the log so that the message looked for below can come only from this load.
    testsupport::resetLog();
    EXPECT_FALSE(createCourseMediaViewer(CourseMediaViewer::Video, "Clip.mp4")) << "not a video";
    EXPECT_TRUE(testsupport::logContains("Unable to load stage video"));
    setCourseMediaFactory(nullptr);
}

namespace {

// Pixels of the window that carry white text and yellow text.
struct TextPixels {
    int white = 0;
    int yellow = 0;
};

// White needs all three channels above 200; yellow needs red and green above 200 and blue below
// 80. Blended pixels at the edges of letters fall between the limits and count as neither, so a
// result of 0 means that no solid text was drawn.
TextPixels countTextPixels(const platform::Image& window) {
    TextPixels n;
    for (int y = 0; y < window.height; ++y)
        for (int x = 0; x < window.width; ++x) {
            const uint8_t* p = window.pixel(x, y);
            if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++n.white;
            else if (p[0] > 200 && p[1] > 200 && p[2] < 80) ++n.yellow;
        }
    return n;
}

}  // namespace

TEST_F(Presentation, ACompleteStageHidesBothDialogsWithoutChangingWhetherTheyAreShown) {
    // Wide letters cover many pixels, which keeps the counts well clear of the limit of 50.
    display->setInstructionLines({"WWWWWWWW"});
    display->showInstructionDialog(true);
    display->setTextDialogText("MMMMMMMM");
    display->showTextDialog(true);
    struct Case {
        bool stageComplete;
        bool drawn;
    };
    // The complete stage comes first. The second round draws the dialogs without showing them
    // again, which proves that the first hid them for that pass alone.
    for (Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.stageComplete);
        display->beginFrame();
        display->clear();
        display->present();
        // Overlays go onto the window after present; the other way round the frame would cover
        // them.
        display->drawOverlays(c.stageComplete);
        platform::Image window;
        ASSERT_TRUE(context->readWindow(window));
        const TextPixels n = countTextPixels(window);
        if (c.drawn) {
            EXPECT_GT(n.white, 50);   // the instruction line (white labels)
            EXPECT_GT(n.yellow, 50);  // the prompt (yellow label)
        } else {
            EXPECT_EQ(n.white, 0);
            EXPECT_EQ(n.yellow, 0);
        }
        EXPECT_TRUE(display->isInstructionDialogShown());
        EXPECT_TRUE(display->isTextDialogShown());
    }
}

TEST_F(Presentation, PowerManagementIsOffWhileADisplayExistsAndBackAfterAFailedOne) {
    Main app;  // the application object whose setting the display switches
    ASSERT_TRUE(getPowerManagement());
    {
        // The inner block ends this display's life, so the check after it sees the setting
        // switched back by its destruction.
        auto second = Display::create(1280, 720);
        ASSERT_TRUE(second);
        EXPECT_FALSE(getPowerManagement());
    }
    EXPECT_TRUE(getPowerManagement());
    // A display that fails half-way (frame buffer and instruction dialog made, the
    // text dialog not): no display, and the setting is back.
    const std::string saved = testsupport::readText("GUI/TextDialog.xml");
    ASSERT_TRUE(deleteFile("GUI/TextDialog.xml"));
    EXPECT_FALSE(Display::create(1280, 720));
    EXPECT_TRUE(testsupport::logContains("Unable to create text dialog"));
    EXPECT_TRUE(getPowerManagement());
    testsupport::writeText("GUI/TextDialog.xml", saved);
}

TEST_F(Presentation, TheFrameFillsWindowsOfOtherSizesWithoutBorders) {
    struct Case {
        int width, height;
    };
    // 1920 x 1080 has the proportions of the 1280 x 720 frame and scales it by 1.5. 1280 x 1024
    // does not: the width stays and the height is stretched by about 1.42, where a display that
    // kept the proportions would leave bars.
    for (Case c : {Case{1920, 1080}, Case{1280, 1024}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        auto other = Display::create(c.width, c.height);
        ASSERT_TRUE(other);
        auto windowBuffer = platform::Framebuffer::create(c.width, c.height, platform::FramebufferFormat());
        ASSERT_TRUE(windowBuffer);
        // Makes this buffer stand in for the window, so present draws into it. The fixture's own
        // window buffer is put back before the sizes are asserted, as a failed assertion leaves
        // the function.
        platform::Framebuffer::setWindowFramebuffer(windowBuffer->id());
        other->beginFrame();
        other->clear();
        platform::setColor(0.0f, 1.0f, 0.0f, 1.0f);
        // Drawing is in frame coordinates, 1280 x 720 whatever the window's size.
        platform::drawSolidRect(platform::Rectf(640, 360, 1280, 720));  // bottom-right quarter of the frame
        platform::setColor(1.0f, 1.0f, 1.0f, 1.0f);
        other->present();
        platform::Image window;
        ASSERT_TRUE(windowBuffer->readImage(window));
        platform::Framebuffer::setWindowFramebuffer(context->window()->id());
        ASSERT_EQ(window.width, c.width);
        ASSERT_EQ(window.height, c.height);
        // For 1280 x 1024 the middle is 640, 512. The samples keep 2 or 3 pixels away from it,
        // because scaling can blend colours along the edge.
        const int cx = c.width / 2, cy = c.height / 2;
        EXPECT_GT(window.pixel(c.width - 1, c.height - 1)[1], 200);  // the frame reaches the far corner
        EXPECT_GT(window.pixel(cx + 2, cy + 2)[1], 200);             // and its middle is the window's
        EXPECT_LT(window.pixel(cx - 3, cy - 3)[1], 50);
        // The top right and bottom left quarters must stay dark, so the green fills its own
        // quarter and no more.
        EXPECT_LT(window.pixel(c.width - 1, cy - 3)[1], 50);
        EXPECT_LT(window.pixel(cx - 3, c.height - 1)[1], 50);
    }
}

namespace {

// A spooler with a fixed list, which makes the result independent of the printers on the machine.
// It knows no paper size and refuses each job, so nothing is printed.
class ListedPrinters : public platform::PrintSpooler {
public:
    std::vector<std::string> printers() override { return {"Lane Printer", "Office"}; }
    std::string defaultPrinter() override { return "Lane Printer"; }
    bool paperSize(const std::string&, double&, double&) override { return false; }
    bool submit(const std::string&, const std::string&, const std::string&, int) override { return false; }
};

}  // namespace

TEST_F(Presentation, ThePrinterInterfaceTakesTheMachineWideChoiceOnlyWhenItIsListed) {
    platform::setPrintSpooler(std::make_shared<ListedPrinters>());
    auto settings = getGlobalSettings();
    ASSERT_TRUE(settings);
    struct Case {
        const char* setting;
        const char* chosen;
    };
    // The name must match exactly, including case: "office" does not choose "Office". Without a
    // match the choice stays empty and does not fall back to the spooler's default, "Lane
    // Printer".
    for (Case c : {Case{"Office", "Office"}, Case{"office", ""}, Case{"", ""}, Case{"Basement", ""}}) {
        SCOPED_TRACE(c.setting);
        // Set before create, since each case checks the name a newly made interface starts with.
        settings->defaultPrinter = c.setting;
        auto printer = PrinterInterface::create();
        ASSERT_TRUE(printer);
        EXPECT_EQ(printer->printers(), (std::vector<std::u16string>{u"Lane Printer", u"Office"}));
        EXPECT_EQ(wideToUtf8(printer->printerName()), c.chosen);
    }
    // Takes the list away again so that later tests do not see these printers.
    platform::setPrintSpooler(nullptr);
}
