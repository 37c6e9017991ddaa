/*
 * Loads a page's content once the engine has completed the element, then connects its declared
 * handlers and announces it as initialized. Loading waits for componentComplete because the
 * virtual hooks it calls would not reach a derived class from the constructor.
 */
#include "platform/qtkit/Page.h"

#include "common/Log.h"
#include "platform/qtkit/Application.h"
#include "platform/qtkit/Elements.h"
#include "platform/qtkit/Events.h"
#include "platform/qtkit/UiLoader.h"

#include <QQmlEngine>

namespace kit {

Page::Page(const QString& fileBase, QQuickItem* parent) : QQuickItem(parent), fileBase_(fileBase) {
    // Visibility can change before load() has run, so an onVisibleChanged override must expect
    // content() to be null.
    connect(this, &QQuickItem::visibleChanged, this, [this] { onVisibleChanged(isVisible()); });
}

Page::~Page() = default;

QObject* Page::findElement(const QString& name) const { return kit::findElement(content_, name); }

bool Page::connectEvent(QObject*, const QString&, const QString&) { return false; }

bool Page::invokeHandler(const QString&) { return false; }

void Page::componentComplete() {
    QQuickItem::componentComplete();
    load();
}

void Page::load() {
    QQmlEngine* engine = qmlEngine(this);
    // The page's file sees the engine's root context (the data context), not
    // the names of the file that placed the page.
    content_ = loadUiFile(engine, nullptr, fileBase_ + ".qml", this);
    if (!content_) {
        Application::fail("Unable to create page " + fileBase_.toStdString());
        return;
    }
    connectDeclaredEvents(content_, [this](QObject* source, const QString& event, const QString& handler) {
        return connectEvent(source, event, handler);
    });
    // Comes after connecting, so changes made in onInitialized already reach the page's handlers.
    onInitialized();
    emit initialized();
}

}  // namespace kit
