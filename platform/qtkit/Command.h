#pragma once
// A command the page files bind to (a delegate command): execute runs the
// action with the parameter, canExecute asks the optional test.
#include <functional>

#include <QObject>
#include <QVariant>

namespace kit {

class Command : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void(const QVariant&)>;
    using Test = std::function<bool(const QVariant&)>;
    explicit Command(Action action, Test test = Test(), QObject* parent = nullptr)
        : QObject(parent), action_(std::move(action)), test_(std::move(test)) {}

    Q_INVOKABLE bool canExecute(const QVariant& parameter = QVariant()) const {
        return !test_ || test_(parameter);
    }
    Q_INVOKABLE void execute(const QVariant& parameter = QVariant()) {
        if (action_ && canExecute(parameter)) action_(parameter);
    }

private:
    Action action_;
    Test test_;
};

}  // namespace kit
