#pragma once
// Observable collections: list models whose items are small QObjects (the
// bindable data classes) and whose roles are the items' properties by name,
// plus "modelData" for the item itself. The collection owns its items; clear
// and add announce themselves through the model's own notifications.
#include <memory>
#include <vector>

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>

namespace kit {

class ObjectListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    // Items are of the class meta (its properties become the roles).
    explicit ObjectListModel(const QMetaObject* meta, QObject* parent = nullptr);
    ~ObjectListModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(items_.size()); }
    // The item at index, null outside the list.
    Q_INVOKABLE QObject* at(int index) const;
    // Appends the item (taking it over); its index, -1 when the item is null
    // or not of the collection's class (the item is then deleted).
    int addObject(QObject* item);
    void clear();

signals:
    void countChanged();

private:
    const QMetaObject* meta_;
    std::vector<QObject*> items_;
    QHash<int, QByteArray> roles_;
    std::vector<int> roleProperties_;  // role - Qt::UserRole - 1 -> property index
};

template <class T>
class ObservableCollection : public ObjectListModel {
public:
    explicit ObservableCollection(QObject* parent = nullptr) : ObjectListModel(&T::staticMetaObject, parent) {}
    int add(T* item) { return addObject(item); }
    T* item(int index) const { return static_cast<T*>(at(index)); }
};

}  // namespace kit
