/*
 * Gives the kit's tests a page that records what reaches it and a QObject whose two text
 * properties can be read and written by name. The handlers append to one list in the order they
 * run, and the two lifecycle overrides keep their own records, so a test acts on the page first
 * and reads the public fields afterwards.
 */
#pragma once
// A page and a record type for the kit's tests.
#include <QObject>
#include <QString>
#include <vector>

#include "platform/qtkit/Events.h"
#include "platform/qtkit/Page.h"

class KitTestRecord : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name READ name WRITE setName)
    Q_PROPERTY(QString Description READ description WRITE setDescription)
public:
    KitTestRecord(const QString& name = QString(), const QString& description = QString())
        : name_(name), description_(description) {}
    QString name() const { return name_; }
    void setName(const QString& v) { name_ = v; }
    QString description() const { return description_; }
    void setDescription(const QString& v) { description_ = v; }

private:
    QString name_;
    QString description_;
};

class KitTestPage : public kit::Page {
    Q_OBJECT
public:
    explicit KitTestPage(QQuickItem* parent = nullptr) : kit::Page(QStringLiteral("KitTestPage"), parent) {}
    bool connectEvent(QObject* source, const QString& event, const QString& handler) override;
    bool invokeHandler(const QString& handler) override;

    void OnPress() { calls.push_back("OnPress"); }
    void OnPick() { calls.push_back("OnPick"); }
    // Records the element's text at the moment of the event, so "42" gives the entry "OnNumber
    // 42"; the page must hold an element "Number" by then.
    void OnNumber() { calls.push_back("OnNumber " + findElement(QStringLiteral("Number"))->property("text").toString().toStdString()); }
    std::vector<std::string> calls;
    int initializedCount = 0;
    std::vector<bool> visibility;

protected:
    void onInitialized() override { ++initializedCount; }
    void onVisibleChanged(bool visible) override { visibility.push_back(visible); }

private:
    static const kit::HandlerTable<KitTestPage>& handlers();
};
