// tessconf, the system settings editor.
#include "common/CrashHandler.h"
#include "common/Launcher.h"
#include "common/Log.h"
#include "platform/qtkit/Application.h"
#include "platform/qtkit/Screenshot.h"
#include "sysedit/app/SysConf.h"

#include <csignal>

int main(int argc, char** argv) {
    struct sigaction previous;
    // A null new action just reads the current one, so this has to come before the crash handler
    // is installed.
    sigaction(SIGSEGV, nullptr, &previous);
    installCrashSignalHandler();
    Log::getInstance();
    const uint32_t flags = sysedit::parseCommandLine(argc, argv);

    // Stays 1 when startUp() fails. The block below destroys the application before the old signal
    // action is restored and the launcher is called.
    int exitCode = 1;
    {
        kit::Application application(argc, argv, sysedit::kUiFolder);
        if (sysedit::startUp()) {
            sysedit::registerComponents(application);
            kit::scheduleScreenshotFromEnvironment("tessconf");
            exitCode = application.run(QStringLiteral("App.qml"));
        }
        sysedit::shutDown();
        sysedit::releaseUserInterfaceObjects();
    }
    sigaction(SIGSEGV, &previous, nullptr);
    if (flags & sysedit::kLauncherFlag) returnToLauncher();
    return exitCode;
}
