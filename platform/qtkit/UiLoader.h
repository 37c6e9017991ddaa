#pragma once
// Loading the page files: each page and window has a ".qml" file of its own base
// name in the program's user-interface folder ("EditorUI" for the course
// editor, "UI" for the system settings editor), found relative to the working
// folder when it is loaded, never compiled into the program.
#include <QObject>
#include <QString>
#include <QUrl>

class QQmlEngine;
class QQmlContext;
class QQuickItem;

namespace kit {

// The user-interface folder, relative to the working folder.
void setUiFolder(const QString& folder);
QString uiFolder();

// The file URL of uiFolder() + "/" + relative (letter case looked up as on the
// data tree's file system).
QUrl uiFileUrl(const QString& relative);

// Creates the root object of the file; a visual root is placed in parent before
// its bindings are completed (so "anchors.fill: parent" holds). Null, with
// "Unable to load %s: %s" logged, when the file is missing or has errors.
QObject* loadUiFile(QQmlEngine* engine, QQmlContext* context, const QString& relative, QQuickItem* parent);

}  // namespace kit
