/*
 * Connects the events that page files declare by name to C++ handlers. connectDeclaredEvents walks
 * the element tree and offers each declared event to the caller's hook, which decides what to do
 * with the handler name. connectEvent makes one connection: it translates the event name to a
 * signal and links that signal to a relay object calling the handler, with a separate path for
 * text boxes that hold typing.
 */
#include "platform/qtkit/Events.h"

#include "common/Log.h"
#include "platform/qtkit/EventRelay.h"
#include "platform/qtkit/TypingRelay.h"

#include <QMetaMethod>
#include <QVariant>
#include <QVariantMap>

namespace kit {

namespace {

struct EventSignal {
    const char* event;
    const char* signal;
};

// An event name not listed here cannot be connected: signalOfEvent answers empty for it and
// connectEvent returns false.
constexpr EventSignal kEventSignals[] = {
    {"Click", "clicked"},
    {"SelectionChanged", "currentIndexChanged"},
    {"TextChanged", "textChanged"},
    {"Checked", "toggled"},
    {"Unchecked", "toggled"},
    {"ValueChanged", "valueChanged"},
    {"MouseDoubleClick", "doubleClicked"},
    {"LostFocus", "editingFinished"},
};

// The signal of that name with the fewest parameters (any of them can reach a
// handler that takes none).
QMetaMethod findSignal(const QObject* source, const QByteArray& name) {
    const QMetaObject* meta = source->metaObject();
    QMetaMethod best;
    for (int i = 0; i < meta->methodCount(); ++i) {
        QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Signal || method.name() != name) continue;
        // With both clicked(bool) and clicked() present, the second wins whichever comes first;
        // among equals the first found stays.
        if (!best.isValid() || method.parameterCount() < best.parameterCount()) best = method;
    }
    return best;
}

void offerEvents(QObject* element, const ConnectHook& hook, int& connected) {
    QVariant declared = element->property("events");
    if (declared.isValid()) {
        const QVariantMap events = declared.toMap();
        // The map is sorted by key, so events are offered in the order of their names, not as
        // written in the page file.
        for (auto it = events.constBegin(); it != events.constEnd(); ++it) {
            const QString handler = it.value().toString();
            if (hook(element, it.key(), handler)) {
                ++connected;
            } else {
                // A refused event is logged and the walk goes on, so one bad name does not stop
                // the others.
                Log::error("Unable to connect %s to %s", it.key().toUtf8().constData(),
                           handler.toUtf8().constData());
            }
        }
    }
    for (QObject* child : element->children()) {
        // A page inside a window or page connects the events of its own file.
        if (child->inherits("kit::Page")) continue;
        offerEvents(child, hook, connected);
    }
}

// TextChanged of a box that holds the author's typing: three signals of the
// box to one relay, which then takes the handler. False, with the handler
// left as it was, when the box lacks one of them.
bool connectTyping(QObject* source, QObject* owner, std::function<void()>& handler) {
    const QMetaMethod changed = findSignal(source, "textChanged");
    const QMetaMethod edited = findSignal(source, "textEdited");
    const QMetaMethod finished = findSignal(source, "editingFinished");
    if (!changed.isValid() || !edited.isValid() || !finished.isValid()) return false;
    // The handler is moved away here, so the function must not answer false after this point: the
    // caller would go on with an emptied handler.
    auto* relay = new TypingRelay(owner, source, std::move(handler));
    const QMetaObject* meta = relay->metaObject();
    // Slots are looked up by full signature, parentheses included. They take no arguments, which
    // Qt allows for a signal that carries some.
    const auto slot = [meta](const char* name) { return meta->method(meta->indexOfSlot(name)); };
    QObject::connect(source, changed, relay, slot("textChanged()"));
    QObject::connect(source, edited, relay, slot("textEdited()"));
    QObject::connect(source, finished, relay, slot("editingFinished()"));
    return true;
}

}  // namespace

QByteArray signalOfEvent(const QString& event) {
    for (const EventSignal& entry : kEventSignals) {
        if (event == QLatin1String(entry.event)) return entry.signal;
    }
    return QByteArray();
}

bool connectEvent(QObject* source, const QString& event, QObject* owner, std::function<void()> handler) {
    if (!source || !owner) return false;
    const QByteArray signalName = signalOfEvent(event);
    if (signalName.isEmpty()) return false;
    // If connectTyping answers false, the handler is still intact and the ordinary relay below
    // takes it.
    if (event == QLatin1String("TextChanged") && TypingRelay::holdsTyping(source) &&
        connectTyping(source, owner, handler))
        return true;
    QMetaMethod signal = findSignal(source, signalName);
    if (!signal.isValid()) return false;
    // Made only once the signal is known to exist, so the earlier failures leave no relay behind.
    auto* relay = new EventRelay(owner, std::move(handler));
    const QMetaObject* relayMeta = relay->metaObject();
    QMetaMethod slot = relayMeta->method(relayMeta->indexOfSlot("fire()"));
    if (!QObject::connect(source, signal, relay, slot)) {
        // Otherwise the unused relay would stay with the owner until the owner ends.
        delete relay;
        return false;
    }
    return true;
}

int connectDeclaredEvents(QObject* root, const ConnectHook& hook) {
    int connected = 0;
    // A null root or an empty hook gives 0; the count covers only the events the hook accepted.
    if (root && hook) offerEvents(root, hook, connected);
    return connected;
}

}  // namespace kit
