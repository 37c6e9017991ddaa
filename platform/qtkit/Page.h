#pragma once
// A page of an editor: a registered element type that, when the engine has
// made it, loads its own file (base name + ".qml") from the user-interface
// folder as its content, connects the handlers that file names, then reports
// Initialized. A page whose file cannot be loaded makes the program fail with
// a non-zero exit (see Application::fail).
#include <QQuickItem>
#include <QString>

namespace kit {

class Page : public QQuickItem {
    Q_OBJECT
public:
    explicit Page(const QString& fileBase, QQuickItem* parent = nullptr);
    ~Page() override;

    // The element of the page's file with that objectName; null when missing.
    QObject* findElement(const QString& name) const;
    // The root of the loaded file; null before loading or when it failed.
    QObject* content() const { return content_; }
    const QString& fileBase() const { return fileBase_; }

    // The connect hook: takes the (element, event, handler) triples the file
    // declares; true when the pair is one of the page's handlers.
    virtual bool connectEvent(QObject* source, const QString& event, const QString& handler);
    // Calls the page's handler of that name as its element would (for tests
    // and for handlers shared between elements); false when there is none.
    virtual bool invokeHandler(const QString& handler);

signals:
    void initialized();

protected:
    void componentComplete() override;
    // The page finished loading (the Initialized event).
    virtual void onInitialized() {}
    // The page became visible (true) or hidden (false).
    virtual void onVisibleChanged(bool) {}

private:
    void load();

    QString fileBase_;
    QObject* content_ = nullptr;
};

}  // namespace kit
