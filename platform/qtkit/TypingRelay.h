#pragma once
// The receiving end of the TextChanged event of a text box that holds the
// author's typing (its "holdsTyping" is true). A handler that puts its own
// form of the value back into the box (a number shown with two decimals) would
// otherwise rewrite it under the author's keys, so that "500" typed becomes
// "5.00". While the box has the keyboard focus its changes wait: what the
// author typed reaches the handler once, when editing ends (Enter, Tab, the
// focus leaving the box). A change made while the box has no focus, which is
// the program's own, reaches the handler at once; one the program makes while
// the author is in the box (the page showing another value) replaces the
// typing and reaches no handler.
#include <functional>

#include <QObject>
#include <QPointer>
#include <QString>

namespace kit {

class TypingRelay : public QObject {
    Q_OBJECT
public:
    TypingRelay(QObject* owner, QObject* box, std::function<void()> handler);

    // Whether source is a box whose TextChanged goes through a relay of this kind.
    static bool holdsTyping(const QObject* source);

public slots:
    void textChanged();
    void textEdited();
    void editingFinished();

private:
    void fire();

    QPointer<QObject> box_;
    std::function<void()> handler_;
    // The author typed since the box last reached the handler, and what the
    // box then held. Only typing still shown when editing ends is applied, so
    // that tabbing through a box never writes back the value it shows.
    bool typed_ = false;
    QString typedText_;
};

}  // namespace kit
