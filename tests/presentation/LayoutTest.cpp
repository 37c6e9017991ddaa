// Layout files, the element tree, alignment, the name registry and messages
// sent by name, against a recording draw back end.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "RecordingBackend.h"
#include "tests/support/TestSupport.h"
#include "presentation/gui/GUIButton.h"
#include "presentation/gui/GUICheckBox.h"
#include "presentation/gui/GUIDialog.h"
#include "presentation/gui/GUIEdit.h"
#include "presentation/gui/GUIElement.h"
#include "presentation/gui/GUIElementRegistry.h"
#include "presentation/gui/GUIEnvironment.h"
#include "presentation/gui/GUILabel.h"
#include "presentation/gui/GUILayer.h"
#include "presentation/gui/GUIRadioButton.h"
#include "presentation/gui/GUIRoot.h"
#include "presentation/gui/GUIToggleButton.h"

using namespace player;

namespace {

// Loads layouts from XML text and looks their widgets up by name in gui.root. The tests hold their
// layers in local variables, which are destroyed before the members here, so widgets can still
// leave the registry while the root exists.
class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::resetLog();
        // A fatal failure in SetUp() keeps the test body from running, so the tests can use the
        // manager without checking it.
        ASSERT_TRUE(gui.manager);
    }
    // Writes to the same path each time; only the returned layer matters afterwards. The result is
    // null when the layout is refused. The caller must keep it, since releasing it destroys the
    // widgets and takes their names out of the registry.
    std::shared_ptr<GUILayer> load(const std::string& xml) {
        std::string path = dir.file("layout.xml");
        testsupport::writeText(path, xml);
        return GUILayer::create(nullptr, path);
    }
    testsupport::TempDir dir;
    guitest::GUIFixture gui;
};

TEST_F(LayoutTest, SampleLayoutLoadsEveryWidgetKindNamedAndPlaced) {
    std::shared_ptr<GUILayer> layer =
        GUILayer::create(nullptr, std::string(TESS_WORKDIR) + "/GUI/SampleLayout.xml");
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->getName(), "SampleLayer");
    // 900 wide, centred in 1280: (1280 - 900) / 2.
    EXPECT_FLOAT_EQ(layer->absX, 190.0f);
    EXPECT_FLOAT_EQ(layer->absY, 60.0f);

    // Maps widget names to type names. The layer is listed too, as it enters its own name in the
    // same registry as its children.
    const std::map<std::string, std::string> expected = {
        {"SampleDialog", "GUIDialog"}, {"SampleTitle", "GUILabel"},        {"NameEdit", "GUIEdit"},
        {"RoundsEdit", "GUIEdit"},     {"DistanceEdit", "GUIEdit"},        {"ShowShots", "GUICheckBox"},
        {"ShowShotsButton", "GUIToggleButton"}, {"ZoomToggle", "GUIToggleButton"}, {"LaneGroup", "GUIRadioGroup"},
        {"Lanes1", "GUIRadioButton"},  {"Lanes5", "GUIRadioButton"},       {"SampleOK", "GUIButton"},
        {"SampleCancel", "GUIButton"}, {"SampleDisabled", "GUIButton"},    {"SampleLayer", "GUILayer"}};
    for (const auto& [name, type] : expected) {
        GUIElement* e = gui.root->find(name);
        // Fatal, because the next line uses the pointer.
        ASSERT_NE(e, nullptr) << name;
        EXPECT_EQ(e->getTypeName(), type) << name;
    }
    // Positions are relative to the parent; radio buttons to the group's parent.
    GUIElement* ok = gui.root->find("SampleOK");
    EXPECT_FLOAT_EQ(ok->absX, 190.0f + 520.0f);
    EXPECT_FLOAT_EQ(ok->absY, 60.0f + 520.0f);
    EXPECT_FLOAT_EQ(gui.root->find("Lanes3")->absX, 190.0f + 230.0f);
    // The enabled panel enables its children; the button outside it stays disabled.
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_FALSE(gui.root->find("SampleDisabled")->isEnabled());
    // For these queries the result of sendMessage() is the answer itself, so true means that the
    // layout's selected and checked states were taken over.
    EXPECT_TRUE(gui.root->sendMessage("Test", "Lanes1", GUIMessageType::IsSelected));
    EXPECT_TRUE(gui.root->sendMessage("Test", "ShowShots", GUIMessageType::IsChecked));

    layer->draw(0.0f);
    // Only asks that sprites and text reached the back end at all, so the sample layout can change
    // without breaking this test.
    EXPECT_FALSE(gui.backend->callsOf("sprite").empty());
    EXPECT_FALSE(gui.backend->callsOf("textInRect").empty());
}

TEST_F(LayoutTest, EveryElementTypeRegistersTheSettingsOfItsLayoutElement) {
    // The settings each layout element reads, in their exact case; any other
    // child is ignored by a widget and made a widget by a container.
    using Tags = std::set<std::string>;
    const Tags common = {"X", "Y", "Name", "Enabled"};
    // Takes the set by value, so each call adds the four shared settings to a copy of its own.
    auto with = [&](Tags more) {
        more.insert(common.begin(), common.end());
        return more;
    };
    // The sets must match exactly: a setting that was added fails the test just like one that was
    // lost. RadioGroup takes only a name, so even an X inside it is treated as a widget, which
    // makes such a layout fail to load.
    const std::map<std::string, Tags> expected = {
        {"Button", with({"AlignX", "AlignY", "Text", "Color", "PointSize", "Resource"})},
        {"CheckBox", with({"AlignX", "Text", "Color", "PointSize", "Checked"})},
        {"Dialog", with({"Width", "Height", "Alpha", "Hidden"})},
        {"Edit", with({"Width", "Height", "DefaultText", "ClearDefault", "Color", "PointSize", "Centered", "Decimal",
                       "WholeNumber", "MinValue", "MaxValue"})},
        {"Label", with({"Text", "TranslateInput", "Color", "ShadowColor", "PointSize", "AlignX", "AlignY", "Shadow",
                        "ShadowOffset"})},
        {"RadioButton", with({"Text", "Color", "PointSize", "Selected", "Resource"})},
        {"RadioGroup", {"Name"}},
        {"ToggleButton", with({"Type", "Toggled"})},
    };
    for (const auto& [type, tags] : expected) {
        const GUIElementType* registered = GUIElementRegistry::find(type);
        ASSERT_NE(registered, nullptr) << type;
        Tags actual;
        for (const auto& property : registered->properties) actual.insert(property.first);
        EXPECT_EQ(actual, tags) << type;
    }
    // The layer is the root of a layout and not a registered element, so its settings come from
    // its own function.
    Tags layer;
    for (const auto& property : GUILayer::properties()) layer.insert(property.first);
    EXPECT_EQ(layer, with({"Width", "Height", "AlignX", "AlignY"}));
    // Lookup is case-sensitive and goes by the layout's tag names, not by class names.
    EXPECT_EQ(GUIElementRegistry::find("button"), nullptr);
    EXPECT_EQ(GUIElementRegistry::find("GUILayer"), nullptr);
}

TEST_F(LayoutTest, LayerAlignmentFollowsDocumentOrder) {
    struct Case {
        const char* settings;
        float absX;
        float absY;
    };
    // The window is 1280 x 720. An alignment is worked out when its tag is read, from the position
    // and size known by then: with the width first, (1280 - 200) / 2 = 540; with the width last,
    // 1280 / 2 = 640. The vertical centre case gives (720 - 100) / 2 + 10 = 320.
    const Case cases[] = {
        // Centre before the width: centred as if the width were 0.
        {"<AlignX>Center</AlignX><Width>200</Width>", 640.0f, 0.0f},
        {"<Width>200</Width><AlignX>Center</AlignX>", 540.0f, 0.0f},
        // "Center" adds x to the centred position.
        {"<X>30</X><Width>200</Width><AlignX>Center</AlignX>", 570.0f, 0.0f},
        // Without a parent, "Right" puts the right edge x pixels left of the window's.
        {"<X>30</X><Width>200</Width><AlignX>Right</AlignX>", 1280.0f - 230.0f, 0.0f},
        {"<X>30</X><Width>200</Width><AlignX>Left</AlignX>", 30.0f, 0.0f},
        {"<Y>10</Y><Height>100</Height><AlignY>Bottom</AlignY>", 0.0f, 720.0f - 110.0f},
        {"<Y>10</Y><Height>100</Height><AlignY>Center</AlignY>", 0.0f, 320.0f},
        // Another text changes nothing.
        {"<X>30</X><Width>200</Width><AlignX>Middle</AlignX>", 30.0f, 0.0f},
    };
    for (const Case& c : cases) {
        std::shared_ptr<GUILayer> layer = load(std::string("<L>") + c.settings + "</L>");
        ASSERT_TRUE(layer) << c.settings;
        EXPECT_FLOAT_EQ(layer->absX, c.absX) << c.settings;
        EXPECT_FLOAT_EQ(layer->absY, c.absY) << c.settings;
    }
}

TEST_F(LayoutTest, WindowSizeComesFromTheProgram) {
    // Must precede the load, as alignment is computed while the file is read: 1920 - 200 = 1720,
    // where a width of 1280 would give 1080.
    setGUIWindowSize(1920, 1080);
    std::shared_ptr<GUILayer> layer = load("<L><Width>200</Width><AlignX>Right</AlignX></L>");
    ASSERT_TRUE(layer);
    EXPECT_FLOAT_EQ(layer->absX, 1720.0f);
}

TEST_F(LayoutTest, BadLayoutsFailWithALogEntry) {
    struct Case {
        const char* what;
        const char* xml;
        const char* logged;
    };
    // The last column is searched for as part of a log entry. Dialog has no AlignX setting and is
    // a container, so the tag is taken for a child widget and reported as an unknown element; the
    // same happens to Foo in the radio group.
    const Case cases[] = {
        {"unknown element", "<L><Slider><X>1</X></Slider></L>", "Unknown GUI element \"Slider\""},
        {"not well-formed", "<L><Label></L>", "is not well-formed"},
        {"empty file", "", "is not well-formed"},
        {"missing sprite", "<L><Button><Resource>Nope</Resource></Button></L>", "element \"Button\""},
        {"lower-case tag", "<L><button><X>1</X></button></L>", "Unknown GUI element \"button\""},
        {"dialog with an alignment", "<L><Dialog><AlignX>Center</AlignX></Dialog></L>",
         "Unknown GUI element \"AlignX\""},
        {"bad radio group child", "<L><RadioGroup><Foo>1</Foo></RadioGroup></L>", "Unknown GUI element \"Foo\""},
    };
    for (const Case& c : cases) {
        // Clears the log for each case, so an entry left by an earlier one cannot satisfy the
        // search.
        testsupport::resetLog();
        EXPECT_FALSE(load(c.xml)) << c.what;
        EXPECT_TRUE(testsupport::logContains(c.logged)) << c.what << "\n" << testsupport::logPage();
    }
    testsupport::resetLog();
    // A file that cannot be read is reported differently from an empty one, which counts as not
    // well-formed.
    EXPECT_FALSE(GUILayer::create(nullptr, dir.file("missing.xml")));
    EXPECT_TRUE(testsupport::logContains("Unable to read GUI layout"));
}

TEST_F(LayoutTest, AToggleButtonWithoutItsSpriteFailsTheLayoutWithNothingLogged) {
    // The first layout names no sprite and the second names one that is not in the atlas. Both are
    // refused, so a toggle button has no default sprite to fall back on.
    const char* cases[] = {
        "<L><ToggleButton><X>1</X></ToggleButton></L>",
        "<L><ToggleButton><Type>Nope</Type></ToggleButton></L>",
    };
    for (const char* xml : cases) {
        testsupport::resetLog();
        EXPECT_FALSE(load(xml)) << xml;
        // A push button with a missing sprite is logged by element name; here the null layer is
        // the only sign of failure, so code that loads layouts has to test the result.
        EXPECT_FALSE(testsupport::logContains("Error: ")) << xml << "\n" << testsupport::logPage();
    }
}

TEST_F(LayoutTest, DeclarationOrCommentBeforeTheRootGivesAnEmptyLayer) {
    // The first node is read as the root: a declaration or comment has no
    // settings and no widgets, so the layer loads empty, with a log entry.
    const char* cases[] = {
        "<?xml version=\"1.0\"?><L><Name>Named</Name><X>40</X><Label><Name>Inside</Name></Label></L>",
        "<!-- c --><L><Name>Named</Name><Button><Name>Inside</Name></Button></L>",
    };
    for (const char* xml : cases) {
        testsupport::resetLog();
        std::shared_ptr<GUILayer> layer = load(xml);
        // The layer is not null in this case, so a caller cannot tell it from a proper load by the
        // pointer; the log entry is what gives it away.
        ASSERT_TRUE(layer) << xml;
        EXPECT_TRUE(layer->getChildren().empty()) << xml;
        // The L element's own name and its X of 40 are not read either, which shows that the whole
        // element is passed over and not just its children.
        EXPECT_EQ(layer->getName(), "") << xml;
        EXPECT_FLOAT_EQ(layer->absX, 0.0f) << xml;
        EXPECT_EQ(gui.root->find("Inside"), nullptr) << xml;
        EXPECT_TRUE(testsupport::logContains("does not begin with its root element")) << xml;
    }
}

TEST_F(LayoutTest, OddButWellFormedLayoutsLoadWithoutHarm) {
    struct Case {
        const char* what;
        const char* xml;
        bool loads;
    };
    // The last two cases are refused for the same reason: RadioGroup has no X setting and Dialog
    // has no Text setting, so a container takes each of them for an unknown widget. Odd numbers,
    // in contrast, never stop a load here.
    const Case cases[] = {
        {"huge and negative sizes", "<L><Dialog><Width>1e30</Width><Height>-7</Height></Dialog>"
                                    "<Edit><Width>-1e30</Width><Height>nan</Height></Edit></L>", true},
        {"numbers out of range", "<L><X>1e999</X><Label><ShadowOffset>99999999999</ShadowOffset></Label></L>", true},
        {"markup inside a value", "<L><Label><Text><b>bold</b></Text><Name><i/></Name></Label></L>", true},
        {"attributes are not read", "<L X=\"5\"><Button Name=\"B\"/></L>", true},
        {"group inside a group", "<L><RadioGroup><RadioGroup><RadioButton><X>1</X></RadioButton></RadioGroup>"
                                 "</RadioGroup></L>", true},
        {"centred check box in a group", "<L><RadioGroup><CheckBox><AlignX>Center</AlignX><Text>x</Text>"
                                         "</CheckBox></RadioGroup></L>", true},
        {"position in a radio group", "<L><RadioGroup><X>4</X></RadioGroup></L>", false},
        {"widget settings in a panel", "<L><Dialog><Text>x</Text></Dialog></L>", false},
    };
    for (const Case& c : cases) {
        std::shared_ptr<GUILayer> layer = load(c.xml);
        EXPECT_EQ(static_cast<bool>(layer), c.loads) << c.what;
        // A refused layout gives no layer to exercise.
        if (!layer) continue;
        // Drawing, input and release go through without harm.
        layer->draw(0.1f);
        // The results are left unchecked, since what counts is that the calls return. The press
        // comes before the keys so that a field under it can become active and take them, and the
        // release comes last to end the press.
        layer->mouseDown(5, 5);
        layer->charInput('x');
        layer->keyDown(8);
        layer->mouseUp(5, 5);
    }
}

TEST_F(LayoutTest, MalformedValuesLogAndFallBack) {
    std::shared_ptr<GUILayer> layer =
        load("<L><X>abc</X><Enabled>yes</Enabled><Label><Name>A</Name><Color>red0x</Color><PointSize>big</PointSize>"
             "</Label><Button/><Label></Label></L>");
    ASSERT_TRUE(layer);
    // "abc" is no number and reads as 0, and the layout still loads.
    EXPECT_FLOAT_EQ(layer->x, 0.0f);
    // "yes" is not accepted as true, so the layer ends up disabled.
    EXPECT_FALSE(layer->enabled);
    EXPECT_TRUE(testsupport::logContains("convertStringToFloat: Error"));
    EXPECT_TRUE(testsupport::logContains("convertHexStringToUnsigned32: Error"));
    // Children without content are ignored: only the named label was made.
    ASSERT_EQ(layer->getChildren().size(), 1u);
    // static_cast does not check the type; it relies on the layout above giving the name A to a
    // label.
    auto* label = static_cast<GUILabel*>(gui.root->find("A"));
    ASSERT_NE(label, nullptr);
    // "red0x" is no hexadecimal number, and the colour that comes out has zero alpha.
    EXPECT_FLOAT_EQ(label->getColor().a, 0.0f);
    // "big" gives 0 and not some default size: a malformed value replaces the default with zero.
    EXPECT_FLOAT_EQ(label->getPointSize(), 0.0f);
}

TEST_F(LayoutTest, NameRegistryFirstWinsRenamesAndDestruction) {
    // The layout uses the name Same twice. Both labels are created and keep the name, but only the
    // first can be found by it.
    std::shared_ptr<GUILayer> layer = load(
        "<L><Label><Name>Same</Name><Text>first</Text></Label><Label><Name>Same</Name><Text>second</Text></Label>"
        "<Label><Name>Old</Name></Label></L>");
    ASSERT_TRUE(layer);
    EXPECT_EQ(gui.root->find("Same")->getText(), "first");
    // Setting a text by name goes through the same lookup, so the second label keeps its own text.
    gui.root->setText("Same", "changed");
    EXPECT_EQ(layer->getChildren()[0]->getText(), "changed");
    EXPECT_EQ(layer->getChildren()[1]->getText(), "second");

    // A plain pointer into the layer, usable as long as the layer is held; it serves below to show
    // that the rename kept the same object.
    GUIElement* old = gui.root->find("Old");
    old->setName("New");
    EXPECT_EQ(gui.root->find("Old"), nullptr);
    EXPECT_EQ(gui.root->find("New"), old);

    // Messages and texts for names that are not registered.
    EXPECT_FALSE(gui.root->sendMessage("M", "Nobody", GUIMessageType::Enable));
    // Nothing to check afterwards: an unknown name must simply have no effect.
    gui.root->setText("Nobody", "x");

    // Names go into whichever root is active; a destroyed widget is never handed out.
    std::shared_ptr<GUIRoot> other = GUIRoot::create();
    // From here on, names are entered in the other root, while widgets already in gui.root stay
    // there.
    gui.manager->setActiveRoot(other);
    std::shared_ptr<GUILayer> second = load("<L><Label><Name>Other</Name></Label></L>");
    EXPECT_NE(other->find("Other"), nullptr);
    EXPECT_EQ(gui.root->find("Other"), nullptr);
    // Releasing the only holder of the layer destroys its widgets, and each takes its name out on
    // the way.
    second.reset();
    EXPECT_EQ(other->find("Other"), nullptr);

    // A widget renamed under another root leaves its old name in the first
    // one; destroying it takes both names out.
    gui.manager->setActiveRoot(gui.root);
    std::shared_ptr<GUILayer> third = load("<L><Label><Name>Moving</Name></Label></L>");
    gui.manager->setActiveRoot(other);
    third->getChildren()[0]->setName("Moved");
    // One widget is now listed in two roots under two names, and both entries lead to the same
    // object.
    EXPECT_EQ(gui.root->find("Moving"), third->getChildren()[0].get());
    EXPECT_EQ(other->find("Moved"), third->getChildren()[0].get());
    // Both entries must go with the widget. The registry hands out plain pointers, so one left
    // behind would lead to freed memory.
    third.reset();
    EXPECT_EQ(gui.root->find("Moving"), nullptr);
    EXPECT_EQ(other->find("Moved"), nullptr);
    gui.manager->setActiveRoot(gui.root);
    layer.reset();
    EXPECT_EQ(gui.root->find("Same"), nullptr);
    // Counts what is left in the first root after all three layers are gone. Zero means that
    // neither the renamed label nor the second holder of the name Same left an entry behind.
    EXPECT_EQ(gui.root->getControlMap()->size(), 0u);
}

TEST_F(LayoutTest, WithoutActiveRootNamesAreOnlyStored) {
    // Takes away the root for new names only; gui.root itself still exists and is asked below to
    // show that nothing was entered in it.
    gui.manager->setActiveRoot(nullptr);
    std::shared_ptr<GUILayer> layer = load("<L><Label><Name>Loose</Name></Label></L>");
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->getChildren()[0]->getName(), "Loose");
    EXPECT_EQ(gui.root->find("Loose"), nullptr);
}

TEST_F(LayoutTest, LayerPressFocusAndRelease) {
    std::shared_ptr<GUILayer> layer = load(
        "<L><Enabled>true</Enabled>"
        "<Edit><Name>E1</Name><X>0</X><Y>0</Y><Enabled>true</Enabled></Edit>"
        "<Edit><Name>E2</Name><X>0</X><Y>100</Y><Enabled>true</Enabled></Edit>"
        "<Button><Name>B</Name><X>300</X><Y>0</Y><Enabled>true</Enabled></Button></L>");
    ASSERT_TRUE(layer);
    // Plain pointers owned by the layer, which stays alive to the end of the test.
    GUIElement* e1 = gui.root->find("E1");
    GUIElement* e2 = gui.root->find("E2");
    GUIElement* b = gui.root->find("B");
    // E2 starts at y 100, so the point (10, 110) falls on it and misses E1 at the top.
    EXPECT_TRUE(layer->mouseDown(10, 110));
    EXPECT_FALSE(e1->isActive());
    EXPECT_TRUE(e2->isActive());
    // Keys go to the children in order until one consumes them: the active field.
    EXPECT_TRUE(layer->charInput('7'));
    EXPECT_EQ(e2->getText(), "7");
    // A press that nobody takes leaves every child inactive.
    EXPECT_FALSE(layer->mouseDown(1000, 600));
    EXPECT_FALSE(e1->isActive());
    EXPECT_FALSE(e2->isActive());
    // A hidden layer takes no press and changes no focus.
    layer->mouseDown(10, 10);
    // Needed for the next check, which would mean nothing if E1 were not active before the layer
    // is hidden.
    ASSERT_TRUE(e1->isActive());
    layer->setHidden(true);
    // The point lies on E2, so a layer that ignored the hidden state would move the focus there.
    EXPECT_FALSE(layer->mouseDown(10, 110));
    EXPECT_TRUE(e1->isActive());
    // Releases reach every child, hidden layer or not.
    layer->setHidden(false);
    // Presses the button at (300, 0) while the layer is visible, so that there is a press to
    // release once it is hidden.
    EXPECT_TRUE(layer->mouseDown(310, 10));
    layer->setHidden(true);
    // The release comes at (0, 0), well off the button, and on a hidden layer. It must still
    // arrive, or the button would stay pressed when the layer is shown again.
    EXPECT_TRUE(layer->mouseUp(0, 0));
    EXPECT_FALSE(static_cast<GUIButton*>(b)->isPressed());
    // Hidden layers draw nothing.
    gui.backend->calls.clear();
    layer->draw(0.0f);
    // The recorded calls were cleared just before the draw, so the list holds only what this draw
    // produced.
    EXPECT_TRUE(gui.backend->calls.empty());
}

TEST_F(LayoutTest, BaseMessagesAndEnabledQueries) {
    // One widget of each kind, all enabled, so differences in the answers come from the classes.
    // The toggle button names its sprite through Type, as it cannot load without one.
    std::shared_ptr<GUILayer> layer = load(
        "<L><Label><Name>Lab</Name><Enabled>true</Enabled></Label>"
        "<Button><Name>Btn</Name><Enabled>true</Enabled></Button>"
        "<ToggleButton><Name>Tog</Name><Type>ToggleButton</Type><Enabled>true</Enabled></ToggleButton>"
        "<CheckBox><Name>Chk</Name><Enabled>true</Enabled></CheckBox>"
        "<RadioButton><Name>Rad</Name><Enabled>true</Enabled></RadioButton></L>");
    ASSERT_TRUE(layer);
    // IsEnabled: the base answer for labels and push buttons; the classes with
    // messages of their own answer false when the base answered true.
    const std::map<std::string, bool> enabledAnswer = {
        {"Lab", true}, {"Btn", true}, {"Tog", false}, {"Chk", false}, {"Rad", false}};
    // For toggle buttons, check boxes and radio buttons a false answer does not mean disabled: all
    // five widgets are enabled here. Code that needs the real state has to ask isEnabled().
    for (const auto& [name, answer] : enabledAnswer)
        EXPECT_EQ(gui.root->sendMessage("Q", name, GUIMessageType::IsEnabled), answer) << name;

    GUIElement* lab = gui.root->find("Lab");
    // Activate and Deactivate answer true when carried out, while IsActive answers with the state
    // itself, so the same result type carries two meanings.
    EXPECT_TRUE(gui.root->sendMessage("Q", "Lab", GUIMessageType::Activate));
    EXPECT_TRUE(gui.root->sendMessage("Q", "Lab", GUIMessageType::IsActive));
    EXPECT_TRUE(gui.root->sendMessage("Q", "Lab", GUIMessageType::Deactivate));
    EXPECT_FALSE(gui.root->sendMessage("Q", "Lab", GUIMessageType::IsActive));
    // Hide and Show answer false although they take effect, so the outcome has to be read from the
    // widget and not from the result.
    EXPECT_FALSE(gui.root->sendMessage("Q", "Lab", GUIMessageType::Hide));
    EXPECT_TRUE(lab->isHidden());
    EXPECT_FALSE(gui.root->sendMessage("Q", "Lab", GUIMessageType::Show));
    EXPECT_FALSE(lab->isHidden());
    EXPECT_FALSE(gui.root->sendMessage("Q", "Lab", GUIMessageType::IsSelected));
    // A bare number that the label does not know gets the same false answer as a query meant for
    // another kind of widget.
    EXPECT_FALSE(gui.root->sendMessage("Q", "Lab", 99));
    // SetAlpha: without an argument nothing changes; bad text reads as 0.
    EXPECT_FALSE(gui.root->sendMessage("Q", "Lab", GUIMessageType::SetAlpha, {"0.25"}));
    EXPECT_FLOAT_EQ(lab->alpha, 0.25f);
    gui.root->sendMessage("Q", "Lab", GUIMessageType::SetAlpha);
    EXPECT_FLOAT_EQ(lab->alpha, 0.25f);
    // Unlike a missing argument, unreadable text does change the value: "dim" replaces 0.25 with 0
    // and makes the label fully transparent.
    gui.root->sendMessage("Q", "Lab", GUIMessageType::SetAlpha, {"dim"});
    EXPECT_FLOAT_EQ(lab->alpha, 0.0f);
    // Disable plays the (unloaded) disable sound; Enable answers true.
    gui.sounds.clear();
    // The sound list was emptied just before, so the exact comparison below also shows that a
    // single sound was asked for.
    EXPECT_TRUE(gui.root->sendMessage("Q", "Lab", GUIMessageType::Disable));
    EXPECT_FALSE(lab->isEnabled());
    EXPECT_EQ(gui.sounds, std::vector<std::string>{"DisableSound"});
    // A message sent by name bypasses the queue.
    EXPECT_TRUE(gui.drain().empty());
}

}  // namespace
