#pragma once
// What the GUI toolkit needs of the running program: the window size, the
// user-interface language and the translation of texts. The app core sets them
// once it has them; until then the toolkit uses 1280 x 720, "English" and the
// texts unchanged.
#include <functional>
#include <string>

namespace player {

// The program's one window size (common/WindowSize.h).
void setGUIWindowSize(int width, int height);
int guiWindowWidth();
int guiWindowHeight();

void setGUILanguage(const std::string& language);
std::string guiLanguage();

// The translation function (the program's Translations::translate); empty
// clears it, and texts are then shown as their keys.
using GUITranslator = std::function<std::string(const std::string&)>;
void setGUITranslator(GUITranslator translator);
bool hasGUITranslator();
// The key's translation, or the key itself without a translator.
std::string guiTranslate(const std::string& key);

}  // namespace player
