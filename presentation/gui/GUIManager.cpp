/*
 * Holds the program-wide GUI manager and the parts of its life that need no OpenGL. A creation
 * function sets the folder and the back end, then calls finish for the message queue and the UI
 * sounds; the manager becomes reachable for widgets only through setGUIManager.
 */
#include "presentation/gui/GUIManager.h"

#include "common/File.h"

namespace player {

namespace {
std::shared_ptr<GUIManager> gManager;

const GUISoundEntry kUISounds[] = {
    {"ClickSound", "UI_Click.wav"},
};
}  // namespace

// Returns a shared pointer by value, so a caller keeps the manager alive while using it, even if
// it is replaced meanwhile.
std::shared_ptr<GUIManager> getGUIManager() { return gManager; }
void setGUIManager(std::shared_ptr<GUIManager> manager) { gManager = std::move(manager); }

GUIManager::~GUIManager() {
    // Members go in reverse order of the fields; the back end first, as it
    // draws with the font and atlases.
    backend_.reset();
    activeRoot_.reset();
    soundManager_.reset();
    messageQueue_.reset();
    editAtlas_.reset();
    dialogAtlas_.reset();
    buttonsAtlas_.reset();
    font_.reset();
}

// Needs folder_ to be set already, since the sounds are created from it.
bool GUIManager::finish() {
    messageQueue_ = GUIMessageQueue::create();
    if (!messageQueue_) return false;
    soundManager_ = GUISoundManager::create(folder_, kUISounds, static_cast<int>(sizeof(kUISounds) / sizeof(kUISounds[0])));
    return static_cast<bool>(soundManager_);
}

std::shared_ptr<GUIManager> GUIManager::createWithBackend(const std::string& folder,
                                                          std::shared_ptr<GUIDrawBackend> backend) {
    // Refusing an empty back end here lets widgets use getBackend without a null check.
    if (!backend) return nullptr;
    std::shared_ptr<GUIManager> manager(new GUIManager());
    manager->folder_ = folder;
    appendPathSeparator(manager->folder_);
    manager->backend_ = std::move(backend);
    if (!manager->finish()) return nullptr;
    return manager;
}

}  // namespace player
