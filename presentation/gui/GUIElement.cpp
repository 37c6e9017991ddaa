#include "presentation/gui/GUIElement.h"

#include <tinyxml2.h>

#include <cmath>
#include <limits>
#include <map>

#include "common/File.h"
#include "common/Log.h"
#include "common/Strings.h"
#include "presentation/gui/GUIEnvironment.h"
#include "presentation/gui/GUIManager.h"
#include "presentation/gui/GUIRoot.h"

namespace player {

// Layout readers --------------------------------------------------------------

namespace layout {

bool readSettings(const tinyxml2::XMLElement* element, const SettingReader& read) {
    if (!element) return true;
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        if (!hasContent(child)) continue;
        if (!read(child->Name(), child)) return false;
    }
    return true;
}

bool isCenter(const tinyxml2::XMLElement* element) { return text(element) == "Center"; }

std::string text(const tinyxml2::XMLElement* element) {
    const char* t = element ? element->GetText() : nullptr;
    return t ? std::string(t) : std::string();
}

bool hasContent(const tinyxml2::XMLElement* element) { return element && element->FirstChild() != nullptr; }

float toFloat(const tinyxml2::XMLElement* element) { return convertStringToFloat(text(element), 0.0f); }
bool toBool(const tinyxml2::XMLElement* element) { return convertStringToBool(text(element), false); }
int32_t toInt(const tinyxml2::XMLElement* element) { return convertStringToInt(text(element), 0); }
WidgetColor toColor(const tinyxml2::XMLElement* element) {
    return colorFromArgb(convertHexStringToUnsigned32(text(element), 0));
}

int truncateToInt(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483520.0f) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

float toEvenSize(const tinyxml2::XMLElement* element) {
    int v = truncateToInt(toFloat(element));
    return static_cast<float>(v & ~1);
}

}  // namespace layout

void guiPlaySound(const std::string& soundName) {
    std::shared_ptr<GUIManager> manager = getGUIManager();
    if (!manager) return;
    std::shared_ptr<GUISoundManager> sounds = manager->getSoundManager();
    if (sounds) sounds->play(soundName);
}

void guiPostMessage(const std::string& name, int type) {
    std::shared_ptr<GUIManager> manager = getGUIManager();
    if (!manager) return;
    std::shared_ptr<GUIMessageQueue> queue = manager->getMessageQueue();
    if (queue) queue->post(name, type);
}

GUIDrawBackend* guiAtlasBackend(GUIAtlasKind atlas) {
    std::shared_ptr<GUIManager> manager = getGUIManager();
    if (!manager) return nullptr;
    GUIDrawBackend* backend = manager->getBackend();
    return backend->hasAtlas(atlas) ? backend : nullptr;
}

bool setButtonFrameX(const std::string& spriteName, float offset, float& x) {
    GUIDrawBackend* backend = guiAtlasBackend(GUIAtlasKind::Buttons);
    if (!backend) return false;
    x = backend->getSpriteX(GUIAtlasKind::Buttons, spriteName) + offset;
    return true;
}

bool setSixFrameX(const std::string& spriteName, float spriteWidth, bool secondHalf, int frame, float& x) {
    GUIDrawBackend* backend = guiAtlasBackend(GUIAtlasKind::Buttons);
    if (!backend) return false;
    x = backend->getSpriteX(GUIAtlasKind::Buttons, spriteName) + (secondHalf ? spriteWidth / 2.0f : 0.0f);
    if (frame != 0) x += static_cast<float>(frame) * (spriteWidth / 6.0f);
    return true;
}

// Containers -------------------------------------------------------------------

namespace container {

void updateAll(const GUIChildren& list, float elapsed) {
    for (const auto& child : list) child->update(elapsed);
}

void drawAll(const GUIChildren& list, float elapsed) {
    for (const auto& child : list) child->draw(elapsed);
}

bool offerChar(const GUIChildren& list, int character) {
    for (const auto& child : list)
        if (child->charInput(character)) return true;
    return false;
}

bool offerKey(const GUIChildren& list, int keyCode) {
    for (const auto& child : list)
        if (child->keyDown(keyCode)) return true;
    return false;
}

bool press(const GUIChildren& list, int x, int y) {
    GUIElement* taker = nullptr;
    for (const auto& child : list) {
        if (child->mouseDown(x, y)) {
            taker = child.get();
            break;
        }
    }
    for (const auto& child : list) child->setActive(child.get() == taker);
    return taker != nullptr;
}

bool releaseAll(const GUIChildren& list, int x, int y) {
    bool any = false;
    for (const auto& child : list)
        if (child->mouseUp(x, y)) any = true;
    return any;
}

bool releaseFirst(const GUIChildren& list, int x, int y) {
    for (const auto& child : list)
        if (child->mouseUp(x, y)) return true;
    return false;
}

void enableAll(const GUIChildren& list, bool value) {
    for (const auto& child : list) child->setEnabled(value);
}

void deactivateAll(const GUIChildren& list) {
    for (const auto& child : list) child->setActive(false);
}

bool addWidget(GUIElement* parent, GUIChildren& list, const tinyxml2::XMLElement* element, const std::string& tag) {
    std::unique_ptr<GUIElement> widget = GUIElement::createFromXml(parent, element, tag);
    if (!widget) return false;
    list.push_back(std::move(widget));
    return true;
}

}  // namespace container

// GUIElement ------------------------------------------------------------------

GUIElement::GUIElement(GUIElement* parentElement) : parent(parentElement) {}

GUIElement::~GUIElement() {
    // A registry must never hand out a destroyed widget: drop every name this
    // element registered that still points at it.
    for (const auto& [weak, registered] : registeredIn_) {
        if (std::shared_ptr<GUIControlMap> map = weak.lock()) map->removeElement(registered, this);
    }
}

bool GUIElement::readCommonSetting(const std::string& tag, const tinyxml2::XMLElement* child) {
    if (tag == "X")
        setLayoutX(layout::toFloat(child));
    else if (tag == "Y")
        setLayoutY(layout::toFloat(child));
    else if (tag == "Name")
        setName(layout::text(child));
    else if (tag == "Enabled")
        enabled = layout::toBool(child);
    else
        return false;
    return true;
}

bool GUIElement::readEvenSize(const std::string& tag, const tinyxml2::XMLElement* child) {
    if (tag == "Width")
        width = layout::toEvenSize(child);
    else if (tag == "Height")
        height = layout::toEvenSize(child);
    else
        return false;
    return true;
}

bool GUIElement::takesPress(const GUIRect& area, int px, int py) const {
    if (hidden) return false;
    if (!rectContains(area, static_cast<float>(px), static_cast<float>(py))) return false;
    if (!enabled) {
        guiPlaySound("DisabledClickSound");
        return false;
    }
    return true;
}

bool GUIElement::lookUpButtonFrames(GUIDrawBackend& backend, const std::string& spriteName, int frames,
                                    GUIRect& sprite, GUIRect& source, GUIRect& destination) const {
    if (!backend.getSprite(GUIAtlasKind::Buttons, spriteName, sprite)) return false;
    float frameWidth = sprite.w / static_cast<float>(frames);
    source = {sprite.x, sprite.y, frameWidth, sprite.h};
    destination = {absX, absY, frameWidth, sprite.h};
    return true;
}

bool GUIElement::charInput(int) { return false; }
bool GUIElement::keyDown(int) { return false; }
bool GUIElement::mouseDown(int, int) { return false; }
bool GUIElement::mouseUp(int, int) { return false; }
void GUIElement::setHidden(bool value) { hidden = value; }
bool GUIElement::isEnabled() const { return enabled; }

void GUIElement::setEnabled(bool value) {
    enabled = value;
    if (!value) guiPlaySound("DisableSound");
}

void GUIElement::setActive(bool value) { active = value; }
std::string GUIElement::getText() const { return std::string(); }
void GUIElement::setText(const std::string&) {}

bool GUIElement::handleMessage(const GUIMessage& message) { return baseHandleMessage(message); }

bool GUIElement::baseHandleMessage(const GUIMessage& message) {
    switch (message.type) {
        case GUIMessageType::Enable:
            setEnabled(true);
            return true;
        case GUIMessageType::Disable:
            setEnabled(false);
            return true;
        case GUIMessageType::IsEnabled:
            return enabled;
        case GUIMessageType::Activate:
            setActive(true);
            return true;
        case GUIMessageType::Deactivate:
            setActive(false);
            return true;
        case GUIMessageType::IsActive:
            return active;
        case GUIMessageType::Show:
            setHidden(false);
            return false;
        case GUIMessageType::Hide:
            setHidden(true);
            return false;
        case GUIMessageType::SetAlpha:
            if (!message.arguments.empty()) alpha = convertStringToFloat(message.arguments[0], 0.0f);
            return false;
        default:
            return false;
    }
}

void GUIElement::setName(const std::string& newName) {
    std::shared_ptr<GUIManager> manager = getGUIManager();
    std::shared_ptr<GUIRoot> root = manager ? manager->getActiveRoot() : nullptr;
    if (root) {
        const std::shared_ptr<GUIControlMap>& map = root->getControlMap();
        if (!name.empty()) map->remove(name);
        map->add(newName, this);
        // Forget maps that are gone and the old name in this one; keep the
        // names left in other roots, which still point here.
        for (auto it = registeredIn_.begin(); it != registeredIn_.end();) {
            std::shared_ptr<GUIControlMap> m = it->first.lock();
            if (!m || (m == map && (it->second == name || it->second == newName)))
                it = registeredIn_.erase(it);
            else
                ++it;
        }
        registeredIn_.emplace_back(map, newName);
    }
    name = newName;
}

void GUIElement::setLayoutX(float value) {
    x = value;
    absX = x + (parent ? parent->absX : 0.0f);
}

void GUIElement::setLayoutY(float value) {
    y = value;
    absY = y + (parent ? parent->absY : 0.0f);
}

void GUIElement::alignX(const std::string& how) {
    float w = parent ? parent->width : static_cast<float>(guiWindowWidth());
    float p = parent ? parent->absX : 0.0f;
    if (how == "Left")
        absX = p + x;
    else if (how == "Center")
        absX = p + (w - width) * 0.5f + x;
    else if (how == "Right")
        absX = p + w - (width + x);
}

void GUIElement::alignY(const std::string& how) {
    float h = parent ? parent->height : static_cast<float>(guiWindowHeight());
    float p = parent ? parent->absY : 0.0f;
    if (how == "Top")
        absY = p + y;
    else if (how == "Center")
        absY = p + (h - height) * 0.5f + y;
    else if (how == "Bottom")
        absY = p + h - (height + y);
}

// Element factory --------------------------------------------------------------

namespace {
std::map<std::string, GUIElementMaker>& elementTypes() {
    static std::map<std::string, GUIElementMaker> types;
    return types;
}
}  // namespace

bool GUIElementRegistry::add(const std::string& name, GUIElementMaker maker) {
    return maker && elementTypes().emplace(name, maker).second;
}

GUIElementMaker GUIElementRegistry::find(const std::string& name) {
    auto& types = elementTypes();
    auto it = types.find(name);
    return it == types.end() ? nullptr : it->second;
}

std::unique_ptr<GUIElement> GUIElement::createFromXml(GUIElement* parent, const tinyxml2::XMLElement* element,
                                                      const std::string& tag) {
    if (!element) return nullptr;
    if (GUIElementMaker maker = GUIElementRegistry::find(tag)) return maker(parent, element);
    Log::error("Unknown GUI element \"%s\" (line %d)", tag.c_str(), element->GetLineNum());
    return nullptr;
}

// GUILayer --------------------------------------------------------------------

GUILayer::~GUILayer() { children.clear(); }

void GUILayer::update(float elapsed) { container::updateAll(children, elapsed); }

void GUILayer::draw(float elapsed) {
    if (hidden) return;
    container::drawAll(children, elapsed);
}

// Characters and keys reach the children of a hidden layer too.
bool GUILayer::charInput(int character) { return container::offerChar(children, character); }
bool GUILayer::keyDown(int keyCode) { return container::offerKey(children, keyCode); }

bool GUILayer::mouseDown(int px, int py) {
    if (hidden) return false;
    return container::press(children, px, py);
}

// Releases reach the children of a hidden layer too.
bool GUILayer::mouseUp(int px, int py) { return container::releaseAll(children, px, py); }

std::shared_ptr<GUILayer> GUILayer::create(GUIElement* parent, const std::string& path) {
    std::shared_ptr<GUILayer> layer(new GUILayer(parent));
    std::string content;
    if (!readFileWhole(path, content)) {
        Log::error("Unable to read GUI layout %s", path.c_str());
        return nullptr;
    }
    tinyxml2::XMLDocument document;
    if (document.Parse(content.data(), content.size()) != tinyxml2::XML_SUCCESS) {
        Log::error("GUI layout %s is not well-formed XML: %s", path.c_str(), document.ErrorStr());
        return nullptr;
    }
    // The first node is the root. A declaration or comment in its place has no
    // settings or widgets, so the layer stays empty.
    const tinyxml2::XMLNode* first = document.FirstChild();
    const tinyxml2::XMLElement* root = first ? first->ToElement() : nullptr;
    if (!root) {
        Log::error("GUI layout %s does not begin with its root element (a declaration or comment stands before it): "
                   "the layout is empty",
                   path.c_str());
        return layer;
    }
    if (!layer->loadRoot(root, path)) return nullptr;
    return layer;
}

bool GUILayer::loadRoot(const tinyxml2::XMLElement* root, const std::string& path) {
    return layout::readSettings(root, [&](const std::string& tag, const tinyxml2::XMLElement* child) {
        if (readCommonSetting(tag, child)) return true;
        if (tag == "Width")
            width = layout::toFloat(child);
        else if (tag == "Height")
            height = layout::toFloat(child);
        else if (tag == "AlignX")
            alignX(layout::text(child));
        else if (tag == "AlignY")
            alignY(layout::text(child));
        else if (!container::addWidget(this, children, child, tag)) {
            // A toggle button without a sprite fails its layout quietly; the
            // dialog that asked for the layout reports it.
            if (tag == "ToggleButton") return false;
            Log::error("Unable to load GUI layout %s: element \"%s\" on line %d failed", path.c_str(), tag.c_str(),
                       child->GetLineNum());
            return false;
        }
        return true;
    });
}

}  // namespace player
