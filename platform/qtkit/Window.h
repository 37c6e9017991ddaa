#pragma once
// A top-level window of an editor: a Qt Quick window whose content is its own
// file (base name + ".qml") from the user-interface folder. The file's root is
// an item that fills the window; its properties "title", "windowWidth" and
// "windowHeight" give the window's title and first size. The window connects
// the handlers its file names through its connect hook and runs a frame clock.
#include <QElapsedTimer>
#include <QQuickWindow>
#include <QString>
#include <QTimer>

class QQmlEngine;

namespace kit {

class Window : public QQuickWindow {
    Q_OBJECT
public:
    explicit Window(const QString& fileBase);
    ~Window() override;

    // Loads the file into the window and connects its handlers; false (logged)
    // when the file is missing or has errors.
    bool load(QQmlEngine* engine);
    QObject* content() const { return content_; }
    // The element of the window's file with that objectName; null when missing.
    QObject* findElement(const QString& name) const;

    virtual bool connectEvent(QObject* source, const QString& event, const QString& handler);
    // Calls the window's handler of that name as its element would.
    virtual bool invokeHandler(const QString& handler);

    // One frame: called by the frame clock about 60 times a second.
    virtual void renderFrame(double seconds);

protected:
    bool event(QEvent* event) override;
    // The user asks to close the window: true lets it close.
    virtual bool closeRequested() { return true; }

private:
    QString fileBase_;
    QObject* content_ = nullptr;
    QTimer frameClock_;
    QElapsedTimer elapsed_;
};

}  // namespace kit
