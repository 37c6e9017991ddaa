#pragma once
// The course editor's program-wide rendering objects: the texture cache and
// the offscreen renderer, which are also the course document's scene images
// and picture. The application's core owns them; the hooks hold them weakly.
// Every hook of the document comes with them, so one include serves.
#include <memory>

#include "coursefile/DocumentHooks.h"

namespace editor {

class OffscreenRenderer;
class ResourceManager;

void setResourceManager(const std::shared_ptr<ResourceManager>& manager);
std::shared_ptr<ResourceManager> getResourceManager();
void setOffscreenRenderer(const std::shared_ptr<OffscreenRenderer>& renderer);
std::shared_ptr<OffscreenRenderer> getOffscreenRenderer();

// Forgets every hook of the document and the editor and clears the flags (for
// tests and shutdown).
void resetEditorHooks();

}  // namespace editor
