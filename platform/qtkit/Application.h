#pragma once
// The editors' application frame on Qt Quick: the application object (with
// the "C" numeric locale set right after it, so numbers in pages and files
// never follow the user's locale), the one QML engine, the registration of
// our types in the QML module "Varnels", the window factories, and the run of
// "App.qml" from the user-interface folder.
//
// An editor's entry point makes one Application with its folder ("EditorUI"
// or "UI"), registers its pages (registerElement, each a kit::Page subclass
// named after its file), its bindable records (registerDataType) and its main
// window's factory (registerWindow, usually a kit::MainWindowBase subclass
// with its page table), runs its start-up, sets its view model as the data
// context and calls run(). Page files import the module qualified
// ("import Varnels 1.0 as Varnels", "Varnels.CourseSelection { ... }") and
// name their handlers in each element's "events" property (see Events.h).
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <QQmlEngine>
#include <QString>
#include <QtQml/qqml.h>

class QApplication;

namespace kit {

class Window;

constexpr const char* kModule = "Varnels";
constexpr int kModuleMajor = 1;
constexpr int kModuleMinor = 0;

class Application {
public:
    // Makes the application object for argc/argv, sets the "C" numeric locale,
    // chooses software rendering on the offscreen platform, makes the engine
    // and registers the kit's own types. uiFolder is where the page files are.
    Application(int& argc, char** argv, const QString& uiFolder);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The running application, null when none exists.
    static Application* instance();
    QQmlEngine* engine() { return engine_.get(); }

    // An element type the page files create by name ("Varnels.CourseSelection").
    template <class T>
    static void registerElement(const char* name) {
        if (claimName(name)) qmlRegisterType<T>(kModule, kModuleMajor, kModuleMinor, name);
    }
    // A bindable type the page files use but never create.
    template <class T>
    static void registerDataType(const char* name) {
        if (claimName(name)) {
            qmlRegisterUncreatableType<T>(kModule, kModuleMajor, kModuleMinor, name,
                                          QStringLiteral("made by the program"));
        }
    }

    // The factory of the window a startup file names ("MainWindow" for
    // "MainWindow.qml"); it logs its own failure and answers null.
    using WindowFactory = std::function<Window*(QQmlEngine*)>;
    void registerWindow(const QString& fileBase, WindowFactory factory);
    // Makes the window registered for fileBase; null when none is registered
    // or the factory fails.
    Window* createWindow(const QString& fileBase);

    // The window run() opened; null before.
    Window* mainWindow() const { return window_; }
    // Ends the window run() opened, with everything its files made.
    void releaseWindow();

    // The object every page file sees as "dataContext" (the view model).
    void setDataContext(QObject* object);

    // Loads appFile (its root an App), opens the window it names and runs the
    // event loop until the application shuts down; the exit code. A failure
    // before the loop starts answers 1 (or the code given to fail()).
    int run(const QString& appFile = QStringLiteral("App.qml"));

    // Ends the event loop with the code.
    static void shutdown(int code);
    // A factory could not make its window or page: logs the message and ends
    // the program with the code (before the event loop, run() answers it).
    static void fail(const std::string& message, int code = 1);
    static bool failed();
    static int failCode();
    static void clearFailure();

private:
    static bool claimName(const char* name);

    std::unique_ptr<QApplication> app_;
    std::unique_ptr<QQmlEngine> engine_;
    std::map<QString, WindowFactory> windowFactories_;
    Window* window_ = nullptr;
};

}  // namespace kit
