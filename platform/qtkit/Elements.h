#pragma once
// Reading and setting the common properties of page elements, found by their
// objectName (the page files' element names). Every helper accepts a null
// element and then does nothing (or answers the empty value), so that a page
// whose file lacks an element simply skips it.
#include <QObject>
#include <QString>

namespace kit {

// The element named name: root itself or the first descendant of that
// objectName; null when there is none.
QObject* findElement(QObject* root, const QString& name);

// Selectors (lists, combo boxes): "currentIndex" and "count"; -1 and 0 when missing.
int selectedIndex(const QObject* selector);
void setSelectedIndex(QObject* selector, int index);
int itemCount(const QObject* selector);

// Text boxes and text blocks: "text".
QString text(const QObject* element);
void setText(QObject* element, const QString& value);
// The caption of a button (its "text").
void setContent(QObject* button, const QString& value);

// Visibility: hidden keeps the element's layout space.
void setVisible(QObject* element, bool visible);
bool isVisible(const QObject* element);
void setEnabled(QObject* element, bool enabled);
bool isEnabled(const QObject* element);

// Toggle buttons and check boxes: "checked".
bool isChecked(const QObject* element);
void setChecked(QObject* element, bool checked);

// Raises the element's signal of that name with no arguments, as the user's
// action would (clicked of a button); false when it has no such signal.
bool raise(QObject* element, const char* signal);
inline bool click(QObject* button) { return raise(button, "clicked"); }

}  // namespace kit
