/*
 * Switches between the pages of one window and runs its three shared dialogs. Page requests are
 * only recorded, and renderFrame carries them out before it draws. Showing a dialog stores its
 * callback, disables the current page and fills in the texts; the button handlers, reached through
 * the handler table, close the dialog and then report the answer. The callbacks stay stored until
 * the next dialog of their kind replaces them, so each kind has room for one question at a time.
 */
#include "platform/qtkit/MainWindowBase.h"

#include "platform/qtkit/Elements.h"
#include "platform/qtkit/Events.h"

namespace kit {

namespace {

QString toQt(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

MainWindowBase::MainWindowBase(const QString& fileBase, std::vector<QString> pageTable)
    : Window(fileBase), pageTable_(std::move(pageTable)) {}

MainWindowBase::~MainWindowBase() {
    confirmationCallback_ = nullptr;
    inputCallback_ = nullptr;
}

std::string MainWindowBase::translate(const std::string& text) const {
    return translate_ ? translate_(text) : text;
}

QObject* MainWindowBase::pageElement(int index) const {
    if (index < 0 || index >= static_cast<int>(pageTable_.size())) return nullptr;
    return findElement(pageTable_[index]);
}

void MainWindowBase::requestPage(int index) {
    requestedPage_ = index;
    update();
}

void MainWindowBase::applyPageRequest() {
    if (requestedPage_ == -1 || requestedPage_ == currentPage_) return;
    const int next = requestedPage_;
    // Cleared before any visibility changes, so that a request made by a page while it is being
    // hidden or shown stays pending for the next frame. With page 0 shown and 2 requested, 0 is
    // hidden, 2 becomes current and is shown.
    requestedPage_ = -1;
    if (currentPage_ != -1) kit::setVisible(pageElement(currentPage_), false);
    currentPage_ = next;
    kit::setVisible(pageElement(currentPage_), true);
}

void MainWindowBase::setPageEnabled(int index, bool enabled) {
    if (index == -1) return;
    kit::setEnabled(pageElement(index), enabled);
}

void MainWindowBase::showConfirmation(const std::string& message, ConfirmationCallback callback) {
    confirmationCallback_ = std::move(callback);
    setPageEnabled(currentPage_, false);
    if (QObject* text = findElement(QStringLiteral("ConfirmationMessage"))) kit::setText(text, toQt(translate(message)));
    kit::setVisible(findElement(QStringLiteral("ConfirmationDialog")), true);
}

void MainWindowBase::showInfo(const std::string& message, const std::string& caption) {
    setPageEnabled(currentPage_, false);
    if (QObject* text = findElement(QStringLiteral("InfoMessage"))) kit::setText(text, toQt(translate(message)));
    if (QObject* button = findElement(QStringLiteral("InfoButton"))) kit::setContent(button, toQt(translate(caption)));
    kit::setVisible(findElement(QStringLiteral("InfoDialog")), true);
}

void MainWindowBase::showInput(const std::string& message, const std::string& defaultText, InputCallback callback) {
    inputCallback_ = std::move(callback);
    setPageEnabled(currentPage_, false);
    if (QObject* text = findElement(QStringLiteral("InputMessage"))) kit::setText(text, toQt(translate(message)));
    // The default text goes in as given, without the translator, because it is a value the user
    // edits and gets back.
    if (QObject* box = findElement(QStringLiteral("InputText"))) kit::setText(box, toQt(defaultText));
    kit::setVisible(findElement(QStringLiteral("InputDialog")), true);
}

void MainWindowBase::closeDialog(const char* dialog) {
    // Hidden and the page enabled before any callback, so that a callback may
    // open the next dialog at once.
    kit::setVisible(findElement(QLatin1String(dialog)), false);
    setPageEnabled(currentPage_, true);
}

void MainWindowBase::onYesClick() {
    closeDialog("ConfirmationDialog");
    // Runs a local copy, because the callback may call showConfirmation, which assigns the member
    // and would destroy the function while it runs. An empty callback is skipped.
    if (ConfirmationCallback callback = confirmationCallback_) callback(true);
}

void MainWindowBase::onNoClick() {
    closeDialog("ConfirmationDialog");
    if (ConfirmationCallback callback = confirmationCallback_) callback(false);
}

void MainWindowBase::onOKClick() {
    const std::string entered = kit::text(findElement(QStringLiteral("InputText"))).toStdString();
    // An empty text is not accepted: the dialog stays open, the page stays disabled and the
    // callback is not called.
    if (entered.empty()) return;
    closeDialog("InputDialog");
    if (InputCallback callback = inputCallback_) callback(true, entered);
}

void MainWindowBase::onCancelClick() {
    closeDialog("InputDialog");
    // Cancelling reports false with an empty text, whatever was typed.
    if (InputCallback callback = inputCallback_) callback(false, std::string());
}

void MainWindowBase::onInfoButtonClick() { closeDialog("InfoDialog"); }

bool MainWindowBase::connectEvent(QObject* source, const QString& event, const QString& handler) {
    return dialogHandlers().connect(this, source, event, handler);
}

bool MainWindowBase::invokeHandler(const QString& handler) { return dialogHandlers().invoke(this, handler); }

void MainWindowBase::renderFrame(double seconds) {
    // The switch comes before the window's drawing, so that this frame already shows the new page.
    applyPageRequest();
    Window::renderFrame(seconds);
    renderScene();
}

const HandlerTable<MainWindowBase>& MainWindowBase::dialogHandlers() {
    // Built once at the first call and shared by all windows; the owner is passed in with each
    // connect or invoke.
    static const HandlerTable<MainWindowBase> table{
        {"Click", "OnYesClick", &MainWindowBase::onYesClick},
        {"Click", "OnNoClick", &MainWindowBase::onNoClick},
        {"Click", "OnOKClick", &MainWindowBase::onOKClick},
        {"Click", "OnCancelClick", &MainWindowBase::onCancelClick},
        {"Click", "OnInfoButtonClick", &MainWindowBase::onInfoButtonClick},
    };
    return table;
}

}  // namespace kit
