// The page kit: files found at run time under the user-interface folder,
// element names, handlers connected by name, list models whose roles are the
// records' properties, the main window's page switch and dialogs, and the
// "C" numeric locale.
#include <gtest/gtest.h>

#include "platform/qtkit/Application.h"
#include "platform/qtkit/Elements.h"
#include "platform/qtkit/MainWindowBase.h"
#include "platform/qtkit/NotifierBase.h"
#include "platform/qtkit/ObservableCollection.h"
#include "platform/qtkit/UiLoader.h"
#include "tests/qtkit/KitTestPage.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <clocale>
#include <cstdio>
#include <functional>

using testsupport::writeText;

namespace {

// One application serves every test in the program, so what a test leaves in it has to be undone
// in TearDown.
std::unique_ptr<kit::Application> gApplication;

class KitEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Qt's application classes keep referring to argc and argv, so these must live as long as
        // the application and cannot be plain locals. The list ends with a null pointer, as in
        // main.
        static int argc = 1;
        static char name[] = "qtkit_test";
        static char* argv[] = {name, nullptr};
        gApplication = std::make_unique<kit::Application>(argc, argv, "UI");
        // The name has to match the "Varnels.KitTestPage" written in the window file; otherwise
        // that file could not be loaded.
        kit::Application::registerElement<KitTestPage>("KitTestPage");
        kit::Application::registerDataType<KitTestRecord>("KitTestRecord");
    }
    // Destroys the application at the end of the run instead of leaving it to the destruction of
    // globals, whose order across source files is not fixed.
    void TearDown() override { gApplication.reset(); }
};

// Runs during static initialisation, so the environment is registered before any test starts.
// GoogleTest takes ownership of the object and deletes it; the variable exists only to make the
// call.
[[maybe_unused]] ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new KitEnvironment);

// The objectName values are the names the tests look up, and "First" and "Second" are the pages
// handed to MainWindowBase. Each events property maps an event to the name of a handler. Renaming
// an element here breaks the lookups in the tests.
const char* const kWindowFile = R"(import QtQuick
import QtQuick.Controls
import Varnels 1.0 as Varnels
Item {
    anchors.fill: parent
    property string title: "Kit Test"
    property int windowWidth: 640
    property int windowHeight: 480
    Varnels.KitTestPage { objectName: "First"; anchors.fill: parent; visible: true }
    Item { objectName: "Second"; anchors.fill: parent; visible: false }
    Rectangle { objectName: "ConfirmationDialog"; visible: false
        Text { objectName: "ConfirmationMessage" }
        Button { objectName: "YesButton"; property var events: ({ Click: "OnYesClick" }) }
        Button { objectName: "NoButton"; property var events: ({ Click: "OnNoClick" }) }
    }
    Rectangle { objectName: "InfoDialog"; visible: false
        Text { objectName: "InfoMessage" }
        Button { objectName: "InfoButton"; property var events: ({ Click: "OnInfoButtonClick" }) }
    }
}
)";

// The "Unknown" button names a handler that the page does not have, so that the failed connection
// can be found in the log. The list starts with currentIndex -1, so choosing a row is a real
// change. Of the two boxes only "Number" holds its typing; "Other" is there to take the focus.
const char* const kPageFile = R"(import QtQuick
import QtQuick.Controls
Item {
    anchors.fill: parent
    Button { objectName: "Press"; property var events: ({ Click: "OnPress" }) }
    Button { objectName: "Unknown"; property var events: ({ Click: "OnNothing" }) }
    ListView {
        objectName: "Records"
        width: 200; height: 200
        currentIndex: -1
        model: dataContext
        property var events: ({ SelectionChanged: "OnPick" })
        delegate: Text { objectName: "row" + index; text: model.Name + "/" + model.Description }
    }
    TextField { objectName: "Number"; y: 210; width: 100; property bool holdsTyping: true
        property var events: ({ TextChanged: "OnNumber" }) }
    TextField { objectName: "Other"; y: 250; width: 100 }
}
)";

class RecordHolder : public kit::NotifierBase {
public:
    kit::ObservableCollection<KitTestRecord> records;
};

class KitTest : public ::testing::Test {
protected:
    // The application looks for its files in the relative folder "UI", so the current folder must
    // be the temporary one before a window loads. Both files are written anew for each test, which
    // lets a test replace one with a broken version.
    void SetUp() override {
        testsupport::resetLog();
        cwd = std::make_unique<testsupport::ScopedCwd>(dir.path());
        writeText(dir.file("UI/KitTestWindow.qml"), kWindowFile);
        writeText(dir.file("UI/KitTestPage.qml"), kPageFile);
        kit::Application::clearFailure();
    }
    void TearDown() override {
        // The test's body has returned by now, and the records it used as context were locals.
        // Clearing the context keeps later pages from referring to a destroyed list.
        gApplication->setDataContext(nullptr);
        kit::Application::clearFailure();
    }
    testsupport::TempDir dir;
    std::unique_ptr<testsupport::ScopedCwd> cwd;
};

}  // namespace

TEST_F(KitTest, APageLoadsItsOwnFileAndConnectsItsHandlersByName) {
    RecordHolder holder;
    holder.records.add(new KitTestRecord("Alpha", "first"));
    holder.records.add(new KitTestRecord("Bravo", "second"));
    // Set before the window loads, so the page's list finds its records when it is created.
    gApplication->setDataContext(&holder.records);

    kit::MainWindowBase window("KitTestWindow", {"First", "Second"});
    ASSERT_TRUE(window.load(gApplication->engine()));
    EXPECT_EQ(window.title(), "Kit Test");
    auto* page = qobject_cast<KitTestPage*>(window.findElement("First"));
    ASSERT_NE(page, nullptr);
    // Loading the page must run its initialisation exactly once.
    EXPECT_EQ(page->initializedCount, 1);
    EXPECT_EQ(page->findElement("Missing"), nullptr);
    // Elements of the page are found within the page, not through the window's handlers.
    EXPECT_TRUE(testsupport::logContains("Unable to connect Click to OnNothing"));

    EXPECT_TRUE(kit::click(page->findElement("Press")));
    kit::setSelectedIndex(page->findElement("Records"), 1);
    // A handler can also be run directly by its name; the result tells whether the name is known.
    EXPECT_TRUE(page->invokeHandler("OnPress"));
    EXPECT_FALSE(page->invokeHandler("OnNothing"));
    // The calls appear in order: the click, the selection of row 1, then the direct call. The
    // unknown name adds nothing.
    EXPECT_EQ(page->calls, (std::vector<std::string>{"OnPress", "OnPick", "OnPress"}));

    // The delegates read the records' properties as roles.
    QObject* list = page->findElement("Records");
    EXPECT_EQ(kit::itemCount(list), 2);
    auto* view = qobject_cast<QQuickItem*>(list);
    // A ListView keeps its rows under this inner item, not directly under itself. Other helper
    // items may live there too, hence the check for names starting with "row".
    QQuickItem* contentItem = view->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(contentItem, nullptr);
    QStringList rows;
    for (QQuickItem* child : contentItem->childItems()) {
        if (child->objectName().startsWith("row")) rows << kit::text(child);
    }
    // The order of the child items need not be the order of the rows.
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"Alpha/first", "Bravo/second"}));

    // Hiding and showing the page reaches its handler.
    window.requestPage(1);
    window.renderFrame(0.0);
    window.requestPage(0);
    window.renderFrame(0.0);
    EXPECT_EQ(page->visibility, (std::vector<bool>{false, true}));
}

// A box that holds the author's typing: its handler sees the program's text at
// once and the typed text once, when editing ends, and never a value it only
// showed.
TEST_F(KitTest, ABoxThatHoldsTypingRaisesItsTextChangeWhenEditingEnds) {
    kit::MainWindowBase window("KitTestWindow", {"First", "Second"});
    ASSERT_TRUE(window.load(gApplication->engine()));
    window.show();
    // Keyboard focus needs a window that is really on the screen, so no key is sent before it is
    // exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* page = qobject_cast<KitTestPage*>(window.findElement("First"));
    ASSERT_NE(page, nullptr);
    auto* box = qobject_cast<QQuickItem*>(page->findElement("Number"));
    auto* other = qobject_cast<QQuickItem*>(page->findElement("Other"));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(other, nullptr);
    // The keys go to the window, which passes them to the item that has the focus, so a step has
    // to place the focus before it types.
    const auto type = [&](const char* keys) {
        for (const char* key = keys; *key; ++key) QTest::keyClick(&window, *key);
    };
    // The calls listed are those made during this step alone, as the record is cleared before each
    // one.
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> calls;
    };
    // Text and focus carry over from step to step, so the order matters. Ctrl+A selects "1.00",
    // which is why typing leaves "500" and not a mixture. Later the program's "2.00" replaces the
    // typed "7", and neither it nor the Enter that follows reaches the handler. The last step adds
    // "9" to that text, and Tab delivers "2.009".
    const Step steps[] = {
        {"the program's text", [&] { kit::setText(box, "1.00"); }, {"OnNumber 1.00"}},
        {"in and out, nothing typed", [&] { box->forceActiveFocus(); other->forceActiveFocus(); }, {}},
        {"typed key by key", [&] { box->forceActiveFocus(); QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier); type("500"); }, {}},
        {"Enter", [&] { QTest::keyClick(&window, Qt::Key_Return); }, {"OnNumber 500"}},
        {"Enter again, nothing typed", [&] { QTest::keyClick(&window, Qt::Key_Return); }, {}},
        {"typed, then the program shows a value", [&] { type("7"); kit::setText(box, "2.00"); }, {}},
        {"Enter after that", [&] { QTest::keyClick(&window, Qt::Key_Return); }, {}},
        {"typed, then Tab", [&] { type("9"); QTest::keyClick(&window, Qt::Key_Tab); }, {"OnNumber 2.009"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        page->calls.clear();
        step.act();
        EXPECT_EQ(page->calls, step.calls);
    }
    // The last Tab must also have moved the focus on, not just ended the editing.
    EXPECT_TRUE(other->hasActiveFocus());
}

TEST_F(KitTest, DialogTextsPassThroughTheTranslator) {
    kit::MainWindowBase window("KitTestWindow", {"First", "Second"});
    ASSERT_TRUE(window.load(gApplication->engine()));
    // Marks every text in a recognisable way: "OK" becomes "Gut" and anything else gets angle
    // brackets. An untranslated message or button would show up at once.
    window.setTranslator([](const std::string& text) { return text == "OK" ? std::string("Gut") : "<" + text + ">"; });
    window.showInfo("Saved", "OK");
    EXPECT_EQ(kit::text(window.findElement("InfoMessage")).toStdString(), "<Saved>");
    EXPECT_EQ(kit::text(window.findElement("InfoButton")).toStdString(), "Gut");
    // The page behind an open dialog is disabled, and enabled again once the dialog has been
    // closed.
    EXPECT_FALSE(kit::isEnabled(window.findElement("First")));
    EXPECT_TRUE(window.invokeHandler("OnInfoButtonClick"));
    EXPECT_FALSE(kit::isVisible(window.findElement("InfoDialog")));
    EXPECT_TRUE(kit::isEnabled(window.findElement("First")));
    // A second dialog over the first: closing either enables the page.
    int answers = 0;
    window.showConfirmation("Sure?", [&](bool) { ++answers; });
    window.showInfo("Also", "OK");
    kit::click(window.findElement("InfoButton"));
    EXPECT_TRUE(kit::isEnabled(window.findElement("First")));
    EXPECT_TRUE(kit::isVisible(window.findElement("ConfirmationDialog")));
    kit::click(window.findElement("YesButton"));
    EXPECT_EQ(answers, 1);
}

TEST_F(KitTest, AMissingOrBrokenFileFailsTheStart) {
    // A window file that does not exist makes load itself return false.
    kit::MainWindowBase missing("NoSuchWindow", {});
    EXPECT_FALSE(missing.load(gApplication->engine()));
    EXPECT_TRUE(testsupport::logContains("Unable to load NoSuchWindow.qml"));

    // The window file stays intact and only the page's own file is broken. The result of load is
    // therefore not what counts here: the failure is recorded in the application, with its code
    // and a line in the log.
    writeText(dir.file("UI/KitTestPage.qml"), "import QtQuick\nItem { broken: }\n");
    kit::MainWindowBase window("KitTestWindow", {"First"});
    window.load(gApplication->engine());
    EXPECT_TRUE(kit::Application::failed());
    EXPECT_EQ(kit::Application::failCode(), 1);
    EXPECT_TRUE(testsupport::logContains("Unable to create page KitTestPage"));
}

TEST_F(KitTest, NotifierAnnouncesOnlyWhenSomeoneListens) {
    RecordHolder holder;
    holder.notifyPropertyChanged("Anything");  // nobody listens: nothing happens
    // The spy connects after the first notification, so only the second can be counted.
    QSignalSpy spy(&holder, &kit::NotifierBase::propertyChanged);
    holder.notifyPropertyChanged("DraggedItem");
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), "DraggedItem");
}

TEST_F(KitTest, CollectionsRefuseItemsOfAnotherClass) {
    kit::ObservableCollection<KitTestRecord> records;
    // A refused object gives -1 instead of an index. The next record gets index 0, so the refusal
    // took up no place in the list.
    EXPECT_EQ(records.addObject(new QObject), -1);
    EXPECT_EQ(records.add(new KitTestRecord("A")), 0);
    // Besides one role for each property of the record there is "modelData", the name under which
    // QML delegates usually reach a whole entry.
    const QHash<int, QByteArray> roles = records.roleNames();
    EXPECT_TRUE(roles.values().contains("Name"));
    EXPECT_TRUE(roles.values().contains("Description"));
    EXPECT_TRUE(roles.values().contains("modelData"));
    records.clear();
    EXPECT_EQ(records.count(), 0);
}

TEST_F(KitTest, NumbersFollowTheCLocale) {
    char text[32];
    // The decimal sign of snprintf follows the process's locale; under a German one this would
    // give "2,50". Qt may adopt the user's locale when the application starts, so the check runs
    // with the application alive.
    std::snprintf(text, sizeof text, "%.2f", 2.5);
    EXPECT_STREQ(text, "2.50");
    // With a null pointer setlocale changes nothing and only reports the current setting.
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
}

// A page's pictures load through the same decoder and the same refusal as every
// other picture of the programs: one of another format is refused whatever its
// name, and a picture that is not a file of the disk is left to Qt.
TEST_F(KitTest, PagePicturesLoadOnlyInTheFormatsOfTheDataTree) {
    // A complete picture of 2 x 1 pixels with three bytes each, hence the six bytes after the
    // header. It is refused for its format, not for missing data.
    const std::string ppm = "P6 2 1 255\n" + std::string(6, '\x7F');
    // The length is given because the data contains zero bytes, at the first of which the string
    // would otherwise end.
    const std::string gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xFF\xFF\xFF\x00\x00\x00"
                          "\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3B",
                          35);
    const std::string png = testsupport::readText(std::string(TESS_SOURCE_DIR) +
                                                  "/tests/fuzz/corpus/editor-images/testcard.png");
    // The names all end in ".png", so only the content can tell the formats apart. Empty bytes
    // mean that no file is written at all. The good and the PPM picture are each loaded both ways,
    // synchronously and in the background.
    const struct {
        const char* name;
        std::string bytes;
        bool asynchronous;
        int width;  // 0: refused
    } cases[] = {
        {"Good Picture.png", png, false, 16},
        {"good-async.png", png, true, 16},
        {"ppm.png", ppm, false, 0},
        {"ppm-async.png", ppm, true, 0},
        {"gif.png", gif, false, 0},
        {"missing.png", "", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so a message left by an earlier refusal cannot satisfy the check
        // at the end.
        testsupport::resetLog();
        const std::string path = dir.file(c.name);
        if (!c.bytes.empty()) writeText(path, c.bytes);
        QQmlComponent component(gApplication->engine());
        // The component is built from text in memory; the address gives it a place, though no
        // Page.qml is written there.
        component.setData(QByteArray("import QtQuick\nImage { asynchronous: ") + (c.asynchronous ? "true" : "false") +
                              " }",
                          QUrl::fromLocalFile(dir.file("Page.qml").c_str()));
        std::unique_ptr<QObject> image(component.create());
        ASSERT_NE(image, nullptr) << component.errorString().toStdString();
        // The source is set only after creation. The address is built from the path, so the space
        // in "Good Picture.png" is encoded as needed.
        image->setProperty("source", QUrl::fromLocalFile(QString::fromStdString(path)));
        // Ready (1) or Error (3); Loading (2) only until the bounded wait ends.
        QDeadlineTimer deadline(5000);
        // A background load reports its end through the event loop, so events must be processed
        // while waiting. The limit of 5 seconds turns a load that never ends into a failed check
        // instead of a hang.
        while (image->property("status").toInt() == 2 && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        EXPECT_EQ(image->property("status").toInt(), c.width ? 1 : 3);
        // A refused picture has no size of its own, so its width of 0 in the table serves as the
        // expected value as well.
        EXPECT_EQ(qobject_cast<QQuickItem*>(image.get())->implicitWidth(), c.width);
        // The missing file also ends in Error but has nothing to decode, so the decoder's message
        // is expected only for files that exist.
        if (!c.width && !c.bytes.empty()) {
            EXPECT_TRUE(testsupport::logContains("Unable to decode image")) << testsupport::logPage();
        }
    }
}
