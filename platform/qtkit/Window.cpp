/*
 * Shows a QML file as a window's content and drives it with a timer. Frames run only after load
 * succeeds: it creates the content, applies the title and size declared there, connects the
 * handlers and then starts the clock that calls renderFrame. The virtual hooks have neutral
 * defaults for subclasses to override.
 */
#include "platform/qtkit/Window.h"

#include "platform/qtkit/Elements.h"
#include "platform/qtkit/Events.h"
#include "platform/qtkit/UiLoader.h"

#include <QCloseEvent>
#include <QQmlEngine>
#include <QQuickItem>

namespace kit {

namespace {
constexpr int kFrameMilliseconds = 16;
}

Window::Window(const QString& fileBase) : fileBase_(fileBase) {
    frameClock_.setInterval(kFrameMilliseconds);
    // Dividing by 1000.0 keeps the fraction: 1500 ms after load, renderFrame gets 1.5.
    connect(&frameClock_, &QTimer::timeout, this, [this] { renderFrame(elapsed_.elapsed() / 1000.0); });
}

Window::~Window() {
    frameClock_.stop();
    delete content_;
    content_ = nullptr;
}

bool Window::load(QQmlEngine* engine) {
    content_ = loadUiFile(engine, nullptr, fileBase_ + ".qml", contentItem());
    if (!content_) return false;
    const QString title = content_->property("title").toString();
    if (!title.isEmpty()) setTitle(title);
    const int width = content_->property("windowWidth").toInt();
    const int height = content_->property("windowHeight").toInt();
    // A missing property reads as 0, and the window then keeps its size.
    if (width > 0 && height > 0) resize(width, height);
    connectDeclaredEvents(content_, [this](QObject* source, const QString& event, const QString& handler) {
        return connectEvent(source, event, handler);
    });
    elapsed_.start();
    frameClock_.start();
    return true;
}

QObject* Window::findElement(const QString& name) const { return kit::findElement(content_, name); }

bool Window::connectEvent(QObject*, const QString&, const QString&) { return false; }

bool Window::invokeHandler(const QString&) { return false; }

void Window::renderFrame(double) { update(); }

bool Window::event(QEvent* event) {
    if (event->type() == QEvent::Close && !closeRequested()) {
        // A refused close stops here; QQuickWindow never sees it.
        event->ignore();
        return true;
    }
    return QQuickWindow::event(event);
}

}  // namespace kit
