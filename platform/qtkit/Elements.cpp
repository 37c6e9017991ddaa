/*
 * Finds page elements by object name and works on them through Qt's property and meta-object
 * system, so callers need no concrete element type. The property helpers go through read() and
 * write(), which absorb null elements, while raise() looks up and invokes a signal itself.
 */
#include "platform/qtkit/Elements.h"

#include <QMetaMethod>
#include <QVariant>

namespace kit {

QObject* findElement(QObject* root, const QString& name) {
    // Without the test for an empty name, a root that has no object name would match it.
    if (!root || name.isEmpty()) return nullptr;
    if (root->objectName() == name) return root;
    return root->findChild<QObject*>(name, Qt::FindChildrenRecursively);
}

namespace {

// A null element or unknown property gives an invalid value, which the callers' toString() and
// toBool() turn into "" and false.
QVariant read(const QObject* element, const char* property) {
    if (!element) return QVariant();
    return element->property(property);
}

void write(QObject* element, const char* property, const QVariant& value) {
    if (!element) return;
    // On a name the element does not declare, Qt adds a dynamic property.
    element->setProperty(property, value);
}

}  // namespace

int selectedIndex(const QObject* selector) {
    QVariant value = read(selector, "currentIndex");
    // An invalid value would convert to 0, which means the first item, so it is mapped to -1
    // explicitly.
    return value.isValid() ? value.toInt() : -1;
}

void setSelectedIndex(QObject* selector, int index) { write(selector, "currentIndex", index); }

int itemCount(const QObject* selector) {
    QVariant value = read(selector, "count");
    return value.isValid() ? value.toInt() : 0;
}

QString text(const QObject* element) { return read(element, "text").toString(); }

void setText(QObject* element, const QString& value) { write(element, "text", value); }

void setContent(QObject* button, const QString& value) { write(button, "text", value); }

void setVisible(QObject* element, bool visible) { write(element, "visible", visible); }

bool isVisible(const QObject* element) { return read(element, "visible").toBool(); }

void setEnabled(QObject* element, bool enabled) { write(element, "enabled", enabled); }

bool isEnabled(const QObject* element) { return read(element, "enabled").toBool(); }

bool isChecked(const QObject* element) { return read(element, "checked").toBool(); }

void setChecked(QObject* element, bool checked) { write(element, "checked", checked); }

bool raise(QObject* element, const char* signal) {
    if (!element) return false;
    const QMetaObject* meta = element->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        QMetaMethod method = meta->method(i);
        // Only a signal declared without parameters qualifies; inherited ones are searched too.
        if (method.methodType() != QMetaMethod::Signal || method.parameterCount() != 0) continue;
        if (method.name() != signal) continue;
        // The direct connection runs signal handlers connected directly before this returns.
        return method.invoke(element, Qt::DirectConnection);
    }
    return false;
}

}  // namespace kit
