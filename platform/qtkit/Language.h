#pragma once
// One user-interface language: its name and its dictionary (none allowed). The
// language holds the dictionary for its own life.
#include <QObject>
#include <QPointer>
#include <QString>

#include "platform/qtkit/ResourceDictionary.h"

namespace kit {

class Language : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name READ name CONSTANT)
    Q_PROPERTY(QObject* Resources READ resources CONSTANT)
public:
    // Takes the dictionary over (it may be null).
    Language(const QString& name, ResourceDictionary* dictionary, QObject* parent = nullptr);
    explicit Language(QObject* parent = nullptr) : QObject(parent) {}
    ~Language() override;

    const QString& name() const { return name_; }
    ResourceDictionary* resources() const { return dictionary_; }

private:
    QString name_;
    ResourceDictionary* dictionary_ = nullptr;
};

}  // namespace kit
