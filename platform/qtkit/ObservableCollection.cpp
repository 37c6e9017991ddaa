/*
 * Presents a list of QObjects to Qt's views by reading their properties through the meta-object.
 * The constructor gives each property a role number, and data() turns that number back into a
 * property index. Every change of items_ is wrapped in the model's begin and end calls, which the
 * views rely on to stay in step.
 */
#include "platform/qtkit/ObservableCollection.h"

#include <QMetaProperty>

namespace kit {

namespace {
constexpr int kModelDataRole = Qt::UserRole;
}

ObjectListModel::ObjectListModel(const QMetaObject* meta, QObject* parent) : QAbstractListModel(parent), meta_(meta) {
    roles_.insert(kModelDataRole, "modelData");
    // Own properties of the item class and its bases below QObject.
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta_->propertyCount(); ++i) {
        // Numbers follow the property order: with Qt::UserRole at 256, modelData is 256, the first
        // own property 257 and the second 258. data() reverses this, so role 258 gives slot 1.
        const int role = Qt::UserRole + 1 + static_cast<int>(roleProperties_.size());
        roles_.insert(role, meta_->property(i).name());
        roleProperties_.push_back(i);
    }
}

ObjectListModel::~ObjectListModel() { clear(); }

int ObjectListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

QVariant ObjectListModel::data(const QModelIndex& index, int role) const {
    QObject* item = at(index.row());
    if (!item) return QVariant();
    if (role == kModelDataRole) return QVariant::fromValue(item);
    if (role == Qt::DisplayRole && !roleProperties_.empty()) return meta_->property(roleProperties_[0]).read(item);
    const int slot = role - Qt::UserRole - 1;
    if (slot < 0 || slot >= static_cast<int>(roleProperties_.size())) return QVariant();
    return meta_->property(roleProperties_[slot]).read(item);
}

QHash<int, QByteArray> ObjectListModel::roleNames() const {
    QHash<int, QByteArray> names = roles_;
    names.insert(Qt::DisplayRole, "display");
    return names;
}

QObject* ObjectListModel::at(int index) const {
    if (index < 0 || index >= static_cast<int>(items_.size())) return nullptr;
    return items_[index];
}

int ObjectListModel::addObject(QObject* item) {
    if (!item) return -1;
    if (!item->metaObject()->inherits(meta_)) {
        // The collection takes the item over even when it refuses it, so the caller must not use
        // it after a -1.
        delete item;
        return -1;
    }
    const int row = static_cast<int>(items_.size());
    beginInsertRows(QModelIndex(), row, row);
    item->setParent(this);
    items_.push_back(item);
    endInsertRows();
    emit countChanged();
    return row;
}

void ObjectListModel::clear() {
    if (items_.empty()) return;
    beginResetModel();
    std::vector<QObject*> old;
    old.swap(items_);
    endResetModel();
    // Deleted only after the reset has ended, when the list is already empty and at() can no
    // longer hand out an item that is being destroyed.
    for (QObject* item : old) delete item;
    emit countChanged();
}

}  // namespace kit
