/*
 * Keeps weak references to the texture cache and the offscreen renderer, and passes each on to the
 * document's hooks as it is set. The getters lock the reference, so they return null once the
 * owner has let go.
 */
#include "editor/render/EditorHooks.h"

#include "editor/render/OffscreenRenderer.h"
#include "editor/render/ResourceManager.h"

namespace editor {

namespace {
std::weak_ptr<ResourceManager> gResourceManager;
std::weak_ptr<OffscreenRenderer> gRenderer;
}  // namespace

void setResourceManager(const std::shared_ptr<ResourceManager>& manager) {
    gResourceManager = manager;
    setSceneImages(manager);
}

std::shared_ptr<ResourceManager> getResourceManager() { return gResourceManager.lock(); }

void setOffscreenRenderer(const std::shared_ptr<OffscreenRenderer>& renderer) {
    gRenderer = renderer;
    setSceneCanvas(renderer);
}

std::shared_ptr<OffscreenRenderer> getOffscreenRenderer() { return gRenderer.lock(); }

// Clears both layers, as each setter fills both.
void resetEditorHooks() {
    resetDocumentHooks();
    gResourceManager.reset();
    gRenderer.reset();
}

}  // namespace editor
