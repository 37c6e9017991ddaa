/*
 * Hosts the settings page in one window and passes desktop file drops on to it. A drop comes from
 * the QML root as urlsDropped and is split into local paths, which go one at a time through
 * OnFileDropped. The position is stored before the page is called, because the page reads it back
 * through dropPosition() to find the box under it.
 */
#include "sysedit/app/MainWindow.h"

#include "common/Translations.h"
#include "platform/qtkit/Elements.h"
#include "sysedit/app/SysConf.h"
#include "sysedit/pages/SystemSettings.h"

#include <QUrl>
#include <QVariant>

namespace sysedit {

MainWindow::MainWindow()
    : kit::MainWindowBase(QStringLiteral("MainWindow"),
                          {QStringLiteral("ClientSettings"), QStringLiteral("PrintSettings"),
                           QStringLiteral("WeaponSetup")}) {
    setTranslator([](const std::string& text) {
        // The local copy keeps the translations alive for this call; once shutDown() has released
        // them, the text comes back unchanged.
        std::shared_ptr<Translations> t = translations();
        return t ? t->translate(text) : text;
    });
}

MainWindow::~MainWindow() = default;

bool MainWindow::initialize(QQmlEngine* engine) {
    if (!load(engine)) return false;
    setAllowFileDrop(allowFileDrop_);
    // The window's file raises urlsDropped(urls, x, y) from its drop area.
    if (QObject* root = content()) {
        connect(root, SIGNAL(urlsDropped(QVariant, double, double)), this,
                SLOT(onUrlsDropped(QVariant, double, double)));
    }
    return true;
}

void MainWindow::onUrlsDropped(const QVariant& urls, double x, double y) {
    for (const QVariant& url : urls.toList()) {
        const QUrl link = url.toUrl();
        // Links that are not local files are skipped without ending the loop, so the rest of a
        // mixed drop is still handled.
        if (!link.isLocalFile()) continue;
        OnFileDropped(link.toLocalFile().toStdString(), QPointF(x, y));
    }
}

void MainWindow::OnFileDropped(const std::string& path, QPointF scenePosition) {
    dropPosition_ = scenePosition;
    SystemSettings* page = systemSettingsPage();
    if (!page) return;
    page->onFileDropped(path);
}

void MainWindow::setAllowFileDrop(bool allow) {
    allowFileDrop_ = allow;
    if (QObject* area = findElement(QStringLiteral("FileDropArea"))) kit::setEnabled(area, allow);
}

bool MainWindow::allowsFileDrop() const { return kit::isEnabled(findElement(QStringLiteral("FileDropArea"))); }

}  // namespace sysedit
