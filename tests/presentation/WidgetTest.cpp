// Widget behaviour: frames, messages, sounds and text placement, recorded by a
// back end that draws nothing. Sprites (see RecordingBackend): Button at x 100,
// 180 x 40 (60-pixel frames); ToggleButton and RadioButton at x 0, 60 x 20
// (10-pixel frames); Dialog slices 16 x 16; Edit slices 4 x 4.
#include <gtest/gtest.h>

#include <map>

#include "RecordingBackend.h"
#include "tests/support/TestSupport.h"
#include "presentation/gui/GUIButton.h"
#include "presentation/gui/GUICheckBox.h"
#include "presentation/gui/GUIDialog.h"
#include "presentation/gui/GUIEdit.h"
#include "presentation/gui/GUIEnvironment.h"
#include "presentation/gui/GUILabel.h"
#include "presentation/gui/GUILayer.h"
#include "presentation/gui/GUIRadioButton.h"
#include "presentation/gui/GUIRadioGroup.h"
#include "presentation/gui/GUIRoot.h"
#include "presentation/gui/GUIToggleButton.h"

using namespace player;

namespace {

// A queued message reduced to sender name and type, the two parts these tests compare. Parameters
// a message may carry are left out, so a difference there would go unnoticed.
struct Posted {
    std::string name;
    int type;
    bool operator==(const Posted& o) const { return name == o.name && type == o.type; }
};

// Lets a failed comparison print entries such as Ok:10 instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Posted& p) { return os << p.name << ":" << p.type; }

// Base for the widget tests: layouts are written as XML text, loaded through the real layer loader
// and driven with mouse and key calls, while the recording back end shows the outcome. The layer
// is declared after gui, so it is destroyed first, while the manager and root it registered with
// are still there.
class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::resetLog();
        // The GUIFixture constructor cannot report a failure itself and leaves the manager null.
        // Stopping here keeps the test body from running without one.
        ASSERT_TRUE(gui.manager);
    }
    // Wraps the body in an enabled layer, writes it to a file and loads it in place of the
    // previous layer. The result is null when a widget in the body cannot be set up, so tests use
    // it for both success and failure.
    std::shared_ptr<GUILayer> load(const std::string& body) {
        std::string path = dir.file("layout.xml");
        testsupport::writeText(path, "<L><Enabled>true</Enabled>" + body + "</L>");
        layer.reset();  // its names leave the root first
        layer = GUILayer::create(nullptr, path);
        return layer;
    }
    template <typename T>
    T* get(const std::string& name) {
        // Null when the name is unknown or belongs to another widget type. The pointer is for the
        // current layer only: fetch it again after another load, which replaces that layer.
        return dynamic_cast<T*>(gui.root->find(name));
    }
    // Takes the messages out of the queue, so each call reports only what was posted since the
    // last one.
    std::vector<Posted> posted() {
        std::vector<Posted> out;
        for (const GUIMessage& m : gui.drain()) out.push_back({m.name, m.type});
        return out;
    }
    testsupport::TempDir dir;
    guitest::GUIFixture gui;
    std::shared_ptr<GUILayer> layer;
};

// Push buttons -----------------------------------------------------------------

TEST_F(WidgetTest, ButtonClickPostsPressedThenReleasedAndSwitchesFrames) {
    ASSERT_TRUE(load("<Button><Name>Ok</Name><X>10</X><Y>20</Y><Enabled>true</Enabled></Button>"));
    GUIButton* b = get<GUIButton>("Ok");
    ASSERT_NE(b, nullptr);
    // The button sprite is 180 pixels wide and holds three frames, so the button itself is 60 x
    // 40. Source x tells the frame: 100 normal, 160 pressed, 220 disabled.
    EXPECT_FLOAT_EQ(b->getDestination().x, 10.0f);
    EXPECT_FLOAT_EQ(b->getDestination().w, 60.0f);
    EXPECT_FLOAT_EQ(b->getDestination().h, 40.0f);
    EXPECT_FLOAT_EQ(b->getSource().x, 100.0f);

    EXPECT_TRUE(layer->mouseDown(15, 25));
    EXPECT_FLOAT_EQ(b->getSource().x, 160.0f);
    EXPECT_EQ(gui.sounds, std::vector<std::string>{"ClickSound"});
    // Released anywhere completes the press.
    EXPECT_TRUE(layer->mouseUp(900, 700));
    EXPECT_FLOAT_EQ(b->getSource().x, 100.0f);
    EXPECT_EQ(posted(), (std::vector<Posted>{{"Ok", GUIMessageType::Pressed}, {"Ok", GUIMessageType::Released}}));
    // A release without a press is not consumed.
    EXPECT_FALSE(b->mouseUp(15, 25));
    EXPECT_TRUE(posted().empty());
}

TEST_F(WidgetTest, ButtonEdgesAndDisabledPress) {
    ASSERT_TRUE(load("<Button><Name>A</Name><X>10</X><Y>20</Y><Enabled>true</Enabled></Button>"
                     "<Button><Name>D</Name><X>200</X><Y>20</Y></Button>"));
    GUIButton* a = get<GUIButton>("A");
    struct Case {
        int x, y;
        bool inside;
    };
    // Left and top edges belong to the button, right and bottom do not. At 10, 20 with 60 x 40
    // pixels, 69, 59 is the last point inside; x 70 and y 60 are already outside.
    const Case cases[] = {{10, 20, true}, {69, 59, true}, {70, 30, false}, {30, 60, false}, {9, 30, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(a->mouseDown(c.x, c.y), c.inside) << c.x << "," << c.y;
        // Ends the press, wherever it is released, so that the next case starts with an unpressed
        // button.
        a->mouseUp(0, 0);
    }
    gui.drain();
    gui.sounds.clear();
    // Disabled: the disabled click, no frame change, nothing posted, not consumed.
    GUIButton* d = get<GUIButton>("D");
    // D has no Enabled element and is therefore loaded disabled. It still shows the normal frame
    // at 100; the disabled frame appears only once setEnabled is called, as checked further down.
    EXPECT_FALSE(layer->mouseDown(210, 30));
    EXPECT_EQ(gui.sounds, std::vector<std::string>{"DisabledClickSound"});
    EXPECT_FLOAT_EQ(d->getSource().x, 100.0f);
    EXPECT_TRUE(posted().empty());
    // setEnabled shows the disabled frame, without a sound.
    gui.sounds.clear();
    d->setEnabled(false);
    EXPECT_FLOAT_EQ(d->getSource().x, 220.0f);
    d->setEnabled(true);
    EXPECT_FLOAT_EQ(d->getSource().x, 100.0f);
    EXPECT_TRUE(gui.sounds.empty());
    // While pressed, disabling changes the frame but the release still posts.
    EXPECT_TRUE(d->mouseDown(210, 30));
    d->setEnabled(false);
    EXPECT_TRUE(d->mouseUp(0, 0));
    // The release puts the normal frame back even though the button was disabled in the meantime,
    // so the frame alone does not tell whether it is enabled.
    EXPECT_FLOAT_EQ(d->getSource().x, 100.0f);
    EXPECT_EQ(posted(), (std::vector<Posted>{{"D", GUIMessageType::Pressed}, {"D", GUIMessageType::Released}}));
}

TEST_F(WidgetTest, ButtonColoursAlignmentAndLabel) {
    std::map<std::string, std::string> texts = {{"Start", "Beginnen"}};
    // Unknown keys come back unchanged, which is why "Stop" below stays as it is while "Start"
    // turns into "Beginnen".
    setGUITranslator([texts](const std::string& key) {
        auto it = texts.find(key);
        return it == texts.end() ? key : it->second;
    });
    ASSERT_TRUE(load("<Button><Name>Opaque</Name><X>100</X><AlignX>Center</AlignX><Color>FF0000FF</Color>"
                     "<Text>Start</Text><PointSize>20</PointSize></Button>"
                     "<Button><Name>Clear</Name><Color>0x0000FF</Color></Button>"));
    GUIButton* opaque = get<GUIButton>("Opaque");
    // The colour text is read as alpha, red, green, blue: FF0000FF is opaque blue. The six digits
    // of 0x0000FF supply no alpha, so that text colour is fully transparent.
    EXPECT_FLOAT_EQ(opaque->getTextColor().a, 1.0f);
    EXPECT_FLOAT_EQ(opaque->getTextColor().b, 1.0f);
    EXPECT_FLOAT_EQ(get<GUIButton>("Clear")->getTextColor().a, 0.0f);
    // A layout button keeps its left edge at X whatever AlignX says.
    EXPECT_TRUE(opaque->isCenterX());
    EXPECT_FLOAT_EQ(opaque->getDestination().x, 100.0f);
    EXPECT_EQ(opaque->getLabel(), "Beginnen");
    // setText is the override of the element's setText: by name it translates too.
    gui.root->setText("Opaque", "Stop");
    EXPECT_EQ(opaque->getLabel(), "Stop");
    gui.root->setText("Opaque", "Start");
    EXPECT_EQ(opaque->getLabel(), "Beginnen");

    layer->draw(0.0f);
    auto text = gui.backend->callsOf("textInRect");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text[0].text, "Beginnen");
    EXPECT_EQ(text[0].flags, 0x22);
    EXPECT_FLOAT_EQ(text[0].destination.x, 100.0f);
}

TEST_F(WidgetTest, ButtonBuiltInCode) {
    GUIButton button(nullptr);
    // The last two arguments centre the button on the given point, in contrast to a layout's
    // AlignX above. With a frame of 60 x 40, the point 100, 200 gives a left edge of 100 - 30 = 70
    // and a top edge of 200 - 20 = 180.
    ASSERT_TRUE(button.setup(100, 200, "Zero", "Reset", "FF000000", 18, true, "Button", true, true));
    EXPECT_FLOAT_EQ(button.getDestination().x, 70.0f);
    EXPECT_FLOAT_EQ(button.getDestination().x + button.getDestination().w, 130.0f);
    EXPECT_FLOAT_EQ(button.getDestination().y, 180.0f);
    EXPECT_EQ(gui.root->find("Zero"), &button);
    EXPECT_EQ(button.getLabel(), "Reset");
    GUIButton missing(nullptr);
    EXPECT_FALSE(missing.setup(0, 0, "M", "M", "FF000000", 18, true, "NoSuchSprite", false, false));
    // Without a GUI manager set-up succeeds and presses are not taken.
    setGUIManager(nullptr);
    GUIButton loose(nullptr);
    EXPECT_TRUE(loose.setup(0, 0, "L", "L", "FF000000", 18, true, "NoSuchSprite", false, false));
    EXPECT_FALSE(loose.mouseDown(0, 0));
}

TEST_F(WidgetTest, TwoClicksStayQueuedInOrder) {
    ASSERT_TRUE(load("<Button><Name>Next</Name><Enabled>true</Enabled></Button>"));
    // The queue is not read between the clicks. Both pairs must survive in order, without being
    // merged or overwritten.
    for (int i = 0; i < 2; ++i) {
        layer->mouseDown(5, 5);
        layer->mouseUp(5, 5);
    }
    EXPECT_EQ(posted(), (std::vector<Posted>{{"Next", 10}, {"Next", 11}, {"Next", 10}, {"Next", 11}}));
    GUIMessage untouched;
    untouched.name = "keep";
    // Popping an empty queue returns false and leaves the caller's message as it was, so a caller
    // must go by the return value and not by the contents.
    EXPECT_FALSE(gui.manager->getMessageQueue()->pop(untouched));
    EXPECT_EQ(untouched.name, "keep");
}

// Toggle buttons and check boxes ------------------------------------------------

TEST_F(WidgetTest, ToggleButtonClickFlipsAndFrames) {
    ASSERT_TRUE(load("<ToggleButton><Name>T</Name><X>5</X><Y>5</Y><Type>ToggleButton</Type>"
                     "<Enabled>true</Enabled></ToggleButton>"));
    GUIToggleButton* t = get<GUIToggleButton>("T");
    // The 60-pixel sprite holds six frames of 10 pixels, so source x divided by 10 is the frame
    // number: 0 off, 1 pressed while off, 3 on, 5 on and disabled.
    EXPECT_FLOAT_EQ(t->getDestination().w, 10.0f);
    EXPECT_FLOAT_EQ(t->getSource().x, 0.0f);
    EXPECT_TRUE(layer->mouseDown(6, 6));
    EXPECT_FLOAT_EQ(t->getSource().x, 10.0f);  // frame 1
    EXPECT_EQ(gui.sounds, std::vector<std::string>{"RadioClickSound"});
    EXPECT_TRUE(layer->mouseUp(500, 500));
    EXPECT_TRUE(t->isToggled());
    EXPECT_FLOAT_EQ(t->getSource().x, 30.0f);  // frame 3
    EXPECT_EQ(posted(), (std::vector<Posted>{{"T", 12}, {"T", 13}}));
    // For a question such as IsToggled, the return value of sendMessage is the answer itself, not
    // a sign that the message was delivered.
    EXPECT_TRUE(gui.root->sendMessage("Q", "T", GUIMessageType::IsToggled));
    // Disabling a toggled button shows frame 5, enabling it frame 3.
    t->setEnabled(false);
    EXPECT_FLOAT_EQ(t->getSource().x, 50.0f);
    // Disabled: the disabled click, nothing posted, no flip, setToggled ignored.
    gui.sounds.clear();
    EXPECT_FALSE(layer->mouseDown(6, 6));
    EXPECT_EQ(gui.sounds, std::vector<std::string>{"DisabledClickSound"});
    t->setToggled(false);
    EXPECT_TRUE(t->isToggled());
    EXPECT_TRUE(posted().empty());
    t->setEnabled(true);
    EXPECT_FLOAT_EQ(t->getSource().x, 30.0f);
    // Its text is its sprite name.
    EXPECT_EQ(t->getText(), "ToggleButton");
}

TEST_F(WidgetTest, ToggleLoadedDisabledShowsFrameZero) {
    ASSERT_TRUE(load("<ToggleButton><Name>T</Name><Type>ToggleButton</Type><Toggled>true</Toggled></ToggleButton>"
                     "<ToggleButton><Name>U</Name><Type>ToggleButton</Type><Toggled>true</Toggled>"
                     "<Enabled>true</Enabled></ToggleButton>"));
    // Loading does not go through the disabled frames: a toggle loaded as toggled but disabled
    // shows frame 0, not the frame 5 that setEnabled(false) gives. The enabled one shows frame 3
    // straight away.
    EXPECT_FLOAT_EQ(get<GUIToggleButton>("T")->getSource().x, 0.0f);
    EXPECT_FLOAT_EQ(get<GUIToggleButton>("U")->getSource().x, 30.0f);
    // One widget without its sprite makes the load of the whole layer fail.
    EXPECT_FALSE(load("<ToggleButton><Type>Missing</Type></ToggleButton>"));
}

TEST_F(WidgetTest, CheckBoxLayoutCentredAndNot) {
    // Text "abcdefghij" at size 20 measures 100 x 20 in the recording back end.
    ASSERT_TRUE(load("<Dialog><X>0</X><Y>0</Y><Width>400</Width><Height>300</Height><Enabled>true</Enabled>"
                     "<CheckBox><Name>Centred</Name><Y>100</Y><AlignX>Center</AlignX><Text>abcdefghij</Text>"
                     "<PointSize>20</PointSize><Enabled>true</Enabled></CheckBox></Dialog>"
                     "<CheckBox><Name>Left</Name><X>20</X><Y>200</Y><Text>abcdefghij</Text>"
                     "<PointSize>20</PointSize><Checked>true</Checked><Enabled>true</Enabled></CheckBox>"));
    GUICheckBox* c = get<GUICheckBox>("Centred");
    ASSERT_NE(c, nullptr);
    // Centred in a 400-pixel panel, the 100-pixel text alone would start at 150. It starts at 140,
    // further left, because the toggle stands to its right and text and toggle are centred
    // together.
    EXPECT_FLOAT_EQ(c->getTextRect().x, 140.0f);
    // Y is the middle of the check box, not its top: 100 less half of the 20-pixel height gives
    // 90, for the text and the toggle alike.
    EXPECT_FLOAT_EQ(c->getTextRect().y, 90.0f);
    EXPECT_FLOAT_EQ(c->getTextRect().w, 100.0f);
    // The toggle follows the text by 15 pixels: 140 + 100 + 10 + 5 = 255. The uncentred box below
    // uses the same spacing, 20 + 100 + 10 + 5 = 135.
    EXPECT_FLOAT_EQ(c->getToggle()->getDestination().x, 255.0f);
    EXPECT_FLOAT_EQ(c->getToggle()->getDestination().y, 90.0f);
    GUICheckBox* l = get<GUICheckBox>("Left");
    EXPECT_FLOAT_EQ(l->getTextRect().x, 20.0f);
    EXPECT_FLOAT_EQ(l->getToggle()->getDestination().x, 20.0f + 100.0f + 10.0f + 5.0f);
    // The inner toggle is registered under the check box's name with "Button" added, so a layout
    // must not use that name for another widget.
    EXPECT_EQ(gui.root->find("LeftButton"), l->getToggle());

    gui.backend->calls.clear();
    layer->draw(0.0f);
    auto text = gui.backend->callsOf("textInRect");
    ASSERT_EQ(text.size(), 2u);
    EXPECT_EQ(text[0].flags, 0x22);
    EXPECT_EQ(text[1].flags, 0x20);
}

TEST_F(WidgetTest, CheckBoxMessagesAndClicks) {
    ASSERT_TRUE(load("<CheckBox><Name>Review</Name><X>0</X><Y>10</Y><Text>ab</Text><PointSize>20</PointSize>"
                     "<Enabled>true</Enabled></CheckBox>"
                     "<CheckBox><Name>Off</Name><X>0</X><Y>100</Y></CheckBox>"));
    GUICheckBox* r = get<GUICheckBox>("Review");
    // Box at 0 + 20 + 10 + 5 = 35, from y 0.
    EXPECT_TRUE(layer->mouseDown(36, 1));
    EXPECT_TRUE(r->getToggle()->isActive());
    EXPECT_TRUE(layer->mouseUp(36, 1));
    // Clicks are posted under the toggle's name, ReviewButton, whereas questions and commands are
    // sent to Review. Code that waits for the click has to look for the longer name.
    EXPECT_EQ(posted(), (std::vector<Posted>{{"ReviewButton", 12}, {"ReviewButton", 13}}));
    EXPECT_TRUE(gui.root->sendMessage("Q", "Review", GUIMessageType::IsChecked));
    // For a command, true means that it was accepted; the state has to be asked for separately
    // with IsChecked.
    EXPECT_TRUE(gui.root->sendMessage("Q", "Review", GUIMessageType::Uncheck));
    EXPECT_FALSE(gui.root->sendMessage("Q", "Review", GUIMessageType::IsChecked));
    // Check on a check box whose toggle is disabled answers true but changes nothing.
    EXPECT_TRUE(gui.root->sendMessage("Q", "Off", GUIMessageType::Check));
    EXPECT_FALSE(gui.root->sendMessage("Q", "Off", GUIMessageType::IsChecked));
    // A missed press makes the toggle inactive.
    EXPECT_FALSE(r->mouseDown(600, 600));
    EXPECT_FALSE(r->getToggle()->isActive());
}

TEST_F(WidgetTest, CheckBoxWithoutToggleSpriteFails) {
    // Table 0 is the Buttons atlas that addStandardSprites filled. The sprite must go before the
    // load, since that is when it is looked up.
    gui.backend->sprites[0].erase("ToggleButton");
    EXPECT_FALSE(load("<CheckBox><Name>C</Name><Text>x</Text></CheckBox>"));
    EXPECT_TRUE(testsupport::logContains("Unable to load button image"));
}

// Labels -------------------------------------------------------------------------

TEST_F(WidgetTest, LabelShadowAndAlignment) {
    ASSERT_TRUE(load("<Label><Name>P</Name><X>100</X><Y>50</Y><Shadow>true</Shadow><ShadowOffset>3</ShadowOffset>"
                     "<Color>FF0000FF</Color><ShadowColor>FF000000</ShadowColor><PointSize>20</PointSize></Label>"
                     "<Label><Name>N</Name><X>100</X><Y>50</Y><Shadow>true</Shadow><ShadowOffset>-3</ShadowOffset>"
                     "</Label>"
                     "<Label><Name>M</Name><X>10</X><Y>10</Y><AlignY>Center</AlignY></Label>"
                     "<Label><Name>C</Name><X>10</X><Y>10</Y><AlignX>Center</AlignX></Label>"
                     "<Label><Name>S</Name><Color>0000FF</Color></Label>"));
    layer->draw(0.0f);
    auto topLeft = gui.backend->callsOf("textTopLeft");
    // A shadowed label makes two calls, shadow first so that the text lies over it: P gives
    // entries 0 and 1, N gives 2 and 3, and S, without a shadow, gives 4. M and C have an
    // alignment and are drawn through drawText, so they are counted separately below.
    ASSERT_EQ(topLeft.size(), 5u);
    // Offset 3: shadow 1 right and down, text 1 left and up; -3 the other way.
    EXPECT_FLOAT_EQ(topLeft[0].x, 101.0f);
    EXPECT_FLOAT_EQ(topLeft[0].color.b, 0.0f);
    EXPECT_FLOAT_EQ(topLeft[1].x, 99.0f);
    EXPECT_FLOAT_EQ(topLeft[1].y, 49.0f);
    EXPECT_FLOAT_EQ(topLeft[1].color.b, 1.0f);
    EXPECT_FLOAT_EQ(topLeft[2].x, 99.0f);
    EXPECT_FLOAT_EQ(topLeft[3].x, 101.0f);
    // Six digits leave the alpha byte 0.
    EXPECT_FLOAT_EQ(topLeft[4].color.a, 0.0f);
    auto aligned = gui.backend->callsOf("text");
    ASSERT_EQ(aligned.size(), 2u);
    EXPECT_EQ(aligned[0].flags, 0x20);
    EXPECT_EQ(aligned[1].flags, 0x12);
}

TEST_F(WidgetTest, LabelTranslations) {
    setGUITranslator([](const std::string& key) { return key == "Hello" ? std::string("Hallo") : key; });
    ASSERT_TRUE(load("<Label><Name>Fixed</Name><Text>Hello</Text><TranslateInput>false</TranslateInput></Label>"
                     "<Label><Name>Live</Name><TranslateInput>true</TranslateInput></Label>"));
    // TranslateInput governs later setText calls, not the text in the layout. Fixed has its layout
    // text translated but takes a new text literally; Live translates what it is given.
    EXPECT_EQ(gui.root->find("Fixed")->getText(), "Hallo");
    gui.root->setText("Fixed", "Hello");
    EXPECT_EQ(gui.root->find("Fixed")->getText(), "Hello");
    gui.root->setText("Live", "Hello");
    EXPECT_EQ(gui.root->find("Live")->getText(), "Hallo");
    // A label never consumes input.
    EXPECT_FALSE(gui.root->find("Live")->mouseDown(0, 0));
}

// Dialog panels --------------------------------------------------------------------

TEST_F(WidgetTest, DialogNineSlicesSizesAndAlpha) {
    ASSERT_TRUE(load("<Dialog><Name>D</Name><X>10</X><Y>20</Y><Width>300</Width><Height>200</Height>"
                     "<Alpha>0</Alpha><Enabled>true</Enabled><Label><Name>In</Name><Text>x</Text></Label></Dialog>"
                     "<Dialog><Name>Odd</Name><Width>301.7</Width><Height>99</Height></Dialog>"));
    GUIDialog* d = get<GUIDialog>("D");
    // Slices are numbered row by row, so 4 is the centre and 8 the lower right corner. With
    // 16-pixel corners the centre starts at 10 + 16 = 26 and is 300 - 32 = 268 wide.
    const GUIRect& centre = d->getSliceDestinations()[4];
    EXPECT_FLOAT_EQ(centre.x, 26.0f);
    EXPECT_FLOAT_EQ(centre.y, 36.0f);
    EXPECT_FLOAT_EQ(centre.w, 268.0f);
    EXPECT_FLOAT_EQ(centre.h, 168.0f);
    const GUIRect& lowerRight = d->getSliceDestinations()[8];
    // The corner ends flush with the panel: 10 + 300 - 16 = 294 across and 20 + 200 - 16 = 204
    // down.
    EXPECT_FLOAT_EQ(lowerRight.x, 294.0f);
    EXPECT_FLOAT_EQ(lowerRight.y, 204.0f);
    // Sizes are brought down to an even whole number: 301.7 becomes 300 and 99 becomes 98.
    EXPECT_FLOAT_EQ(get<GUIDialog>("Odd")->width, 300.0f);
    EXPECT_FLOAT_EQ(get<GUIDialog>("Odd")->height, 98.0f);
    // Alpha 0 draws the frame invisible but the children normally.
    layer->draw(0.0f);
    auto sprites = gui.backend->callsOf("sprite");
    // At least nine, because the second panel adds its own slices. Those of D come first, so entry
    // 0 shows D's alpha.
    ASSERT_GE(sprites.size(), 9u);
    EXPECT_FLOAT_EQ(sprites[0].color.a, 0.0f);
    EXPECT_FALSE(gui.backend->callsOf("textTopLeft").empty());
    gui.root->sendMessage("InstructionDialog", "D", GUIMessageType::SetAlpha, {"0.5"});
    gui.backend->calls.clear();
    layer->draw(0.0f);
    EXPECT_FLOAT_EQ(gui.backend->callsOf("sprite")[0].color.a, 0.5f);
    // Hidden: nothing drawn, children included.
    d->setHidden(true);
    // Odd has to be hidden as well, or its frame would still be recorded and the list would not be
    // empty.
    get<GUIDialog>("Odd")->setHidden(true);
    gui.backend->calls.clear();
    layer->draw(0.0f);
    EXPECT_TRUE(gui.backend->calls.empty());
}

TEST_F(WidgetTest, DialogWithoutEnabledDisablesItsChildren) {
    ASSERT_TRUE(load("<Dialog><Name>D</Name><X>0</X><Y>0</Y>"
                     "<Button><Name>B</Name><X>10</X><Y>10</Y><Enabled>true</Enabled></Button></Dialog>"));
    GUIButton* b = get<GUIButton>("B");
    // The panel's state overrides the child's own Enabled element, so the button ends up disabled
    // although its layout says true.
    EXPECT_FALSE(b->isEnabled());
    gui.sounds.clear();
    EXPECT_FALSE(layer->mouseDown(15, 15));
    EXPECT_EQ(gui.sounds, std::vector<std::string>{"DisabledClickSound"});
    // Enabling the panel enables its children; a missing slice fails the panel.
    get<GUIDialog>("D")->setEnabled(true);
    EXPECT_TRUE(b->isEnabled());
    // Table 1 holds the Dialog slices. The panel loaded before keeps working; the missing slice
    // matters to the next load.
    gui.backend->sprites[1].erase("DialogCenter");
    EXPECT_FALSE(load("<Dialog><Name>X</Name></Dialog>"));
}

TEST_F(WidgetTest, PanelReleasesTheFirstTakerGroupReleasesEvery) {
    // Two presses still due in each container: a panel ends the release at the
    // first child that takes it, a radio group and a layer hand it to every one.
    ASSERT_TRUE(load("<Dialog><Name>D</Name><X>0</X><Y>0</Y><Enabled>true</Enabled>"
                     "<Button><Name>P1</Name><X>0</X><Y>0</Y></Button>"
                     "<Button><Name>P2</Name><X>100</X><Y>0</Y></Button></Dialog>"
                     "<RadioGroup><Name>G</Name>"
                     "<RadioButton><Name>R1</Name><X>0</X><Y>300</Y><Enabled>true</Enabled></RadioButton>"
                     "<RadioButton><Name>R2</Name><X>20</X><Y>300</Y><Enabled>true</Enabled></RadioButton>"
                     "</RadioGroup>"));
    GUIButton* p1 = get<GUIButton>("P1");
    GUIButton* p2 = get<GUIButton>("P2");
    // The buttons are pressed directly and not through the panel, so that two releases are due at
    // once.
    ASSERT_TRUE(p1->mouseDown(1, 1));
    ASSERT_TRUE(p2->mouseDown(101, 1));
    EXPECT_TRUE(get<GUIDialog>("D")->mouseUp(0, 0));
    EXPECT_FALSE(p1->isPressed());
    EXPECT_TRUE(p2->isPressed());
    GUIRadioButton* r1 = get<GUIRadioButton>("R1");
    GUIRadioButton* r2 = get<GUIRadioButton>("R2");
    ASSERT_TRUE(r1->mouseDown(1, 301));
    ASSERT_TRUE(r2->mouseDown(21, 301));
    EXPECT_TRUE(get<GUIRadioGroup>("G")->mouseUp(0, 0));
    EXPECT_FALSE(r1->isPressed());
    EXPECT_FALSE(r2->isPressed());
    // A hidden panel or group takes no release; the layer passes it on anyway.
    get<GUIDialog>("D")->setHidden(true);
    EXPECT_FALSE(get<GUIDialog>("D")->mouseUp(0, 0));
    EXPECT_TRUE(p2->isPressed());
    // Nothing else is waiting for a release, and the hidden panel refuses it, so the layer reports
    // it as not taken.
    EXPECT_FALSE(layer->mouseUp(0, 0));
    EXPECT_TRUE(p2->isPressed());  // the hidden panel keeps it
    get<GUIDialog>("D")->setHidden(false);
    EXPECT_TRUE(layer->mouseUp(0, 0));
    EXPECT_FALSE(p2->isPressed());
    // Deactivating a container deactivates its children; activating does not reach them.
    ASSERT_TRUE(layer->mouseDown(21, 301));
    EXPECT_TRUE(r2->isActive());
    get<GUIRadioGroup>("G")->setActive(true);
    EXPECT_FALSE(r1->isActive());
    get<GUIRadioGroup>("G")->setActive(false);
    EXPECT_FALSE(r2->isActive());
}

// Edit fields ------------------------------------------------------------------------

TEST_F(WidgetTest, EditValueChecks) {
    // One value check: the limits as layout elements, the text put in, and the text expected once
    // the check has run.
    struct Case {
        const char* settings;
        const char* text;
        const char* after;
    };
    const Case cases[] = {
        {"<WholeNumber>true</WholeNumber><MinValue>1</MinValue><MaxValue>10</MaxValue>", "25", "10"},
        {"<WholeNumber>true</WholeNumber><MinValue>1</MinValue><MaxValue>10</MaxValue>", "0", "1"},
        {"<WholeNumber>true</WholeNumber><MinValue>1</MinValue><MaxValue>10</MaxValue>", "5", "5"},
        {"<Decimal>true</Decimal><MaxValue>2.5</MaxValue>", "3", "2.50"},
        {"<Decimal>true</Decimal><MaxValue>2.5</MaxValue>", "2.5", "2.5"},
        // Without a limit flag nothing is corrected; plain text is never checked.
        {"<WholeNumber>true</WholeNumber>", "99999", "99999"},
        {"", "-5", "-5"},
        // A maximum below the minimum wins.
        {"<WholeNumber>true</WholeNumber><MinValue>5</MinValue><MaxValue>2</MaxValue>", "3", "2"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(load(std::string("<Edit><Name>E</Name><Enabled>true</Enabled>") + c.settings +
                         "<DefaultText>" + c.text + "</DefaultText></Edit>"))
            << c.settings;
        GUIEdit* e = get<GUIEdit>("E");
        // Loading does not apply the limits, so an out-of-range default text is shown unchanged
        // until the field is checked.
        EXPECT_EQ(e->getText(), c.text) << c.settings;
        // A press outside runs the check.
        EXPECT_FALSE(layer->mouseDown(900, 600));
        // A corrected value is written anew: 3 over a decimal maximum of 2.5 becomes "2.50", with
        // two decimals. A value equal to the limit is not touched, so "2.5" keeps its form.
        EXPECT_EQ(e->getText(), c.after) << c.settings << " " << c.text;
        e->setText(c.text);
        // Unlike loading, setText runs the check at once, with no press needed.
        EXPECT_EQ(e->getText(), c.after) << c.settings << " setText " << c.text;
    }
}

TEST_F(WidgetTest, EditTypingNumbersAndText) {
    ASSERT_TRUE(load("<Edit><Name>N</Name><X>0</X><Y>0</Y><WholeNumber>true</WholeNumber><Enabled>true</Enabled>"
                     "</Edit><Edit><Name>T</Name><X>0</X><Y>100</Y><Enabled>true</Enabled></Edit>"));
    GUIEdit* n = get<GUIEdit>("N");
    GUIEdit* t = get<GUIEdit>("T");
    // An inactive field takes nothing.
    EXPECT_FALSE(n->charInput('1'));
    gui.sounds.clear();
    EXPECT_TRUE(layer->mouseDown(5, 5));
    EXPECT_EQ(gui.sounds, std::vector<std::string>{"EditClickSound"});
    EXPECT_TRUE(n->isActive());
    // Each character is consumed, even those a whole-number field refuses, so "a", "." and "-" do
    // not travel on to other widgets. Only 4 and 2 reach the text.
    for (int ch : std::initializer_list<int>{'4', 'a', '.', '-', '2'}) EXPECT_TRUE(layer->charInput(ch));
    EXPECT_EQ(n->getText(), "42");
    EXPECT_TRUE(layer->mouseDown(5, 105));
    // Pressing one field deactivates the other, so typed characters go to a single field.
    EXPECT_FALSE(n->isActive());
    // Space and tab are kept. Delete, escape, the control character 0x85, the surrogate 0xD800 and
    // 0x110000, which lies past the last Unicode code point, are dropped, so none of them reaches
    // the stored UTF-8 text.
    for (int ch : std::initializer_list<int>{'H', 'i', ' ', '\t', 0x7F, 0x1B, 0x85, 0xD800, 0x110000}) layer->charInput(ch);
    EXPECT_EQ(t->getText(), "Hi \t");
    // Every key is consumed while active; not while inactive.
    EXPECT_TRUE(t->keyDown(13));
    EXPECT_FALSE(n->keyDown(8));
}

TEST_F(WidgetTest, EditCaretWorksInCodePoints) {
    ASSERT_TRUE(load("<Edit><Name>E</Name><X>0</X><Y>0</Y><DefaultText>abc</DefaultText><PointSize>20</PointSize>"
                     "<Enabled>true</Enabled></Edit>"));
    GUIEdit* e = get<GUIEdit>("E");
    ASSERT_TRUE(layer->mouseDown(5, 5));
    // Caret at the start of "abc": backspace changes nothing; right moves after "a".
    for (int i = 0; i < 5; ++i) e->keyDown(37);
    // The caret is counted from the end of the text: 3 means that three code points follow it.
    // Five steps left stop at 3, the length of "abc", and moving right lowers the count.
    EXPECT_EQ(e->getCaret(), 3);
    e->keyDown(8);
    EXPECT_EQ(e->getText(), "abc");
    e->keyDown(39);
    EXPECT_EQ(e->getCaret(), 2);
    // Inserting before the caret leaves the count of 2 unchanged, so the next character again
    // lands in front of "bc".
    e->charInput(0xE9);     // é, two bytes
    e->charInput(0x20AC);   // €, three bytes
    e->charInput(0x1F600);  // four bytes
    // The literal is split before "bc" because b and c are hex digits and would otherwise be read
    // as part of the \x80 escape.
    EXPECT_EQ(e->getText(), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80" "bc");
    // Steps over the four-byte character just typed, so the backspace that follows hits the one
    // before it.
    e->keyDown(37);
    e->keyDown(8);  // deletes the three-byte character before the caret, whole
    EXPECT_EQ(e->getText(), "a\xC3\xA9\xF0\x9F\x98\x80" "bc");
    e->keyDown(39);
    e->keyDown(8);  // deletes the four-byte character
    EXPECT_EQ(e->getText(), "a\xC3\xA9" "bc");
    // The caret is measured over whole code points: "aé" is 2 points, 20 pixels.
    gui.backend->calls.clear();
    e->draw(0.0f);
    auto caret = gui.backend->callsOf("textTopLeft");
    ASSERT_EQ(caret.size(), 1u);
    EXPECT_EQ(caret[0].text, "|");
    EXPECT_FLOAT_EQ(caret[0].x, 20.0f);
    EXPECT_FLOAT_EQ(caret[0].y, -2.0f);
    auto text = gui.backend->callsOf("textInRect");
    ASSERT_EQ(text.size(), 1u);
    EXPECT_FLOAT_EQ(text[0].color.r, 1.0f);  // red while active
    EXPECT_EQ(text[0].flags, 0x11);
    // setText with a shorter text keeps the caret inside it.
    e->setText("");
    // With no text left the count must fall to 0; the old value would point in front of the start
    // of the text.
    EXPECT_EQ(e->getCaret(), 0);
    EXPECT_TRUE(e->charInput('z'));
    EXPECT_EQ(e->getText(), "z");
    // A centred field adds half the free width of the text rectangle:
    // 4 code points in a 112-pixel rectangle, caret after 2 of them.
    ASSERT_TRUE(load("<Edit><Name>C</Name><X>0</X><Y>0</Y><DefaultText>abcd</DefaultText><PointSize>20</PointSize>"
                     "<Centered>true</Centered><Enabled>true</Enabled></Edit>"));
    GUIEdit* c = get<GUIEdit>("C");
    ASSERT_TRUE(layer->mouseDown(5, 5));
    c->keyDown(37);
    c->keyDown(37);
    gui.backend->calls.clear();
    c->draw(0.0f);
    ASSERT_EQ(gui.backend->callsOf("textTopLeft").size(), 1u);
    // The four characters are 40 pixels wide in a rectangle of 112, which leaves 36 on each side.
    // The two characters before the caret add 20, so it is drawn at 56.
    EXPECT_FLOAT_EQ(gui.backend->callsOf("textTopLeft")[0].x, 20.0f + (112.0f - 40.0f) / 2.0f);
    EXPECT_EQ(gui.backend->callsOf("textInRect")[0].flags, 0x12);
}

TEST_F(WidgetTest, EditBlinkDefaultsAndDisabled) {
    ASSERT_TRUE(load("<Edit><Name>E</Name><X>0</X><Y>0</Y><Width>200</Width><Height>31</Height>"
                     "<DefaultText>Name</DefaultText><ClearDefault>true</ClearDefault><Enabled>true</Enabled></Edit>"
                     "<Edit><Name>Off</Name><X>0</X><Y>100</Y><DefaultText>x</DefaultText></Edit>"));
    GUIEdit* e = get<GUIEdit>("E");
    // The odd height of 31 is lowered to 30, as with the sizes of a panel.
    EXPECT_FLOAT_EQ(e->getHitRect().h, 30.0f);
    EXPECT_FLOAT_EQ(e->getTextRect().x, 4.0f);
    EXPECT_FLOAT_EQ(e->getTextRect().y, -1.0f);
    // The 4-pixel side slices are taken off both ends: 200 - 8 = 192, starting at x 4.
    EXPECT_FLOAT_EQ(e->getTextRect().w, 192.0f);
    ASSERT_TRUE(layer->mouseDown(5, 5));
    EXPECT_EQ(e->getText(), "");
    e->charInput('J');
    // A press outside deactivates the field, so the next one activates it again and would show a
    // second clearing of the text.
    layer->mouseDown(500, 500);
    ASSERT_TRUE(layer->mouseDown(5, 5));
    EXPECT_EQ(e->getText(), "J");  // the default is cleared only once
    // The caret blinks every 0.5 s while active; no point size gives size 0.
    EXPECT_TRUE(e->isCaretVisible());
    // The argument is the time since the last draw in seconds, and the field adds it up: after 0.3
    // the caret is still visible, after 0.6 the half second has passed and it is hidden.
    e->draw(0.3f);
    EXPECT_TRUE(e->isCaretVisible());
    e->draw(0.3f);
    EXPECT_FALSE(e->isCaretVisible());
    gui.backend->calls.clear();
    e->draw(0.0f);
    ASSERT_EQ(gui.backend->callsOf("textInRect").size(), 1u);
    EXPECT_FLOAT_EQ(gui.backend->callsOf("textInRect")[0].size, 0.0f);
    // The frame is nine slices; the hidden caret does not affect them.
    EXPECT_EQ(gui.backend->callsOf("sprite").size(), 9u);
    // A disabled field plays the disabled click and is not taken.
    gui.sounds.clear();
    EXPECT_FALSE(layer->mouseDown(5, 105));
    EXPECT_EQ(gui.sounds, std::vector<std::string>{"DisabledClickSound"});
    EXPECT_FALSE(get<GUIEdit>("Off")->mouseUp(5, 105));
    EXPECT_TRUE(e->mouseUp(5, 5));
}

// Radio buttons and groups ---------------------------------------------------------------

TEST_F(WidgetTest, RadioGroupKeepsOneSelection) {
    ASSERT_TRUE(load("<Dialog><X>100</X><Y>100</Y><Enabled>true</Enabled><RadioGroup><Name>G</Name>"
                     "<RadioButton><Name>R1</Name><X>0</X><Y>0</Y><Selected>true</Selected></RadioButton>"
                     "<RadioButton><Name>R2</Name><X>20</X><Y>0</Y></RadioButton>"
                     "<RadioButton><Name>R3</Name><X>40</X><Y>0</Y></RadioButton></RadioGroup></Dialog>"));
    GUIRadioButton* r1 = get<GUIRadioButton>("R1");
    GUIRadioButton* r3 = get<GUIRadioButton>("R3");
    // Placed relative to the group's parent.
    EXPECT_FLOAT_EQ(r3->getDestination().x, 140.0f);
    EXPECT_FLOAT_EQ(r1->getSource().x, 30.0f);
    EXPECT_TRUE(layer->mouseDown(141, 101));
    // The selection changes on the press already, before the release is sent, and R1 loses its own
    // at the same moment.
    EXPECT_TRUE(r3->isSelected());
    EXPECT_FALSE(r1->isSelected());
    EXPECT_EQ(gui.sounds, std::vector<std::string>{"RadioClickSound"});
    EXPECT_TRUE(layer->mouseUp(0, 0));
    EXPECT_FLOAT_EQ(r3->getSource().x, 40.0f);  // frame 4
    EXPECT_FLOAT_EQ(r1->getSource().x, 0.0f);
    EXPECT_FLOAT_EQ(get<GUIRadioButton>("R2")->getSource().x, 0.0f);
    EXPECT_EQ(posted(), (std::vector<Posted>{{"R3", 10}, {"R3", 11}}));
    EXPECT_TRUE(gui.root->sendMessage("Q", "R3", GUIMessageType::IsSelected));
    // This question gets false although the button has just taken a press, so the answer must not
    // be read as its enabled state.
    EXPECT_FALSE(gui.root->sendMessage("Q", "R3", GUIMessageType::IsEnabled));
    EXPECT_FALSE(gui.root->sendMessage("Q", "R1", GUIMessageType::IsSelected));
    for (int i = 0; i < 3; ++i) {
        // The buttons start at 100, 120 and 140, so each round presses one pixel inside the next
        // button. Exactly one may be selected after each round.
        layer->mouseDown(101 + 20 * i, 101);
        layer->mouseUp(0, 0);
        int selected = 0;
        for (const char* n : {"R1", "R2", "R3"}) selected += get<GUIRadioButton>(n)->isSelected() ? 1 : 0;
        EXPECT_EQ(selected, 1);
    }
}

TEST_F(WidgetTest, DisabledRadioButtonsKeepTheirState) {
    ASSERT_TRUE(load("<RadioGroup><Name>G</Name>"
                     "<RadioButton><Name>A</Name><X>0</X><Y>0</Y><Selected>true</Selected></RadioButton>"
                     "<RadioButton><Name>B</Name><X>20</X><Y>0</Y><Enabled>true</Enabled></RadioButton>"
                     "<RadioButton><Name>C</Name><X>40</X><Y>0</Y><Selected>true</Selected><Enabled>true</Enabled>"
                     "</RadioButton></RadioGroup>"));
    GUIRadioButton* a = get<GUIRadioButton>("A");
    GUIRadioButton* c = get<GUIRadioButton>("C");
    // Loaded disabled: frame 0 even though selected.
    EXPECT_FLOAT_EQ(a->getSource().x, 0.0f);
    // A and C are both loaded as selected, which the group lets stand. Pressing B then clears C,
    // which is enabled, but not A, which is disabled, so two buttons stay selected.
    EXPECT_TRUE(layer->mouseDown(21, 1));
    layer->mouseUp(0, 0);
    EXPECT_TRUE(gui.root->sendMessage("Q", "A", GUIMessageType::IsSelected));
    EXPECT_TRUE(gui.root->sendMessage("Q", "B", GUIMessageType::IsSelected));
    EXPECT_FALSE(c->isSelected());
    gui.drain();
    // A press on a disabled one: the disabled click, nothing posted, not consumed.
    gui.sounds.clear();
    EXPECT_FALSE(layer->mouseDown(1, 1));
    EXPECT_EQ(gui.sounds, std::vector<std::string>{"DisabledClickSound"});
    EXPECT_TRUE(posted().empty());
    // Disabling a selected button shows frame 5, enabling it frame 3.
    a->setEnabled(false);
    // Disabling through setEnabled does show the selection, in contrast to the frame 0 seen after
    // loading the same button as disabled.
    EXPECT_FLOAT_EQ(a->getSource().x, 50.0f);
    a->setEnabled(true);
    EXPECT_FLOAT_EQ(a->getSource().x, 30.0f);
    // Outside a group a press keeps the flag.
    ASSERT_TRUE(load("<RadioButton><Name>Solo</Name><Enabled>true</Enabled></RadioButton>"));
    EXPECT_TRUE(layer->mouseDown(1, 1));
    // The press is taken, but it is the group that moves a selection; a button on its own stays
    // unselected.
    EXPECT_FALSE(get<GUIRadioButton>("Solo")->isSelected());
}

}  // namespace
