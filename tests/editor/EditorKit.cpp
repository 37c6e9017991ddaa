/*
 * Builds the shared application once and opens or closes editor windows on it.
 */
#include "tests/editor/EditorKit.h"

#include "editor/render/EditorHooks.h"
#include "editor/app/Editor.h"

namespace edtest {

void KitEnvironment::SetUp() {
    // Points into name_, so that string must stay unchanged while the application lives.
    argv_[0] = &name_[0];
    application_ = std::make_unique<kit::Application>(argc_, argv_, editor::kUiFolder);
    editor::registerComponents(*application_);
}

void KitEnvironment::TearDown() { application_.reset(); }

editor::MainWindow* startEditorWindow() {
    if (!editor::editorStartup()) return nullptr;
    return static_cast<editor::MainWindow*>(editor::createMainWindow(*kit::Application::instance()));
}

void stopEditorWindow(editor::MainWindow*& window) {
    // The window goes before the shutdown; deleting null is harmless.
    delete window;
    window = nullptr;
    editor::editorShutdown();
    editor::releaseUserInterfaceObjects();
}

}  // namespace edtest
