#pragma once
// Base of the view models: a QObject whose bindable properties carry NOTIFY
// signals. notifyPropertyChanged(name) announces one of them by name: it
// raises the property's own NOTIFY signal (which the bindings follow) and
// propertyChanged(name), the event with the property's name. Nothing is built
// or raised when nobody listens; the caller decides whether a change happened.
#include <QObject>
#include <QString>

namespace kit {

class NotifierBase : public QObject {
    Q_OBJECT
public:
    explicit NotifierBase(QObject* parent = nullptr) : QObject(parent) {}
    ~NotifierBase() override;

    void notifyPropertyChanged(const char* name);

signals:
    // The PropertyChanged event: sender is the object, the argument the property name.
    void propertyChanged(const QString& name);
};

}  // namespace kit
