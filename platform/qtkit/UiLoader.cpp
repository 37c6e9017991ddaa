/*
 * Builds QML objects from files on disk at run time. A relative name is joined to the folder kept
 * in one shared slot, resolved to an absolute file URL and created in two phases, so that a visual
 * root gets its parent between them. Each failure is logged and gives null.
 */
#include "platform/qtkit/UiLoader.h"

#include "common/File.h"
#include "common/Log.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>

namespace kit {

namespace {

QString& folderSlot() {
    static QString folder = QStringLiteral("EditorUI");
    return folder;
}

}  // namespace

void setUiFolder(const QString& folder) { folderSlot() = folder; }

QString uiFolder() { return folderSlot(); }

QUrl uiFileUrl(const QString& relative) {
    const std::string path = resolvePath((uiFolder() + "/" + relative).toStdString());
    return QUrl::fromLocalFile(QDir::current().absoluteFilePath(QString::fromStdString(path)));
}

QObject* loadUiFile(QQmlEngine* engine, QQmlContext* context, const QString& relative, QQuickItem* parent) {
    const QByteArray name = relative.toUtf8();
    if (!engine) {
        Log::error("Unable to load %s: %s", name.constData(), "no engine");
        return nullptr;
    }
    const QUrl url = uiFileUrl(relative);
    if (!fileExists(url.toLocalFile().toStdString())) {
        Log::error("Unable to load %s: %s", name.constData(), "the file does not exist");
        return nullptr;
    }
    QQmlComponent component(engine, url, QQmlComponent::PreferSynchronous);
    if (component.isError()) {
        Log::error("Unable to load %s: %s", name.constData(), component.errorString().toUtf8().constData());
        return nullptr;
    }
    // Bindings wait for completeCreate below; a null context means the engine's root context.
    QObject* object = component.beginCreate(context ? context : engine->rootContext());
    if (!object) {
        Log::error("Unable to load %s: %s", name.constData(), component.errorString().toUtf8().constData());
        return nullptr;
    }
    if (auto* item = qobject_cast<QQuickItem*>(object); item && parent) {
        item->setParentItem(parent);
        // setParentItem places the item in the visual tree only; the QObject parent set here is
        // what deletes it along with parent.
        item->setParent(parent);
    }
    component.completeCreate();
    if (component.isError()) {
        Log::error("Unable to load %s: %s", name.constData(), component.errorString().toUtf8().constData());
        // Errors found on completion drop the half-built object, so the caller never receives it.
        delete object;
        return nullptr;
    }
    return object;
}

}  // namespace kit
