/*
 * Brings up Qt and the QML engine, opens the window named by the App file and turns the outcome
 * into an exit code. Windows must be registered before run(), which reads the startup name, calls
 * the matching factory and enters the event loop. Failures are kept in process-wide flags, so that
 * a factory can report one without holding the application; run() checks them before and after the
 * loop.
 */
#include "platform/qtkit/Application.h"

#include "common/Log.h"
#include "platform/qtkit/App.h"
#include "platform/qtkit/Language.h"
#include "platform/qtkit/PagePictures.h"
#include "platform/qtkit/ResourceDictionary.h"
#include "platform/qtkit/UiLoader.h"
#include "platform/qtkit/Window.h"

#include <QApplication>
#include <QFileInfo>
#include <QQmlContext>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <clocale>
#include <set>

namespace kit {

namespace {

Application* gInstance = nullptr;
bool gFailed = false;
int gFailCode = 0;

}  // namespace

// True only for the first claim of a name in the process, so a second Application does not
// register the same type again.
bool Application::claimName(const char* name) {
    static std::set<std::string> names;
    return names.insert(name).second;
}

Application::Application(int& argc, char** argv, const QString& uiFolder) {
    // Comes first because Qt loads the user's locale while it is constructed, which would undo an
    // earlier setlocale, and because the platform name is known only afterwards.
    app_ = std::make_unique<QApplication>(argc, argv);
    // Numbers in the pages and in every file follow the "C" locale, never the user's.
    std::setlocale(LC_NUMERIC, "C");
    // The offscreen platform has no GPU surface; the scene graph draws in software there.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        // The graphics API has to be chosen before the first Quick window is made.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
    setUiFolder(uiFolder);
    registerElement<App>("App");
    registerElement<ResourceDictionary>("ResourceDictionary");
    registerDataType<Language>("Language");
    engine_ = std::make_unique<QQmlEngine>();
    engine_->setBaseUrl(uiFileUrl(QString()));
    routePagePictures(engine_.get());
    gInstance = this;
}

// Order matters: the window's objects use the engine, and the engine needs the application object,
// so they go in that sequence.
Application::~Application() {
    releaseWindow();
    engine_.reset();
    if (gInstance == this) gInstance = nullptr;
    app_.reset();
}

Application* Application::instance() { return gInstance; }

void Application::releaseWindow() {
    delete window_;
    window_ = nullptr;
}

void Application::registerWindow(const QString& fileBase, WindowFactory factory) {
    // A second factory for the same name replaces the first.
    windowFactories_[fileBase] = std::move(factory);
}

Window* Application::createWindow(const QString& fileBase) {
    auto found = windowFactories_.find(fileBase);
    if (found == windowFactories_.end()) {
        Log::error("Unable to create %s: no such window", fileBase.toUtf8().constData());
        return nullptr;
    }
    return found->second(engine_.get());
}

void Application::setDataContext(QObject* object) {
    engine_->rootContext()->setContextProperty(QStringLiteral("dataContext"), object);
}

int Application::run(const QString& appFile) {
    QObject* root = loadUiFile(engine_.get(), nullptr, appFile, nullptr);
    // The cast gives null for a null root too, so a failed load and a wrong root type both end
    // here.
    auto* app = qobject_cast<App*>(root);
    if (!app) {
        if (root) Log::error("Unable to start %s: its root is not an App", appFile.toUtf8().constData());
        delete root;
        return 1;
    }
    // Drops the folder and the last suffix: "MainWindow.qml" gives "MainWindow". It is copied out
    // before the App object is deleted.
    const QString startup = QFileInfo(app->startupUri()).completeBaseName();
    delete app;
    window_ = createWindow(startup);
    if (!window_) {
        // fail() has already logged its own message, so nothing is added in that case.
        if (!gFailed) Log::error("Unable to create %s", startup.toUtf8().constData());
        return gFailed ? gFailCode : 1;
    }
    // A factory may call fail() and still return a window. Qt ignores an exit() made before
    // exec(), so without this check the loop would start anyway.
    if (gFailed) return gFailCode;
    window_->show();
    const int code = QApplication::exec();
    if (gFailed) return gFailCode;
    return code;
}

void Application::shutdown(int code) { QCoreApplication::exit(code); }

void Application::fail(const std::string& message, int code) {
    Log::error("%s", message.c_str());
    gFailed = true;
    // Code 0 becomes 1, so that a failure never looks like success to the caller.
    gFailCode = code == 0 ? 1 : code;
    QCoreApplication::exit(gFailCode);
}

bool Application::failed() { return gFailed; }
int Application::failCode() { return gFailCode; }
void Application::clearFailure() {
    gFailed = false;
    gFailCode = 0;
}

}  // namespace kit
