#pragma once
// Named handlers of the page files. An element names the handlers of its events
// in its "events" property, a map from the event's name to the handler's name:
//
//     Button { objectName: "YesButton"; property var events: ({ Click: "OnYesClick" }) }
//
// After a page or window file is loaded the kit offers every (element, event,
// handler) triple to the owner's connect hook, which looks the pair up in its
// handler table. An event name stands for one signal of the element.
#include <functional>
#include <initializer_list>
#include <vector>

#include <QObject>
#include <QString>

namespace kit {

// The signal an event name stands for: "Click" clicked, "SelectionChanged"
// currentIndexChanged, "TextChanged" textChanged, "Checked" and "Unchecked"
// toggled, "ValueChanged" valueChanged, "MouseDoubleClick" doubleClicked,
// "LostFocus" editingFinished; empty for an unknown event. A text box that
// holds the author's typing ("holdsTyping: true") raises TextChanged for
// typed text only when editing ends (TypingRelay.h).
QByteArray signalOfEvent(const QString& event);

// Calls handler whenever source raises the event's signal. The connection
// lives as long as both source and owner. False when source has no such signal.
bool connectEvent(QObject* source, const QString& event, QObject* owner, std::function<void()> handler);

// One connect hook: (element, event name, handler name) -> connected.
using ConnectHook = std::function<bool(QObject*, const QString&, const QString&)>;

// Offers every event that root and its descendants declare to hook; logs
// "Unable to connect %s to %s" for a pair the hook does not take. Returns the
// number of pairs connected.
int connectDeclaredEvents(QObject* root, const ConnectHook& hook);

// An owner's table of named handlers, tested in the order given.
template <class Owner>
class HandlerTable {
public:
    struct Entry {
        const char* event;
        const char* handler;
        void (Owner::*method)();
    };
    HandlerTable(std::initializer_list<Entry> entries) : entries_(entries) {}

    bool connect(Owner* owner, QObject* source, const QString& event, const QString& handler) const {
        for (const Entry& entry : entries_) {
            if (event != QLatin1String(entry.event) || handler != QLatin1String(entry.handler)) continue;
            void (Owner::*method)() = entry.method;
            return connectEvent(source, event, owner, [owner, method] { (owner->*method)(); });
        }
        return false;
    }
    // Calls the handler of that name directly (the first entry of that name).
    bool invoke(Owner* owner, const QString& handler) const {
        for (const Entry& entry : entries_) {
            if (handler != QLatin1String(entry.handler)) continue;
            (owner->*entry.method)();
            return true;
        }
        return false;
    }

private:
    std::vector<Entry> entries_;
};

}  // namespace kit
