/*
 * Stands in for the drawing side of the GUI, so that widget tests can check what was drawn without
 * a screen. Sprite lookups are answered from tables the test fills, each draw request is appended
 * to one list in call order, and text is measured by a fixed formula, which makes positions
 * computable by hand. The fixture puts this back end under a GUI manager, installs that manager
 * globally with an active root, and collects sound names and queued messages. Because the manager,
 * translator and language are global, the destructor resets them for the next test.
 */
#include "RecordingBackend.h"

#include "presentation/gui/GUIEnvironment.h"

namespace guitest {

using player::GUIAtlasKind;

void RecordingBackend::addStandardSprites() {
    addSprite(GUIAtlasKind::Buttons, "Button", 100, 0, 180, 40);
    addSprite(GUIAtlasKind::Buttons, "ToggleButton", 0, 50, 60, 20);
    addSprite(GUIAtlasKind::Buttons, "RadioButton", 0, 80, 60, 20);
    const char* names[9] = {"UpperLeft", "UpperCenter", "UpperRight", "Left",       "Center",
                            "Right",     "LowerLeft",   "LowerCenter", "LowerRight"};
    for (int i = 0; i < 9; ++i) {
        // Slices lie row by row in a 3 x 3 grid, column i % 3 and row i / 3. Index 5, "Right",
        // gives column 2 and row 1, so the Dialog slice starts at 32, 16 and the Edit slice at 8,
        // 4.
        addSprite(GUIAtlasKind::Dialog, std::string("Dialog") + names[i], (i % 3) * 16.0f, (i / 3) * 16.0f, 16, 16);
        addSprite(GUIAtlasKind::Edit, std::string("Edit") + names[i], (i % 3) * 4.0f, (i / 3) * 4.0f, 4, 4);
    }
}

// When the atlas is not loaded or the name is unknown, rect keeps whatever the caller had in it.
bool RecordingBackend::getSprite(GUIAtlasKind atlas, const std::string& name, player::GUIRect& rect) const {
    if (!hasAtlas(atlas)) return false;
    const auto& table = sprites[static_cast<int>(atlas)];
    auto it = table.find(name);
    if (it == table.end()) return false;
    rect = it->second;
    return true;
}

float RecordingBackend::getSpriteX(GUIAtlasKind atlas, const std::string& name) const {
    player::GUIRect r;
    return getSprite(atlas, name, r) ? r.x : -1.0f;
}

void RecordingBackend::drawSprite(GUIAtlasKind atlas, const player::GUIRect& destination,
                                  const player::GUIRect& source, const player::WidgetColor& color) {
    DrawCall c;
    c.what = "sprite";
    c.atlas = atlas;
    c.destination = destination;
    c.source = source;
    c.color = color;
    calls.push_back(c);
}

void RecordingBackend::drawText(const std::string& text, float x, float y, const player::WidgetColor& color,
                                float size, int flags) {
    DrawCall c;
    c.what = "text";
    c.text = text;
    c.x = x;
    c.y = y;
    c.color = color;
    c.size = size;
    c.flags = flags;
    calls.push_back(c);
}

void RecordingBackend::drawTextInRect(const std::string& text, const player::GUIRect& rect,
                                      const player::WidgetColor& color, float size, int flags) {
    DrawCall c;
    c.what = "textInRect";
    c.text = text;
    c.destination = rect;
    c.color = color;
    c.size = size;
    c.flags = flags;
    calls.push_back(c);
}

void RecordingBackend::drawTextTopLeft(const std::string& text, float x, float y,
                                       const player::WidgetColor& color, float size) {
    DrawCall c;
    c.what = "textTopLeft";
    c.text = text;
    c.x = x;
    c.y = y;
    c.color = color;
    c.size = size;
    calls.push_back(c);
}

void RecordingBackend::measureText(const std::string& text, float size, float& width, float& height) {
    int points = 0;
    for (unsigned char ch : text)
        if ((ch & 0xC0) != 0x80) ++points;
    // UTF-8 continuation bytes are not counted, so "a\xC3\xA9" at size 20 is 2 points and 20
    // pixels wide, not 30.
    width = static_cast<float>(points) * size / 2.0f;
    height = text.empty() ? 0.0f : size;
}

std::vector<DrawCall> RecordingBackend::callsOf(const std::string& what) const {
    std::vector<DrawCall> out;
    for (const DrawCall& c : calls)
        if (c.what == what) out.push_back(c);
    return out;
}

GUIFixture::GUIFixture() {
    backend = std::make_shared<RecordingBackend>();
    backend->addStandardSprites();
    manager = player::GUIManager::createWithBackend(std::string(TESS_WORKDIR) + "/GUI", backend);
    // Creation can fail, for example when a UI sound is missing. The manager then stays null, and
    // tests must check it before calling drain, which uses it unchecked.
    if (manager) {
        manager->getSoundManager()->setListener([this](const std::string& name) { sounds.push_back(name); });
        root = player::GUIRoot::create();
        manager->setActiveRoot(root);
    }
    player::setGUIManager(manager);
    player::setGUIWindowSize(1280, 720);
}

GUIFixture::~GUIFixture() {
    player::setGUIManager(nullptr);
    player::setGUITranslator(nullptr);
    player::setGUILanguage("English");
}

std::vector<player::GUIMessage> GUIFixture::drain() {
    std::vector<player::GUIMessage> out;
    player::GUIMessage m;
    while (manager->getMessageQueue()->pop(m)) out.push_back(m);
    return out;
}

}  // namespace guitest
