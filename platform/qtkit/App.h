#pragma once
// The root of an editor's "App.qml": names the window the application opens
// ("MainWindow.qml" opens the window registered as "MainWindow").
#include <QObject>
#include <QString>

namespace kit {

class App : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString startupUri READ startupUri WRITE setStartupUri NOTIFY startupUriChanged)
public:
    explicit App(QObject* parent = nullptr) : QObject(parent) {}
    const QString& startupUri() const { return startupUri_; }
    void setStartupUri(const QString& uri) {
        startupUri_ = uri;
        emit startupUriChanged();
    }

signals:
    void startupUriChanged();

private:
    QString startupUri_;
};

}  // namespace kit
