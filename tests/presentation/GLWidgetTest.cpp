// Widgets drawn with OpenGL off-screen: nine-slice panels, push-button frames,
// and the GUI manager over real files (font fallback, the generated atlases).
#include <gtest/gtest.h>

#include "common/File.h"
#include "platform/gl/Image.h"
#include "presentation/gui/GUIButton.h"
#include "presentation/gui/GUIDialog.h"
#include "presentation/gui/GUIElement.h"
#include "presentation/gui/GUIEnvironment.h"
#include "presentation/gui/GUILayer.h"
#include "presentation/gui/GUIManager.h"
#include "presentation/gui/GUIRoot.h"
#include "tests/gl/harness/GLHarness.h"
#include "tests/support/TestSupport.h"

using namespace player;
using gltest::Rgba;

namespace {

const std::string kWork = TESS_WORKDIR;

// Solid colours, one per slice and per button frame.
const Rgba kSlice[9] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                        {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255},
                        {128, 0, 0, 255},   {0, 128, 0, 255},   {0, 0, 128, 255}};
// In the order the button picks them: 0 at rest, 1 while pressed, 2 when disabled.
const Rgba kFrame[3] = {{200, 40, 40, 255}, {40, 200, 40, 255}, {40, 40, 200, 255}};

// Covers x0 to x0 + w - 1 and y0 to y0 + h - 1 and does no clipping of its own, so the caller must
// keep the rectangle inside the image.
void fill(platform::Image& image, int x0, int y0, int w, int h, const Rgba& c) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            uint8_t* p = image.pixel(x, y);
            p[0] = static_cast<uint8_t>(c.r);
            p[1] = static_cast<uint8_t>(c.g);
            p[2] = static_cast<uint8_t>(c.b);
            p[3] = static_cast<uint8_t>(c.a);
        }
}

// Four bytes per pixel, all zero and so fully transparent. The cast comes first so that the whole
// product is computed as size_t rather than int.
platform::Image blank(int w, int h) {
    platform::Image image;
    image.width = w;
    image.height = h;
    image.pixels.assign(static_cast<size_t>(w) * h * 4, 0);
    return image;
}

// A GUI folder whose atlases hold the solid colours above: the Button sprite's
// three 20 x 10 frames, 6 x 6 Dialog slices and 4 x 4 Edit slices.
void writeTestAtlases(const std::string& gui) {
    // The colours start 2 pixels in and 4 down, so a sprite position that was ignored would show
    // up as transparent or wrong pixels.
    platform::Image buttons = blank(64, 32);
    // Frames start at x 2, 22 and 42, which together fill the one 60 x 10 sprite named Button; the
    // widget has to split it into three.
    for (int f = 0; f < 3; ++f) fill(buttons, 2 + f * 20, 4, 20, 10, kFrame[f]);
    // ToggleButton and RadioButton share this strip. Its three frames have the same colour, as no
    // test here tells them apart.
    fill(buttons, 0, 20, 60, 10, kFrame[0]);
    ASSERT_TRUE(buttons.savePng(gui + "Buttons.png"));
    testsupport::writeText(gui + "Buttons.xml",
                           "<?xml version=\"1.0\"?>\n<TextureAtlas imagePath=\"Buttons.png\">\n"
                           "<sprite n=\"Button\" x=\"2\" y=\"4\" w=\"60\" h=\"10\"/>\n"
                           "<sprite n=\"ToggleButton\" x=\"0\" y=\"20\" w=\"60\" h=\"10\"/>\n"
                           "<sprite n=\"RadioButton\" x=\"0\" y=\"20\" w=\"60\" h=\"10\"/>\n</TextureAtlas>\n");
    // Row by row from the top left, the same order as kSlice, because one index picks both the
    // name and the colour below.
    const char* names[9] = {"UpperLeft", "UpperCenter", "UpperRight", "Left",       "Center",
                            "Right",     "LowerLeft",   "LowerCenter", "LowerRight"};
    for (const char* atlas : {"Dialog", "Edit"}) {
        // The two atlases use different tile sizes, so slice sizes have to come from the atlas and
        // not from a constant.
        int tile = std::string(atlas) == "Dialog" ? 6 : 4;
        platform::Image image = blank(tile * 3, tile * 3);
        std::string xml = std::string("<TextureAtlas imagePath=\"") + atlas + ".png\">\n";
        for (int i = 0; i < 9; ++i) {
            // Column is i % 3 and row is i / 3: for the Dialog atlas, slice 5 ("Right") lands at x
            // 12, y 6. The XML below repeats the same sums and must stay in step with them.
            fill(image, (i % 3) * tile, (i / 3) * tile, tile, tile, kSlice[i]);
            xml += std::string("<sprite n=\"") + atlas + names[i] + "\" x=\"" + std::to_string((i % 3) * tile) +
                   "\" y=\"" + std::to_string((i / 3) * tile) + "\" w=\"" + std::to_string(tile) + "\" h=\"" +
                   std::to_string(tile) + "\"/>\n";
        }
        xml += "</TextureAtlas>\n";
        ASSERT_TRUE(image.savePng(gui + atlas + ".png"));
        testsupport::writeText(gui + atlas + ".xml", xml);
    }
    // The font and the click sound are taken from the real GUI folder, since neither can be made
    // up from solid colours. They are copies, so a test may delete them.
    ASSERT_TRUE(copyFileWhole(kWork + "/GUI/English.ttf", gui + "English.ttf"));
    ASSERT_TRUE(copyFileWhole(kWork + "/GUI/UI_Click.wav", gui + "UI_Click.wav"));
}

// Gives each test its own temporary GUI folder on top of the off-screen OpenGL fixture. The layer
// is kept as a member so that TearDown() can release it at a fixed point, even after a failed
// assertion.
class GLWidgetTest : public gltest::GLFixture {
protected:
    void SetUp() override {
        gltest::GLFixture::SetUp();
        // A fatal failure or a skip in the base SetUp() only returns from that function, so it has
        // to be tested here before going on.
        if (HasFatalFailure() || IsSkipped()) return;
        testsupport::resetLog();
        gui = dir.path() + "/GUI/";
        createDirectory(gui);
        writeTestAtlases(gui);
    }
    void TearDown() override {
        // The layer goes first, while the manager it was built under is still set, and the OpenGL
        // fixture goes last. Manager and language are global settings, so they are put back for
        // the next test.
        layer.reset();
        setGUIManager(nullptr);
        setGUILanguage("English");
        gltest::GLFixture::TearDown();
    }
    std::shared_ptr<GUILayer> loadLayout(const std::string& xml) {
        testsupport::writeText(dir.file("layout.xml"), xml);
        // Drops the old layer before the new one is built. The name registry keeps the first
        // holder of a name, so a living old layer would hide new widgets with the same names.
        layer.reset();
        layer = GUILayer::create(nullptr, dir.file("layout.xml"));
        return layer;
    }
    testsupport::TempDir dir;
    std::string gui;
    std::shared_ptr<GUILayer> layer;
};

TEST_F(GLWidgetTest, NineSlicePanelCoversItsRectangle) {
    std::shared_ptr<GUIManager> manager = GUIManager::create(gui);
    ASSERT_TRUE(manager);
    // The manager must be set and must have an active root before a layout is loaded, because
    // widgets enter their names in the root that is active at that time.
    setGUIManager(manager);
    manager->setActiveRoot(GUIRoot::create());
    ASSERT_TRUE(loadLayout("<L><Dialog><Name>P</Name><X>10</X><Y>20</Y><Width>100</Width><Height>60</Height>"
                           "<Enabled>true</Enabled></Dialog></L>"));
    beginTarget(200, 120);
    layer->draw(0.0f);
    platform::Image image = readTarget();
    gltest::keepForInspection(image, "gui_nine_slice");
    // Panel (10, 20) to (110, 80); corners 6 x 6.
    struct Probe {
        int x, y, slice;
    };
    // The probes sit on both sides of each slice border. Across, pixels 10 to 15 are left, 16 to
    // 103 centre and 104 to 109 right; down, 20 to 25 are top, 26 to 73 middle and 74 to 79
    // bottom.
    const Probe probes[] = {{10, 20, 0}, {15, 25, 0}, {16, 20, 1}, {103, 25, 1}, {104, 20, 2}, {109, 25, 2},
                            {10, 26, 3}, {15, 73, 3}, {16, 26, 4}, {60, 50, 4}, {103, 73, 4}, {109, 50, 5},
                            {10, 74, 6}, {15, 79, 6}, {60, 79, 7}, {104, 74, 8}, {109, 79, 8}};
    for (const Probe& p : probes)
        EXPECT_EQ(gltest::pixelAt(image, p.x, p.y), kSlice[p.slice]) << p.x << "," << p.y;
    // Nothing outside it.
    for (auto [x, y] : {std::pair{9, 50}, std::pair{110, 50}, std::pair{60, 19}, std::pair{60, 80}})
        EXPECT_EQ(gltest::pixelAt(image, x, y).a, 0) << x << "," << y;

    // SetAlpha 0.5 halves the frame's opacity over a black target.
    manager->getActiveRoot()->sendMessage("InstructionDialog", "P", GUIMessageType::SetAlpha, {"0.5"});
    // Over opaque black the blending shows directly in the colour channels.
    beginTarget(200, 120, glm::vec4(0, 0, 0, 1));
    layer->draw(0.0f);
    Rgba centre = gltest::pixelAt(readTarget(), 60, 50);
    // The centre slice is (0, 255, 255), and half of 255 is 127.5; the tolerance of 3 allows for
    // rounding of the alpha and of the blend.
    EXPECT_NEAR(centre.g, 128, 3);
    EXPECT_NEAR(centre.b, 128, 3);
    EXPECT_EQ(centre.r, 0);
}

TEST_F(GLWidgetTest, ButtonShowsItsFrames) {
    std::shared_ptr<GUIManager> manager = GUIManager::create(gui);
    ASSERT_TRUE(manager);
    setGUIManager(manager);
    manager->setActiveRoot(GUIRoot::create());
    ASSERT_TRUE(loadLayout("<L><Button><Name>B</Name><X>30</X><Y>40</Y><Enabled>true</Enabled></Button></L>"));
    auto* button = dynamic_cast<GUIButton*>(manager->getActiveRoot()->find("B"));
    ASSERT_NE(button, nullptr);
    // Clears the target and draws again on each call, so the pixel shows the button's state at
    // that moment.
    auto frameAt = [&](int x, int y) {
        beginTarget(100, 80);
        layer->draw(0.0f);
        return gltest::pixelAt(readTarget(), x, y);
    };
    // 20 x 10 frames drawn unscaled at (30, 40).
    EXPECT_EQ(frameAt(30, 40), kFrame[0]);
    // The last pixel of the frame: 30 + 19 across and 40 + 9 down. The two checks after it lie one
    // pixel past the right and the bottom edge.
    EXPECT_EQ(frameAt(49, 49), kFrame[0]);
    EXPECT_EQ(frameAt(50, 45).a, 0);
    EXPECT_EQ(frameAt(40, 50).a, 0);
    ASSERT_TRUE(layer->mouseDown(35, 45));
    EXPECT_EQ(frameAt(40, 45), kFrame[1]);
    layer->mouseUp(35, 45);
    EXPECT_EQ(frameAt(40, 45), kFrame[0]);
    button->setEnabled(false);
    EXPECT_EQ(frameAt(40, 45), kFrame[2]);
}

TEST_F(GLWidgetTest, FontFallsBackToEnglishQuietly) {
    // Has to come before create(), which chooses the font by the language in force. The folder has
    // no German.ttf at this point.
    setGUILanguage("German");
    EXPECT_TRUE(GUIManager::create(gui));
    EXPECT_FALSE(testsupport::logContains("German"));
    // A language font that is not a font falls back too; without English.ttf creation fails.
    testsupport::writeText(gui + "German.ttf", "not a font");
    EXPECT_TRUE(GUIManager::create(gui));
    // German.ttf is still there but is no font, so nothing usable is left to fall back to.
    deleteFile(gui + "English.ttf");
    EXPECT_FALSE(GUIManager::create(gui));
}

TEST_F(GLWidgetTest, ManagerFailsOnAnyBadAtlas) {
    // One atlas is spoiled at a time and then restored, so each failure can be put down to the
    // file named in the message.
    for (const char* atlas : {"Buttons.xml", "Dialog.xml", "Edit.xml"}) {
        std::string saved = testsupport::readText(gui + atlas);
        // Well-formed XML, so the failure must come from its contents and not from the parser.
        testsupport::writeText(gui + atlas, "<TextureAtlas><sprite n=\"x\"/></TextureAtlas>");
        EXPECT_FALSE(GUIManager::create(gui)) << atlas;
        testsupport::writeText(gui + atlas, saved);
    }
    // Shows that the restored folder is good again, and so that the failures above came from the
    // spoiled atlases.
    EXPECT_TRUE(GUIManager::create(gui));
}

TEST_F(GLWidgetTest, GeneratedAtlasesDrawTheSampleLayout) {
    // No trailing slash here, unlike the folder passed by the other tests; create() has to accept
    // both forms.
    std::shared_ptr<GUIManager> manager = GUIManager::create(kWork + "/GUI");
    ASSERT_TRUE(manager);
    setGUIManager(manager);
    manager->setActiveRoot(GUIRoot::create());
    layer = GUILayer::create(nullptr, kWork + "/GUI/SampleLayout.xml");
    ASSERT_TRUE(layer);
    beginTarget(1280, 720, glm::vec4(0.2f, 0.3f, 0.4f, 1.0f));
    layer->draw(0.0f);
    platform::Image image = readTarget();
    gltest::keepForInspection(image, "gui_sample_layout");
    // The panel's dark centre and the OK button's face, dark under its white caption.
    Rgba panel = gltest::pixelAt(image, 190 + 450, 60 + 470);
    // The sample layer starts at (190, 60), so the probe lies 450 across and 470 down inside it,
    // at window position (640, 530).
    EXPECT_LT(panel.r, 80);
    GUIElement* ok = manager->getActiveRoot()->find("SampleOK");
    ASSERT_NE(ok, nullptr);
    // Eight pixels in from the button's top left corner, clear of its edge. The position is read
    // from the widget, so the check follows the button if the layout moves it.
    Rgba face = gltest::pixelAt(image, static_cast<int>(ok->absX) + 8, static_cast<int>(ok->absY) + 8);
    EXPECT_LT(face.r, 110);
}

}  // namespace
