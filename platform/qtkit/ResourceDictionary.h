#pragma once
// A dictionary of named resources a page file can load (the translation
// dictionaries): "ResourceDictionary { entries: ({ Key: "text" }) }".
#include <QObject>
#include <QVariantMap>

namespace kit {

class ResourceDictionary : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantMap entries READ entries WRITE setEntries NOTIFY entriesChanged)
public:
    explicit ResourceDictionary(QObject* parent = nullptr) : QObject(parent) {}
    const QVariantMap& entries() const { return entries_; }
    void setEntries(const QVariantMap& entries) {
        entries_ = entries;
        emit entriesChanged();
    }
    // The entry's text, or an empty text.
    Q_INVOKABLE QString value(const QString& key) const { return entries_.value(key).toString(); }

signals:
    void entriesChanged();

private:
    QVariantMap entries_;
};

}  // namespace kit
