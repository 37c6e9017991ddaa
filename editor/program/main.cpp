// tessedit, the course editor.
#include "common/Launcher.h"
#include "common/CrashHandler.h"
#include "common/Log.h"
#include "editor/app/Editor.h"
#include "platform/qtkit/Application.h"
#include "platform/qtkit/Window.h"

#include <QImage>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

// With TESS_EDITOR_SCREENSHOT set (the run command's headless start), the
// first shown page is saved to that file and the editor ends.
void scheduleScreenshot() {
    const char* target = std::getenv("TESS_EDITOR_SCREENSHOT");
    if (!target || !*target) return;
    const std::string path = target;
    QTimer::singleShot(1500, [path] {
        kit::Application* application = kit::Application::instance();
        kit::Window* window = application ? application->mainWindow() : nullptr;
        bool saved = window && window->grabWindow().save(QString::fromStdString(path));
        std::printf("tessedit: %s %s\n", saved ? "screenshot saved to" : "unable to save screenshot", path.c_str());
        kit::Application::shutdown(saved ? 0 : 1);
    });
}

}  // namespace

int main(int argc, char** argv) {
    struct sigaction previous;
    sigaction(SIGSEGV, nullptr, &previous);
    installCrashSignalHandler();
    // The log records the start even of a run that fails before any message.
    Log::getInstance();
    const uint32_t flags = editor::parseCommandLine(argc, argv);

    int exitCode = 1;
    {
        kit::Application application(argc, argv, editor::kUiFolder);
        editor::registerComponents(application);
        if (editor::editorStartup()) {
            scheduleScreenshot();
            exitCode = application.run(QStringLiteral("App.qml"));
        }
        editor::editorShutdown();
        // The user-interface objects end last: the window with its pages, then
        // the current course and the view model they showed.
        application.releaseWindow();
        editor::releaseUserInterfaceObjects();
    }
    sigaction(SIGSEGV, &previous, nullptr);
    if (flags & editor::kLauncherFlag) returnToLauncherEditor();
    return exitCode;
}
