/*
 * Holds the GUI's language and translator in file-wide variables, forwards the window size to the
 * application's, and unpacks colours.
 */
#include "presentation/gui/GUIEnvironment.h"

#include "common/WindowSize.h"
#include "presentation/gui/GUITypes.h"

namespace player {

namespace {
std::string gLanguage = "English";
GUITranslator gTranslator;
}  // namespace

// Alpha is the top byte, then red, green and blue: 0xFF008000 gives a = 1, r = 0, g = 128 / 255,
// about 0.502, and b = 0.
WidgetColor colorFromArgb(uint32_t v) {
    WidgetColor c;
    c.a = static_cast<float>((v >> 24) & 0xFF) / 255.0f;
    c.r = static_cast<float>((v >> 16) & 0xFF) / 255.0f;
    c.g = static_cast<float>((v >> 8) & 0xFF) / 255.0f;
    c.b = static_cast<float>(v & 0xFF) / 255.0f;
    return c;
}

void setGUIWindowSize(int width, int height) { setApplicationWindowSize(width, height); }
int guiWindowWidth() { return applicationWindowWidth(); }
int guiWindowHeight() { return applicationWindowHeight(); }

void setGUILanguage(const std::string& language) { gLanguage = language; }
std::string guiLanguage() { return gLanguage; }

void setGUITranslator(GUITranslator translator) { gTranslator = std::move(translator); }
bool hasGUITranslator() { return static_cast<bool>(gTranslator); }
// Without a translator the key itself is the text shown.
std::string guiTranslate(const std::string& key) {
    if (!gTranslator) return key;
    return gTranslator(key);
}

}  // namespace player
