/*
 * Wraps single names as Qt objects whose Name property bindings can read and write. Neither
 * property has a notify signal, so a later setName is not announced to them.
 */
#pragma once
// The records the settings page binds to: one ammunition name, one printer name.
#include <QObject>
#include <QString>

namespace sysedit {

class AmmunitionData : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name READ getName WRITE setName)
public:
    explicit AmmunitionData(QObject* parent = nullptr) : QObject(parent) {}
    // Sets no parent, so Qt's parent ownership does not delete the object.
    explicit AmmunitionData(const QString& name) : name_(name) {}
    const QString& getName() const { return name_; }
    void setName(const QString& name) { name_ = name; }

private:
    QString name_;
};

class PrinterData : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name READ getName WRITE setName)
public:
    explicit PrinterData(QObject* parent = nullptr) : QObject(parent) {}
    explicit PrinterData(const QString& name) : name_(name) {}
    const QString& getName() const { return name_; }
    void setName(const QString& name) { name_ = name; }

private:
    QString name_;
};

}  // namespace sysedit
