// tessedit, the course editor.
#include "common/Launcher.h"
#include "common/CrashHandler.h"
#include "common/Log.h"
#include "editor/app/Editor.h"
#include "platform/qtkit/Application.h"
#include "platform/qtkit/Screenshot.h"

#include <QLoggingCategory>

#include <csignal>

int main(int argc, char** argv) {
    struct sigaction previous;
    sigaction(SIGSEGV, nullptr, &previous);
    installCrashSignalHandler();
    // The log records the start even of a run that fails before any message.
    Log::getInstance();
    const uint32_t flags = editor::parseCommandLine(argc, argv);
    // Qt's media plug-in lists its codecs on the uncategorised debug output
    // at every start, which tells the author nothing. QT_LOGGING_RULES still
    // turns such output on when it is wanted.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));

    int exitCode = 1;
    {
        kit::Application application(argc, argv, editor::kUiFolder);
        editor::registerComponents(application);
        if (editor::editorStartup()) {
            kit::scheduleScreenshotFromEnvironment("tessedit");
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
