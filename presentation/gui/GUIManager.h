#pragma once
// The GUI toolkit's one program-wide object: the widget font, the three atlases
// ("Buttons.xml", "Dialog.xml", "Edit.xml"), the UI sounds, the queue of widget
// messages and the active root that receives widget names.
#include <memory>
#include <string>

#include "presentation/gui/GUIDrawBackend.h"
#include "presentation/gui/GUIMessage.h"
#include "presentation/gui/GUIRoot.h"
#include "presentation/gui/GUISound.h"

namespace player {

class GUIFont;
class GUIGraphic;

class GUIManager {
public:
    // Loads from the folder (a separator is appended): the font of the current
    // language (guiLanguage() + ".ttf", else "English.ttf"), the three atlases,
    // the message queue and the UI sounds. Empty on any failure. Needs a GL context.
    static std::shared_ptr<GUIManager> create(const std::string& folder);
    // The same without OpenGL: the given back end supplies sprites and text;
    // the queue and the UI sounds are made as above.
    static std::shared_ptr<GUIManager> createWithBackend(const std::string& folder,
                                                        std::shared_ptr<GUIDrawBackend> backend);
    ~GUIManager();

    std::shared_ptr<GUIFont> getFont() const { return font_; }
    std::shared_ptr<GUIGraphic> getButtonsAtlas() const { return buttonsAtlas_; }
    std::shared_ptr<GUIGraphic> getDialogAtlas() const { return dialogAtlas_; }
    std::shared_ptr<GUIGraphic> getEditAtlas() const { return editAtlas_; }
    std::shared_ptr<GUIMessageQueue> getMessageQueue() const { return messageQueue_; }
    std::shared_ptr<GUISoundManager> getSoundManager() const { return soundManager_; }
    std::shared_ptr<GUIRoot> getActiveRoot() const { return activeRoot_; }
    // None clears it.
    void setActiveRoot(std::shared_ptr<GUIRoot> root) { activeRoot_ = std::move(root); }
    const std::string& getFolder() const { return folder_; }

    // What widgets draw and measure with; never null.
    GUIDrawBackend* getBackend() const { return backend_.get(); }

private:
    GUIManager() = default;
    bool finish();

    std::shared_ptr<GUIFont> font_;
    std::shared_ptr<GUIGraphic> buttonsAtlas_;
    std::shared_ptr<GUIGraphic> dialogAtlas_;
    std::shared_ptr<GUIGraphic> editAtlas_;
    std::shared_ptr<GUIMessageQueue> messageQueue_;
    std::shared_ptr<GUISoundManager> soundManager_;
    std::shared_ptr<GUIRoot> activeRoot_;
    std::string folder_;
    std::shared_ptr<GUIDrawBackend> backend_;
};

// The program-wide GUI manager: empty before the app core has created it and
// after it released it.
std::shared_ptr<GUIManager> getGUIManager();
// Called by the app core with the manager it created (and with none at shutdown).
void setGUIManager(std::shared_ptr<GUIManager> manager);

}  // namespace player
