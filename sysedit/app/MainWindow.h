#pragma once
// The system settings editor's only window: the settings page inside it, the
// shared dialogs of the editors' window design, and the files dropped on it
// from the desktop, which it hands to the page.
#include <QPointF>
#include <QString>

#include "platform/qtkit/MainWindowBase.h"

class QQmlEngine;

namespace sysedit {

class MainWindow : public kit::MainWindowBase {
    Q_OBJECT
public:
    enum PageIndex { ClientSettingsPage = 0, PrintSettingsPage = 1, WeaponSetupPage = 2 };

    MainWindow();
    ~MainWindow() override;

    // Loads "MainWindow.qml"; false when the file cannot be loaded.
    bool initialize(QQmlEngine* engine);

    // One file dropped on the window, at scenePosition: handed to the page.
    void OnFileDropped(const std::string& path, QPointF scenePosition);
    // Whether files dropped from the desktop are taken.
    void setAllowFileDrop(bool allow);
    bool allowsFileDrop() const;
    // Where the last file was dropped, in window coordinates.
    QPointF dropPosition() const { return dropPosition_; }

private slots:
    void onUrlsDropped(const QVariant& urls, double x, double y);

private:
    QPointF dropPosition_{-1, -1};
    // Asked for while the window's file was still loading: applied once it is.
    bool allowFileDrop_ = false;
};

}  // namespace sysedit
