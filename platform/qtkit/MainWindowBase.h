#pragma once
// The main window of both editors: every page is a named element of the
// window's file and one of them is shown at a time; a page asks for another by
// index and the switch is made at the start of the next frame. Three modal
// dialogs are shared by all pages: a yes/no confirmation, an information box
// with one button, and a one-line text input. Their texts pass through the
// translator; while a dialog is open the page under it is disabled.
//
// Element names the window's file provides: the page elements of the page
// table, "ConfirmationDialog", "ConfirmationMessage", "InfoDialog",
// "InfoMessage", "InfoButton", "InputDialog", "InputMessage", "InputText";
// handlers "OnYesClick", "OnNoClick", "OnOKClick", "OnCancelClick" and
// "OnInfoButtonClick" on the "Click" of their buttons.
#include <functional>
#include <string>
#include <vector>

#include "platform/qtkit/Events.h"
#include "platform/qtkit/Window.h"

namespace kit {

class MainWindowBase : public Window {
    Q_OBJECT
public:
    using Translator = std::function<std::string(const std::string&)>;
    using ConfirmationCallback = std::function<void(bool)>;
    using InputCallback = std::function<void(bool, const std::string&)>;

    MainWindowBase(const QString& fileBase, std::vector<QString> pageTable);
    ~MainWindowBase() override;

    // The translations the dialog texts pass through; without one they are shown as given.
    void setTranslator(Translator translator) { translate_ = std::move(translator); }

    int currentPage() const { return currentPage_; }
    int requestedPage() const { return requestedPage_; }
    // Asks for the page; the switch happens at the next frame. A later request
    // before that frame replaces an earlier one.
    void requestPage(int index);
    // Performs a pending switch (nothing when none is pending or the page is shown).
    void applyPageRequest();
    // Enables or disables the page element of that index; -1 does nothing.
    void setPageEnabled(int index, bool enabled);
    // The page element of that index; null outside the table or when missing.
    QObject* pageElement(int index) const;

    void showConfirmation(const std::string& message, ConfirmationCallback callback);
    void showInfo(const std::string& message, const std::string& caption);
    void showInput(const std::string& message, const std::string& defaultText, InputCallback callback);

    bool connectEvent(QObject* source, const QString& event, const QString& handler) override;
    bool invokeHandler(const QString& handler) override;

    // The frame: the pending page switch, the window's own drawing, then renderScene.
    void renderFrame(double seconds) override;

protected:
    // What a window draws after itself each frame.
    virtual void renderScene() {}
    std::string translate(const std::string& text) const;

private:
    static const HandlerTable<MainWindowBase>& dialogHandlers();
    void onYesClick();
    void onNoClick();
    void onOKClick();
    void onCancelClick();
    void onInfoButtonClick();
    void closeDialog(const char* dialog);

    std::vector<QString> pageTable_;
    int currentPage_ = 0;
    int requestedPage_ = -1;
    ConfirmationCallback confirmationCallback_;
    InputCallback inputCallback_;
    Translator translate_;
};

}  // namespace kit
