#pragma once
// The receiving end of one event connection: a small object whose slot calls a
// handler. It is a child of the handler's owner, so it ends with the owner.
#include <functional>

#include <QObject>

namespace kit {

class EventRelay : public QObject {
    Q_OBJECT
public:
    EventRelay(QObject* owner, std::function<void()> handler) : QObject(owner), handler_(std::move(handler)) {}

public slots:
    void fire() {
        if (handler_) handler_();
    }

private:
    std::function<void()> handler_;
};

}  // namespace kit
