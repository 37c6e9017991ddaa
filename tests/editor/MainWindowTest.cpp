// The main window's page switch, its dialogs and the unsaved-change prompt.
#include "tests/editor/EditorFixture.h"

#include "editor/render/EditorHooks.h"
#include "platform/qtkit/Application.h"
#include "platform/qtkit/Elements.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>

using namespace edtest;

using MainWindowTest = EditorTest;

TEST_F(MainWindowTest, APageRequestSwitchesAtTheNextFrameAndTheLastRequestWins) {
    struct Case {
        std::vector<int> requests;
        int shown;
        int pending;  // a request for the page already shown stays, without effect
    };
    const Case cases[] = {{{3, 3}, 3, -1}, {{3, 6}, 6, -1}, {{6}, 6, 6}, {{0}, 0, -1}, {{}, 0, -1}};
    for (const Case& c : cases) {
        for (int page : c.requests) window->requestPage(page);
        window->renderFrame(0.0);
        EXPECT_EQ(window->currentPage(), c.shown);
        EXPECT_EQ(window->requestedPage(), c.pending);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(kit::isVisible(window->pageElement(i)), i == c.shown) << "page " << i;
        }
    }
}

TEST_F(MainWindowTest, DialogsDisableThePageAndCallBackAfterClosing) {
    std::vector<std::string> answers;
    window->showConfirmation("Are you sure you want to exit?", [&](bool yes) {
        // The dialog is closed and the page enabled before the callback runs.
        EXPECT_FALSE(dialogShown("ConfirmationDialog"));
        EXPECT_TRUE(kit::isEnabled(page("CourseSelection")));
        answers.push_back(yes ? "yes" : "no");
    });
    EXPECT_FALSE(kit::isEnabled(page("CourseSelection")));
    EXPECT_EQ(kit::text(windowElement("ConfirmationMessage")).toStdString(), "Are you sure you want to exit?");
    answer(false);

    window->showInput("New Course Name:", "", [&](bool ok, const std::string& text) {
        answers.push_back((ok ? "ok:" : "cancel:") + text);
    });
    EXPECT_EQ(kit::text(windowElement("InputText")).toStdString(), "");
    kit::setText(windowElement("InputText"), "typed");
    click("CancelButton");
    window->showInput("New Course Name:", "", [&](bool ok, const std::string& text) {
        answers.push_back((ok ? "ok:" : "cancel:") + text);
    });
    // Empty whatever was typed last time; OK on an empty box keeps it open.
    EXPECT_EQ(kit::text(windowElement("InputText")).toStdString(), "");
    click("OKButton");
    EXPECT_TRUE(dialogShown("InputDialog"));
    enter("Named");
    EXPECT_EQ(answers, (std::vector<std::string>{"no", "cancel:", "ok:Named"}));

    window->showInfo("Course saved.", "OK");
    EXPECT_EQ(infoMessage(), "Course saved.");
    EXPECT_EQ(kit::text(windowElement("InfoButton")).toStdString(), "OK");
    click("InfoButton");
    EXPECT_TRUE(kit::isEnabled(page("CourseSelection")));
}

TEST_F(MainWindowTest, ClosingWithUnsavedChangesAsksFirst) {
    window->show();
    // Nothing unsaved: the window closes.
    QCloseEvent plain;
    QCoreApplication::sendEvent(window, &plain);
    EXPECT_TRUE(plain.isAccepted());
    EXPECT_FALSE(dialogShown("ConfirmationDialog"));

    window->show();
    editor::courseModified = true;
    QCloseEvent close;
    QCoreApplication::sendEvent(window, &close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_EQ(kit::text(windowElement("ConfirmationMessage")).toStdString(),
              "Are you sure you want to discard changes?");
    answer(false);
    EXPECT_TRUE(window->isVisible());

    QCloseEvent again;
    QCoreApplication::sendEvent(window, &again);
    QTimer::singleShot(0, [this] { answer(true); });
    // A safety net that ends with the test, so that it cannot end a later
    // test's loop; a busy machine may take seconds to close the window.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    guard.start(30000);
    EXPECT_EQ(QApplication::exec(), 0);
}

TEST_F(MainWindowTest, TargetCommandsWithoutASelectedTargetDoNothing) {
    editor::sceneDirty = false;
    window->centerSelectedHorizontally();
    window->moveSelectedToBottom();
    window->editSelectedTarget();
    EXPECT_FALSE(editor::sceneDirty);
    EXPECT_EQ(window->requestedPage(), -1);
}
