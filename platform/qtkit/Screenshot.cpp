/*
 * When the environment variable holds a non-empty path, a one-shot timer later grabs the main
 * window, saves the picture, prints the outcome and shuts the application down with 0 or 1.
 */
#include "platform/qtkit/Screenshot.h"

#include "platform/qtkit/Application.h"
#include "platform/qtkit/Window.h"

#include <QImage>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kit {

void scheduleScreenshotFromEnvironment(const char* program) {
    const char* target = std::getenv("TESS_EDITOR_SCREENSHOT");
    if (!target || !*target) return;
    // Copied into strings because the timer fires after this call has returned.
    const std::string path = target;
    const std::string name = program;
    QTimer::singleShot(1500, [path, name] {
        Application* application = Application::instance();
        Window* window = application ? application->mainWindow() : nullptr;
        const bool saved = window && window->grabWindow().save(QString::fromStdString(path));
        std::printf("%s: %s %s\n", name.c_str(), saved ? "screenshot saved to" : "unable to save screenshot",
                    path.c_str());
        Application::shutdown(saved ? 0 : 1);
    });
}

}  // namespace kit
