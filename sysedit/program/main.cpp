// tessconf, the system settings editor.
#include "common/CrashHandler.h"
#include "common/Launcher.h"
#include "common/Log.h"
#include "platform/qtkit/Application.h"
#include "platform/qtkit/Window.h"
#include "sysedit/app/SysConf.h"

#include <QImage>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

// With TESS_EDITOR_SCREENSHOT set (the run command's headless start), the
// first shown page is saved to that file and the program ends.
void scheduleScreenshot() {
    const char* target = std::getenv("TESS_EDITOR_SCREENSHOT");
    if (!target || !*target) return;
    const std::string path = target;
    QTimer::singleShot(1500, [path] {
        kit::Application* application = kit::Application::instance();
        kit::Window* window = application ? application->mainWindow() : nullptr;
        bool saved = window && window->grabWindow().save(QString::fromStdString(path));
        std::printf("tessconf: %s %s\n", saved ? "screenshot saved to" : "unable to save screenshot", path.c_str());
        kit::Application::shutdown(saved ? 0 : 1);
    });
}

}  // namespace

int main(int argc, char** argv) {
    struct sigaction previous;
    sigaction(SIGSEGV, nullptr, &previous);
    installCrashSignalHandler();
    Log::getInstance();
    const uint32_t flags = sysedit::parseCommandLine(argc, argv);

    int exitCode = 1;
    {
        kit::Application application(argc, argv, sysedit::kUiFolder);
        if (sysedit::startUp()) {
            sysedit::registerComponents(application);
            scheduleScreenshot();
            exitCode = application.run(QStringLiteral("App.qml"));
        }
        sysedit::shutDown();
        sysedit::releaseUserInterfaceObjects();
    }
    sigaction(SIGSEGV, &previous, nullptr);
    if (flags & sysedit::kLauncherFlag) returnToLauncher();
    return exitCode;
}
