#include "platform/qtkit/TypingRelay.h"

#include <QVariant>

namespace kit {

namespace {

QString textOf(const QObject* box) { return box ? box->property("text").toString() : QString(); }

}  // namespace

TypingRelay::TypingRelay(QObject* owner, QObject* box, std::function<void()> handler)
    : QObject(owner), box_(box), handler_(std::move(handler)) {}

bool TypingRelay::holdsTyping(const QObject* source) {
    return source && source->property("holdsTyping").toBool();
}

void TypingRelay::textChanged() {
    if (box_ && box_->property("activeFocus").toBool()) return;
    typed_ = false;
    fire();
}

// Qt versions differ in whether a key raises this before or after
// textChanged, so the typed text is kept and compared when editing ends.
void TypingRelay::textEdited() {
    typed_ = true;
    typedText_ = textOf(box_);
}

void TypingRelay::editingFinished() {
    if (!typed_) return;
    typed_ = false;
    // The program replaced the typing (the page showing another value).
    if (textOf(box_) != typedText_) return;
    fire();
}

void TypingRelay::fire() {
    if (handler_) handler_();
}

}  // namespace kit
