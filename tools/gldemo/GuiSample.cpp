/*
 * Runs an interactive loop that passes window input to a GUI layer and lists on screen the
 * messages its widgets queue. Each pass first drains the window's events into the layer, then
 * moves the manager's queued messages into a short list of lines, and last updates and draws the
 * layer with that list over it. The manager is installed globally before the root and the layer
 * are created, and it is taken out again on the way out, after the local references to both are
 * dropped.
 */
#include "tools/gldemo/GuiSample.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <deque>

#include "common/Log.h"
#include "platform/gl/Draw.h"
#include "platform/gl/Window.h"
#include "presentation/gui/GUIEnvironment.h"
#include "presentation/gui/GUIFont.h"
#include "presentation/gui/GUILayer.h"
#include "presentation/gui/GUIManager.h"
#include "presentation/gui/GUIRoot.h"

namespace gldemo {

namespace {

// The type number is the index into the table, so the order of the names must follow the numbering
// of the message types. A new name also needs the bound 18 raised; numbers outside the table give
// "?".
const char* messageTypeName(int type) {
    static const char* names[] = {"Enable",  "Disable",  "IsEnabled",     "Activate",       "Deactivate", "IsActive",
                                  "IsSelected", "Show",  "Hide",          "SetAlpha",       "Pressed",    "Released",
                                  "TogglePressed", "ToggleReleased", "IsToggled", "IsChecked", "Check", "Uncheck"};
    return type >= 0 && type < 18 ? names[type] : "?";
}

// UTF-8 text of a text-input event to code points (invalid bytes are skipped).
std::vector<int> codePoints(const std::string& text) {
    std::vector<int> out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length: 0xC3 >> 5 is 0x6, so two bytes; 0xE2 >> 4 is
        // 0xE, so three. A continuation byte matches no case and gives 0.
        int n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i + n > text.size()) {
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead byte, and each further byte adds six. E2 82
        // AC gives 0x2, then 0x82, then 0x20AC.
        int cp = n == 1 ? c : c & (0x7F >> n);
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(cp);
        i += static_cast<size_t>(n);
    }
    return out;
}

// The few keys the edit field knows, as virtual-key codes.
int virtualKey(int sdlKey) {
    // 0 means "no key for the field"; the caller then sends nothing to the layer.
    switch (sdlKey) {
        case SDLK_BACKSPACE: return 8;
        case SDLK_LEFT: return 37;
        case SDLK_RIGHT: return 39;
        case SDLK_RETURN: return 13;
        default: return 0;
    }
}

}  // namespace

int runGuiSample(platform::Window& window, const std::string& workFolder) {
    player::setGUIWindowSize(window.width(), window.height());
    std::shared_ptr<player::GUIManager> manager = player::GUIManager::create(workFolder + "/GUI/");
    if (!manager) {
        Log::error("Unable to create GUI manager.");
        std::fprintf(stderr, "gldemo: the GUI files in %s/GUI cannot be loaded\n", workFolder.c_str());
        return 1;
    }
    player::setGUIManager(manager);
    std::shared_ptr<player::GUIRoot> root = player::GUIRoot::create();
    manager->setActiveRoot(root);
    std::shared_ptr<player::GUILayer> layer =
        player::GUILayer::create(nullptr, workFolder + "/GUI/SampleLayout.xml");
    if (!layer) {
        std::fprintf(stderr, "gldemo: %s/GUI/SampleLayout.xml cannot be loaded\n", workFolder.c_str());
        player::setGUIManager(nullptr);
        return 1;
    }
    // Show the disabled button's disabled frame (a layout button keeps its normal one until told).
    root->sendMessage("GuiSample", "SampleDisabled", player::GUIMessageType::Disable);

    // SDL reports typed characters as text events only while text input is on; the editing keys
    // still arrive as key events.
    SDL_StartTextInput();
    std::deque<std::string> lines;
    auto last = std::chrono::steady_clock::now();
    bool running = true;
    while (running) {
        platform::WindowEvent e;
        while (window.pollEvent(e)) {
            switch (e.type) {
                case platform::WindowEvent::Quit: running = false; break;
                case platform::WindowEvent::MouseDown:
                    if (e.button == 1) layer->mouseDown(e.x, e.y);
                    break;
                case platform::WindowEvent::MouseUp:
                    if (e.button == 1) layer->mouseUp(e.x, e.y);
                    break;
                case platform::WindowEvent::KeyDown:
                    if (e.key == SDLK_ESCAPE) {
                        running = false;
                    } else if (int vk = virtualKey(e.key)) {
                        layer->keyDown(vk);
                    }
                    break;
                case platform::WindowEvent::TextInput:
                    for (int cp : codePoints(e.text)) layer->charInput(cp);
                    break;
                default: break;
            }
        }
        player::GUIMessage message;
        // Emptied after the input handling, so messages queued by this pass's clicks and keys show
        // in the same frame.
        while (manager->getMessageQueue()->pop(message)) {
            lines.push_back(message.name + "  " + messageTypeName(message.type));
            // Twelve lines are kept, the oldest going first; the last is drawn at y = 8 + 12 * 18
            // = 224.
            if (lines.size() > 12) lines.pop_front();
        }
        auto now = std::chrono::steady_clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;

        platform::setViewport(0, 0, window.width(), window.height());
        platform::setMatricesWindow(window.width(), window.height());
        platform::clear(glm::vec4(0.18f, 0.26f, 0.36f, 1.0f));
        layer->update(dt);
        layer->draw(dt);
        float y = 8.0f;
        manager->getFont()->drawTextTopLeft("Messages (Esc quits):", 8.0f, y, glm::vec4(1, 1, 0.6f, 1), 16.0f);
        for (const std::string& line : lines) {
            y += 18.0f;
            manager->getFont()->drawTextTopLeft(line, 8.0f, y, glm::vec4(1, 1, 1, 1), 16.0f);
        }
        window.swapBuffers();
    }
    SDL_StopTextInput();
    layer.reset();
    root.reset();
    player::setGUIManager(nullptr);
    return 0;
}

}  // namespace gldemo
